/*
 * Builds the two places where the preview module is looked for, both from the program's folder:
 * directly beside it, and under TIVELLE_MODULE_DIR resolved against it, cleaned so that ".." parts
 * collapse.
 */
#include "webpreview/PreviewModulePath.h"

#include <QCoreApplication>
#include <QDir>

namespace {
constexpr const char *kModuleName = "tivelle-webpreview.so";
} // namespace

QStringList previewModulePlaces()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(kModuleName);
    return {programDir.filePath(name),
            QDir::cleanPath(programDir.filePath(QStringLiteral(TIVELLE_MODULE_DIR "/") + name))};
}
