#include "webpreview/module/LivePreviewPlugin.h"

#include "webpreview/module/LivePreviewWindow.h"
#include "webpreview/module/PreviewScheme.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QOpenGLContext>

#include <unistd.h>

// Qt Gui's own, exported for Qt's modules; its header is not public.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace {
constexpr const char *kNoEngineText = "找不到网页引擎的进程（%1）。";
constexpr const char *kNoOpenGlText = "无法建立网页引擎所需的 OpenGL 环境。";

// What the engine needs before its first object: set up here rather than at the program's
// start, so that a program that never opens the preview pays nothing for it. False when the
// engine cannot run.
bool prepareEngine(QString *reason)
{
    // Chromium's sandbox refuses to run as root; only then is it turned off.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine draws into OpenGL textures that the window's contexts must share: what it sets
    // up itself when loaded before the application object, it finds ready here.
    if (!QOpenGLContext::globalShareContext()) {
        auto *context = new QOpenGLContext(qApp);
        if (!context->create()) {
            delete context;
            *reason = QString::fromUtf8(kNoOpenGlText);
            return false;
        }
        qt_gl_set_global_share_context(context);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    // The scheme is registered before any object of the engine exists, which is all the engine
    // asks; the program need not do it before its application object.
    registerPreviewScheme();
    return true;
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
    if (!prepareEngine(reason))
        return nullptr;
    return new LivePreviewWindow(mainWindow);
}
