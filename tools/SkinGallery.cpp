// Renders the main window, with dialogs and a menu open, in each skin of the SkinSet and
// saves a screenshot per skin. Run under an X server (scripts/skin_gallery.sh uses Xvfb):
//
//     skin_gallery OUTPUT_FOLDER [SKIN_NUMBER…]
//
// A tool for looking at the skins, not part of the program.

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "appearance/Skin.h"
#include "appearance/SkinSet.h"
#include "dialogs/HyperlinkDialog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Runs a local event loop for ms milliseconds, so pending paints, layouts and popups are done
// before the next step or screenshot.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // mid(1) drops the program's own name, so the first entry left is the output folder.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: skin_gallery OUTPUT_FOLDER [SKIN_NUMBER...]\n");
        // Exit code 2 marks a usage error; 1 marks a screenshot that could not be written.
        return 2;
    }
    const QString output = args.first();
    QDir().mkpath(output);
    QList<int> numbers;
    QString menuCaption = QStringLiteral("  编辑  ");
    // Each argument after the folder is a skin number, except --menu=TEXT, which names the menu to
    // open; mid(7) drops the seven-character prefix.
    for (const QString &arg : args.mid(1)) {
        if (arg.startsWith(QLatin1String("--menu=")))
            menuCaption = arg.mid(7);
        else
            numbers << arg.toInt();
    }
    // With no skin numbers given, every skin from 1 to SkinSet::kCount is shot.
    if (numbers.isEmpty())
        for (int n = 1; n <= SkinSet::kCount; ++n)
            numbers << n;

    // A plain desktop behind the windows.
    QWidget desktop(nullptr, Qt::FramelessWindowHint);
    desktop.setStyleSheet(QStringLiteral("background: #4b6478;"));
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.show();

    // A few documents for the file dialog to list.
    QTemporaryDir samples;
    // The sample files live in the temporary folder, which QTemporaryDir removes when main
    // returns.
    for (const char *name : {"index.html", "news.asp", "style.css", "contact.html"}) {
        QFile file(samples.filePath(QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write("<html></html>\r\n");
    }

    EditorWindow window;
    window.move(0, 0);
    window.show();
    // Selects the third row only when that list exists and has more than two rows.
    if (auto *list = window.findChild<QListWidget *>(QStringLiteral("列表框2"));
        list && list->count() > 2)
        list->setCurrentRow(2);
    window.editor()->setSelection(3, 0, 3, 6);
    // Any of these actions that exist are disabled, so the open menu shows them greyed out in
    // every shot.
    for (Command command : {Command::Cut, Command::Copy, Command::Delete})
        if (QAction *action = window.editMenuAction(command))
            action->setEnabled(false);

    for (int n : numbers) {
        ApplySkin(n);

        // Both dialogs are made anew on each pass, after the skin is applied, and are destroyed
        // when the pass ends.
        QFileDialog dialog(nullptr, QStringLiteral("打开"), samples.path(),
                           QStringLiteral("所有文件 (*.*)"));
        // A Qt widget dialog rather than the platform's own.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setGeometry(470, 300, 560, 290);
        dialog.show();
        HyperlinkDialog preview(*window.editor());
        preview.move(640, 20);
        preview.show();
        settle(100);

        QMenu *editMenu = nullptr;
        // The caption must match exactly, padding spaces included; with no match the shot has no
        // open menu.
        for (QAction *action : window.menuBar()->actions())
            if (action->text() == menuCaption)
                editMenu = action->menu();
        if (editMenu) {
            const QRect item = window.menuBar()->actionGeometry(editMenu->menuAction());
            editMenu->popup(window.menuBar()->mapToGlobal(item.bottomLeft()));
            const QList<QAction *> items = editMenu->actions();
            // Highlights the fifth item of the default menu, or the fourth of any other, but only
            // when the menu has that many items.
            if (const int active = menuCaption == QStringLiteral("  编辑  ") ? 4 : 3;
                items.size() > active)
                editMenu->setActiveAction(items.at(active));
        }
        settle(300);

        // Window id 0 grabs the whole screen, so the desktop, window, dialogs and popup all land
        // in one image.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString file =
            QDir(output).filePath(QStringLiteral("skin-%1.png").arg(n, 2, 10, QLatin1Char('0')));
        if (!shot.save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return 1;
        }
        // Everything opened in this pass is closed before the next skin is applied.
        if (editMenu)
            editMenu->hide();
        dialog.hide();
        preview.hide();
        settle(50);
    }
    // Leaves the document marked unmodified as main returns and the window is destroyed.
    window.editor()->setModified(false);
    return 0;
}
