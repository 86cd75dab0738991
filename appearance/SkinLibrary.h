#pragma once

#include "skinkit/SkinKit.h"

#include <QByteArrayView>
#include <QString>

// The skin kit library the program carries and writes beside itself.

enum class DeployResult {
    Written, // the file was missing and has been written
    Present, // a file (or anything) of that name was there: left exactly as it was
    Failed,  // the file was missing and could not be written (e.g. a read-only folder)
};

// The library's file name: hidden by the attribute on Windows, by a leading dot elsewhere.
QString skinLibraryFileName();
QString skinLibraryPath(const QString &folder);

// The library's bytes, embedded at build time.
QByteArrayView embeddedSkinLibrary();

// The folder that holds the executable.
QString programFolder();

// Writes the library into `folder` when no file of that name is there; never touches an
// existing file.
DeployResult DeploySkinLibrary(const QString &folder = programFolder());

// Loads the library at `path` only when its bytes equal the embedded bytes, and returns its
// SkinH_AttachRes; nullptr when the file is missing, different or cannot be loaded.
SkinAttachFunction loadVerifiedSkinLibrary(const QString &path);
