/*
 * Tests the video, background sound, Flash, caption and style-sheet link dialogs, the about
 * dialog, and the menu items that open these and other dialogs. Most tests go through
 * fillAndClick, which opens a dialog with openElementDialog on a bare SourceEditor. It answers the
 * dialog by setting line edits and clicking one button, and runAnswering matches each window that
 * appears by its role name. Expected element texts are compared exactly, including the CR LF line
 * ends in the Flash block. cleanup checks after every test function that no top-level window is
 * still visible.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "dialogs/CaptionDialog.h"
#include "dialogs/DialogLauncher.h"
#include "dialogs/FlashDialog.h"
#include "dialogs/StyleSheetLinkDialog.h"
#include "dialogs/VideoDialog.h"
#include "editor/SourceEditor.h"
#include "platform/FileDialog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;
using namespace TestSupport;
using DialogTestSupport::roleName;
using DialogTestSupport::runDialog;

namespace {

// Opens the dialog of kind, expecting the window role; fills the named fields ("name",
// "text", "name", "text", …) and clicks the named button. Returns what came otherwise.
QString fillAndClick(DialogKind kind, const QString &role, SourceEditor &editor,
                     const QStringList &fields, const QString &button)
{
    // fields alternates object names and texts. The i + 1 bound stops at the last full pair, so
    // for {"编辑框1", "a", "编辑框3"} only the first pair is set and the odd trailing name is ignored.
    const Answer fill = [&](QWidget *dialog) {
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
            named<QLineEdit>(dialog, fields[i])->setText(fields[i + 1]);
        named<QPushButton>(dialog, button)->click();
    };
    // Each call builds its own FileDialog, so anything one test leaves in it cannot reach another.
    FileDialog shared;
    return runAnswering([&] { openElementDialog(kind, editor, shared); }, {{role, fill}});
}

const QString kFlashPath = QStringLiteral("C:\\m.swf");

} // namespace

class TestDialogsMedia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void okInserts_data();
    void okInserts();
    void cancelInsertsNothing_data();
    void cancelInsertsNothing();
    void flashBlock_data();
    void flashBlock();
    void flashThroughDialog();
    void browse_data();
    void browse();
    void aboutShowsItsTextsAndChangesNothing();
    void menuItemsOpenTheirDialogs_data();
    void menuItemsOpenTheirDialogs();
};

void TestDialogsMedia::cleanup()
{
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestDialogsMedia::okInserts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("expected");

    // In the video dialog 编辑框3 feeds width and 编辑框2 feeds height, as the expected text shows. The
    // numbers are inserted without quotes.
    QTest::newRow("video clip.avi 320 x 240")
        << int(DialogKind::Video) << "VideoDialog"
        << QStringList{"编辑框1", "clip.avi", "编辑框3", "320", "编辑框2", "240"} << "超级按钮2"
        << "<embed src=\"clip.avi\" width=320 height=240></embed>";
    // Empty size fields leave a bare width= and height=, because no default size is filled in.
    QTest::newRow("video fresh") << int(DialogKind::Video) << "VideoDialog" << QStringList{}
                                 << "超级按钮2"
                                 << "<embed src=\"\" width= height=></embed>";
    // The loop count is copied as typed, -1 included, with no range check.
    QTest::newRow("bgsound a.mid -1")
        << int(DialogKind::BackgroundSound) << "BackgroundSoundDialog"
        << QStringList{"编辑框1", "a.mid", "编辑框2", "-1"} << "超级按钮1"
        << "<bgsound src=\"a.mid\" loop=-1>";
    QTest::newRow("bgsound empty count")
        << int(DialogKind::BackgroundSound) << "BackgroundSoundDialog"
        << QStringList{"编辑框1", "a.mid"} << "超级按钮1"
        << "<bgsound src=\"a.mid\" loop=>";
    // In both caption rows the text is wrapped in double quotes inside <caption>, even when empty,
    // and inner quotes are left as they are.
    QTest::newRow("caption with quote") << int(DialogKind::Caption) << "CaptionDialog"
                                        << QStringList{"编辑框1", "a \"b\" 表"} << "超级按钮1"
                                        << "<caption>\"a \"b\" 表\"</caption>";
    QTest::newRow("caption empty")
        << int(DialogKind::Caption) << "CaptionDialog" << QStringList{} << "超级按钮1"
        << "<caption>\"\"</caption>";
    // Backslashes and quotes in the style-sheet path are copied unchanged.
    QTest::newRow("style sheet with quote")
        << int(DialogKind::StyleSheetLink) << "StyleSheetLinkDialog"
        << QStringList{"编辑框1", "C:\\css\\a\".css"} << "超级按钮1"
        << "<link rel=\"stylesheet\" href=\"C:\\css\\a\".css\" type=\"text/css\" />";
    QTest::newRow("style sheet empty")
        << int(DialogKind::StyleSheetLink) << "StyleSheetLinkDialog" << QStringList{} << "超级按钮1"
        << "<link rel=\"stylesheet\" href=\"\" type=\"text/css\" />";
}

void TestDialogsMedia::okInserts()
{
    QFETCH(int, kind);
    QFETCH(QString, role);
    QFETCH(QStringList, fields);
    QFETCH(QString, ok);
    QFETCH(QString, expected);

    // The element replaces the selection and the caret ends after it.
    SourceEditor editor;
    editor.setText(QStringLiteral("[x]"));
    editor.setSelection(0, 1, 0, 2);
    QCOMPARE(fillAndClick(DialogKind(kind), role, editor, fields, ok), QString());
    QCOMPARE(editor.text(), "[" + expected + "]");
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    // Reading the caret's own line up to its index checks the caret position whatever line it
    // lands on.
    QCOMPARE(editor.text(line).left(index), "[" + expected);
}

void TestDialogsMedia::cancelInsertsNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cancel");
    // Each dialog has its own cancel button name, listed here per kind.
    QTest::newRow("video") << int(DialogKind::Video) << "超级按钮3";
    QTest::newRow("bgsound") << int(DialogKind::BackgroundSound) << "超级按钮2";
    QTest::newRow("flash") << int(DialogKind::Flash) << "超级按钮3";
    QTest::newRow("caption") << int(DialogKind::Caption) << "超级按钮2";
    QTest::newRow("style sheet") << int(DialogKind::StyleSheetLink) << "超级按钮2";
}

void TestDialogsMedia::cancelInsertsNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, cancel);
    SourceEditor editor;
    editor.setText(QStringLiteral("abc"));
    // Clearing the modified flag first lets the later check prove that cancelling left the
    // document untouched.
    editor.setModified(false);
    // roleName maps the kind to the window role that runAnswering waits for, so rows need not
    // spell it out.
    const QString role = roleName(DialogKind(kind));
    QCOMPARE(fillAndClick(DialogKind(kind), role, editor, {"编辑框1", "typed"}, cancel), QString());
    QCOMPARE(editor.text(), "abc");
    QVERIFY(!editor.isModified());

    // The next opening starts empty: nothing typed before is shown again.
    QString shown = QStringLiteral("unread");
    const Answer look = [&](QWidget *dialog) {
        shown = named<QLineEdit>(dialog, "编辑框1")->text();
        named<QPushButton>(dialog, cancel)->click();
    };
    FileDialog shared;
    // A second opening with a new FileDialog; an empty field here shows the dialog kept nothing
    // from the cancelled opening.
    QCOMPARE(runDialog(editor, shared, DialogKind(kind), look), QString());
    QCOMPARE(shown, QString());
}

void TestDialogsMedia::flashBlock_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("windows path") << kFlashPath;
    QTest::newRow("empty path") << QString();
}

void TestDialogsMedia::flashBlock()
{
    QFETCH(QString, path);
    // Only the start and end of the settings text are checked. It must hold no CR or LF, since
    // pieces 4 and 5 embed it inside attribute values.
    const QString settings = flashSettingsText();
    const QString sample = QStringLiteral("http://www.macromedia.com/");
    QVERIFY(settings.startsWith("flashlet={imageLinkTarget:'_blank',captionFont:'Verdana',"));
    QVERIFY(settings.endsWith("imageLinks:['" + sample + "','" + sample + "','" + sample +
                              "'],frameColor:#333333,bgColor:#FFFFFF,imageCaptions:[]}"));
    QVERIFY(!settings.contains('\r') && !settings.contains('\n'));

    const QStringList pieces = composeFlash(path);
    // Seven pieces, each but the last ending in CR LF, so the inserted block spans seven editor
    // lines.
    QCOMPARE(pieces.size(), 7);
    QCOMPARE(pieces[0], "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" "
                        "codebase=\"http://download.macromedia.com/pub/shockwave/cabs/flash/"
                        "swflash.cab#version=7,0,0,0\" width=\"400\" height=\"325\">\r\n");
    QCOMPARE(pieces[1], "<param name=\"flash_component\" value=\"ImageViewer.swc\">\r\n");
    QCOMPARE(pieces[2], "<param name=\"movie\" value=\"file:///" + path + "\">\r\n");
    QCOMPARE(pieces[3], "<param name=\"quality\" value=\"high\">\r\n");
    QCOMPARE(pieces[4], "<param name=\"FlashVars\" value=\"" + settings + "\">\r\n");
    QCOMPARE(pieces[5], "<embed src=\"file:///" + path + "\" quality=\"high\" flashvars=\"" +
                            settings +
                            "\" pluginspage=\"http://www.macromedia.com/shockwave/download/"
                            "index.cgi?P1_Prod_Version=ShockwaveFlash\" "
                            "type=\"application/x-shockwave-flash\" width=\"400\" "
                            "height=\"325\"></embed>\r\n");
    QCOMPARE(pieces[6], "</object>");
}

void TestDialogsMedia::flashThroughDialog()
{
    SourceEditor editor;
    editor.setText(QStringLiteral("<body>"));
    // The caret is placed at the end of <body>, so the block is appended right after it.
    editor.setCursorPosition(0, 6);
    QCOMPARE(fillAndClick(DialogKind::Flash, "FlashDialog", editor, {"编辑框1", kFlashPath},
                          "超级按钮2"),
             QString());
    QCOMPARE(editor.text(), "<body>" + composeFlash(kFlashPath).join(QString()));
    // The path must appear in exactly two places: the movie param and the embed src.
    QCOMPARE(editor.text().count("file:///" + kFlashPath + "\""), 2);
    QCOMPARE(editor.lines(), 7);
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    QCOMPARE(line, 6);
    QCOMPARE(editor.text(line).left(index), "</object>");
}

void TestDialogsMedia::browse_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("browse");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("video") << int(DialogKind::Video) << "超级按钮1" << QStringList();
    QTest::newRow("bgsound") << int(DialogKind::BackgroundSound) << "超级按钮3" << QStringList();
    QTest::newRow("flash") << int(DialogKind::Flash) << "超级按钮1"
                           << QStringList{"flash文件 (*swf)", "所有文件 (*.*)"};
    QTest::newRow("style sheet") << int(DialogKind::StyleSheetLink) << "超级按钮3"
                                 << QStringList{"css文件 (*.css)", "所有文件 (*.*)"};
}

void TestDialogsMedia::browse()
{
    QFETCH(int, kind);
    QFETCH(QString, browse);
    QFETCH(QStringList, filters);
    QTemporaryDir dir;
    // The chosen file has a space and non-ASCII characters in its name, and it is created empty so
    // the file dialog can select it.
    const QString chosen = dir.filePath(QStringLiteral("影片 one.swf"));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QString afterCancel;
    QString afterChoice;
    // Clicks browse twice in one dialog. The first file dialog is closed and must leave typed in
    // place; the second selects chosen and must replace it. reject then closes without inserting.
    const Answer browseTwice = [&](QWidget *dialog) {
        auto *field = named<QLineEdit>(dialog, "编辑框1");
        auto *button = named<QPushButton>(dialog, browse);
        field->setText(QStringLiteral("typed"));
        button->click();
        afterCancel = field->text();
        button->click();
        afterChoice = field->text();
        qobject_cast<QDialog *>(dialog)->reject();
    };
    FileDialogSetup setup;
    // Switches to the last name filter before choosing, which is the *.* entry in the rows that
    // list filters, so the .swf file can be picked under any kind's filter.
    const Answer underLastFilter = [&](QWidget *fileDialog) {
        auto *files = qobject_cast<QFileDialog *>(fileDialog);
        files->selectNameFilter(files->nameFilters().constLast());
        chooseFile(chosen)(files);
    };
    SourceEditor editor;
    FileDialog shared;
    QCOMPARE(
        runDialog(editor, shared, DialogKind(kind), browseTwice,
                  {{"open dialog", noting(&setup, closeBox())}, {"open dialog", underLastFilter}}),
        QString());
    const QStringList shownFilters = setup.nameFilters;

    if (filters.isEmpty())
        QCOMPARE(shownFilters.size(), 1); // Qt's own "all files" entry
    else
        QCOMPARE(shownFilters, filters);
    QCOMPARE(afterCancel, "typed");
    QCOMPARE(afterChoice, chosen);
    // After a confirmed choice, the shared FileDialog's fileName must still be empty.
    QVERIFY(shared.fileName.isEmpty());
}

void TestDialogsMedia::aboutShowsItsTextsAndChangesNothing()
{
    EditorWindow window;
    SourceEditor &editor = *window.editor();
    editor.setCursorPosition(3, 2);
    const QString text = editor.text();
    const qint32 flag = window.ModifiedFlag();

    // Opened twice to show that each opening gives the same texts and neither touches the editor.
    for (int opening = 0; opening < 2; ++opening) {
        QStringList texts;
        const Answer read = [&](QWidget *dialog) {
            texts << dialog->objectName() << dialog->windowTitle();
            for (const char *name : {"标签1", "标签2", "标签3", "标签4"})
                texts << named<QLabel>(dialog, name)->text();
            texts << named<QGroupBox>(dialog, "分组框1")->title();
            // The long text in 标签4 must wrap instead of widening the dialog.
            QVERIFY(named<QLabel>(dialog, "标签4")->wordWrap());
            named<QPushButton>(dialog, "超级按钮1")->click();
        };
        QCOMPARE(runAnswering([] { openAboutDialog(); }, {{"AboutDialog", read}}), QString());
        QCOMPARE(texts,
                 (QStringList{"AboutDialog", "关于", "软件名称：Tivelle网页编辑器", "软件版本：1.0",
                              "软件汉化：Tivelle",
                              "Tivelle网页编辑器可以建立普通网页和ASP网页。内容设有html标签，asp"
                              "等标签，还有css编辑，vb,java等常用插件的直接调用和自己设计，而且还"
                              "可以把自己找到的网页特效收集在本软件，方便调用，让你在网页编辑时得心"
                              "应手。",
                              "功能介绍："}));
    }
    // Text, caret line and the window's modified flag are all unchanged after both openings.
    QCOMPARE(editor.text(), text);
    QCOMPARE(editor.caretLine(), 4);
    QCOMPARE(window.ModifiedFlag(), flag);
}

void TestDialogsMedia::menuItemsOpenTheirDialogs_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("role");
    // Each pair is a menu caption and the role of the dialog it must open, and each row is named
    // by its caption.
    constexpr std::pair<const char *, const char *> kItems[] = {
        {"wmp", "VideoDialog"},        {"背景音乐", "BackgroundSoundDialog"},
        {"flash", "FlashDialog"},      {"加入以有的css", "StyleSheetLinkDialog"},
        {"标题", "CaptionDialog"},     {"表单", "FormDialog"},
        {"文本框", "TextFieldDialog"}, {"分组框", "LabelDialog"},
        {"按键", "ButtonDialog"},      {"下拉式列表", "DropDownDialog"},
        {"字体设置", "FontDialog"},    {"背景设置", "BackgroundDialog"},
        {"关于", "AboutDialog"},
    };
    for (const auto &[caption, role] : kItems)
        QTest::newRow(caption) << QString::fromUtf8(caption) << QString::fromUtf8(role);
}

void TestDialogsMedia::menuItemsOpenTheirDialogs()
{
    QFETCH(QString, caption);
    QFETCH(QString, role);
    EditorWindow window;
    QAction *item = nullptr;
    // Takes a QAction with that caption that has no submenu, which skips menu titles sharing the
    // caption. If several match, the last one found wins.
    for (QAction *action : window.menuBar()->findChildren<QAction *>())
        if (action->text() == caption && !action->menu())
            item = action;
    QVERIFY(item);

    // closeBox only dismisses the dialog; this test only checks that the expected role appeared.
    QCOMPARE(runAnswering([item] { item->trigger(); }, {{role, closeBox()}}), QString());
}

QTEST_MAIN(TestDialogsMedia)
#include "tst_dialogs_media.moc"
