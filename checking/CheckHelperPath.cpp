/*
 * Builds the two places the helper may sit, the program's own folder and the helper folder named
 * relative to it, and returns the first that holds an executable file, or an empty string.
 */
#include "checking/CheckHelperPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr const char *kHelperName = "tivelle-check";
} // namespace

QStringList checkHelperPlaces()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString name = QString::fromLatin1(kHelperName);
    return {programDir.filePath(name),
            QDir::cleanPath(programDir.filePath(QStringLiteral(TIVELLE_HELPER_DIR "/") + name))};
}

QString checkHelperPath()
{
    for (const QString &place : checkHelperPlaces()) {
        const QFileInfo file(place);
        if (file.isFile() && file.isExecutable())
            return place;
    }
    return {};
}
