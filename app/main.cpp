#include "app/EditorWindow.h"
#include "platform/ChineseFont.h"
#include "platform/ProcessSignals.h"
#include "platform/QtTranslations.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    ignoreWriteSignals();
    QApplication app(argc, argv);
    quitOnStopRequests(app);
    installQtTranslations();
    // Qt's file dialog remembers its history through QSettings; the editor keeps nothing
    // between runs, so that goes to a folder that disappears with the process.
    const QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    EditorWindow window;
    beforeStopping([&window] { window.prepareToStop(); });
    window.show();
    // Over the window, which is there to be used either way.
    QTimer::singleShot(0, &window, [&window] {
        warnWhenNoChineseFont(&window);
        window.offerRecovery();
    });
    const int status = app.exec();
    beforeStopping({});
    return status;
}
