#include "appearance/SkinLibrary.h"

#include "skinkit/SkinKitLibraryData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

QString skinLibraryFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("SkinH_EL.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral(".SkinH_EL.dylib");
#else
    return QStringLiteral(".SkinH_EL.so");
#endif
}

QString skinLibraryPath(const QString &folder)
{
    return QDir(folder).filePath(skinLibraryFileName());
}

QByteArrayView embeddedSkinLibrary()
{
    return QByteArrayView(kSkinKitLibrary, qsizetype(kSkinKitLibrarySize));
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

DeployResult DeploySkinLibrary(const QString &folder)
{
    const QString path = skinLibraryPath(folder);
    // Whatever has that name stays as it is, a dangling link included.
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink())
        return DeployResult::Present;

    // Written under a hidden temporary name and then renamed, so nobody ever finds a
    // half-written library; the rename never replaces a file that appeared meanwhile.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".SkinH_EL.XXXXXX")));
    const QByteArrayView bytes = embeddedSkinLibrary();
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return DeployResult::Failed;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (!file.rename(path))
        return DeployResult::Failed;
    file.setAutoRemove(false);
#ifdef Q_OS_WIN
    SetFileAttributesW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()),
                       FILE_ATTRIBUTE_HIDDEN);
#endif
    return DeployResult::Written;
}

SkinAttachFunction loadVerifiedSkinLibrary(const QString &path)
{
    const QByteArrayView expected = embeddedSkinLibrary();
    QFile file(path);
    if (file.size() != expected.size() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    if (file.readAll() != expected)
        return nullptr;
    file.close();

    QLibrary library(path);
    // The kit stays for the whole run (the application holds objects it made).
    library.setLoadHints(QLibrary::PreventUnloadHint);
    return reinterpret_cast<SkinAttachFunction>(library.resolve(kSkinAttachSymbol));
}
