#include "webpreview/module/LivePreviewPlugin.h"

#include "webpreview/module/LivePreviewWindow.h"
#include "webpreview/module/PreviewScheme.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QOpenGLContext>

#include <unistd.h>

namespace {
constexpr const char *kNoEngineText = "找不到网页引擎的进程（%1）。";

// What the engine reads from the environment when it starts, set before its first object.
void prepareEngine()
{
    // Chromium's sandbox refuses to run as root; only then is it turned off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The program does not share OpenGL contexts from its start (that would cost every start);
    // without them the engine cannot hand over GPU frames, so it draws in software.
    if (!QOpenGLContext::globalShareContext()) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
    // The scheme is registered before any object of the engine exists, which is all the engine
    // asks; the program need not do it before its application object.
    registerPreviewScheme();
}

// The engine's own process, where Qt looks for it unless told otherwise.
QString engineProcess()
{
    const QByteArray given = qgetenv("QTWEBENGINE_PROCESS_PATH");
    return given.isEmpty() ? QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) +
                                 QStringLiteral("/QtWebEngineProcess")
                           : QString::fromLocal8Bit(given);
}
} // namespace

LivePreviewView *LivePreviewPlugin::createView(QWidget *mainWindow, QString *reason)
{
    const QString process = engineProcess();
    if (!QFileInfo(process).isExecutable()) {
        *reason = QString::fromUtf8(kNoEngineText).arg(process);
        return nullptr;
    }
    prepareEngine();
    return new LivePreviewWindow(mainWindow);
}
