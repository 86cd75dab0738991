/*
 * Table-driven checks that every element dialog follows one convention. dialogRows describes each
 * dialog: how it opens, its caption and size, its opening state, field values with the markup OK
 * should make of them, and the object names of its OK and Cancel buttons; each test expands these
 * rows into its own data. The tests check five things. Each dialog opens as an unowned,
 * application-modal window with only a close button and an empty opening state. OK replaces the
 * editor's selection, while Cancel and the close box leave the document untouched, and the next
 * opening starts afresh. Line edits keep texts longer than 32,767 characters. A 1 MB data address
 * is inserted whole.
 */
#include "DialogDriver.h"
#include "DialogTestSupport.h"

#include "dialogs/FlashDialog.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DialogDriver;
using namespace DialogTestSupport;

namespace {

// One row per element dialog: how it shows, fields worked with distinct texts, and what OK
// makes of them (empty: OK is left to the dialog's own tests).
struct DialogRow
{
    // Used as the data row name; closeAndReopen also adds the OK, cancel and close box suffixes to
    // it.
    const char *tag;
    DialogKind kind;
    QString menuItem; // empty: the toolbar's way, by dialog kind
    QString caption;
    // Expected frame size, window borders included.
    QSize size;
    QString firstDropDown;    // 组合框1 at opening, empty when the dialog has none
    QStringList openingTexts; // edit boxes that open with a design text: name, text, …
    // Name and value pairs handed to setFields, for example 编辑框1 then a.html.
    QStringList fields;
    // The exact markup OK must put in place of the selection; the hyperlink row shows that field
    // text goes in verbatim, inner quotes unescaped.
    QString inserted;
    // Object name of the OK button; empty in the text field and drop-down rows, which then get no
    // OK row in closeAndReopen.
    QString ok;
    QString cancel;
};

// Rows must stay in DialogKind order, because entryPoints_data picks the script row by the index
// int(DialogKind::Script).
QList<DialogRow> dialogRows()
{
    const QStringList noTexts;
    return {
        {"hyperlink",
         DialogKind::Hyperlink,
         "超级链接...",
         "超连接",
         {380, 250},
         "_top",
         noTexts,
         {"编辑框1", "a.html", "编辑框2", "say \"hi\"", "组合框1", "_blank"},
         "<a href=\"a.html\" title=\"say \"hi\"\" target=\"_blank\"></a> ",
         "超级按钮6",
         "超级按钮7"},
        {"e-mail",
         DialogKind::EmailLink,
         "",
         "E-mail连接",
         {380, 161},
         "",
         noTexts,
         {"编辑框1", "你好", "编辑框2", "me@x.cn"},
         "<a href=\"mailto:me@x.cn?subject=你好\"></a>",
         "超级按钮1",
         "超级按钮2"},
        {"anchor",
         DialogKind::Anchor,
         "",
         "命名标记",
         {380, 107},
         "",
         noTexts,
         {"编辑框1", "top"},
         "<a name=\"top\"></a>",
         "超级按钮1",
         "超级按钮2"},
        {"image",
         DialogKind::Image,
         "图片...",
         "图片设置",
         {380, 230},
         "",
         noTexts,
         {"编辑框1", "p.png", "编辑框2", "10", "编辑框3", "20", "组合框1", "middle", "编辑框4", "0",
          "编辑框5", "图", "编辑框6", "m1"},
         "<img src=\"p.png\" width=\"10\" height=\"20\" align=\"middle\" border=\"0\" "
         "alt=\"图\" usemap=#m1>\r\n<map name=m1>\r\n"
         "<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n</map>",
         "超级按钮2",
         "超级按钮3"},
        {"script",
         DialogKind::Script,
         "插入脚本",
         "脚本设置",
         {380, 316},
         "JavaScript",
         noTexts,
         {"组合框1", "VBScript", "编辑框1", "MsgBox 1"},
         "<script language=\"VBScript\" type=\"text/VBScript\">\r\nMsgBox 1\r\n</script>",
         "超级按钮1",
         "超级按钮2"},
        {"date",
         DialogKind::Date,
         "日期标签",
         "日期",
         {297, 244},
         "星期二",
         noTexts,
         {"组合框1", "sunday,", "列表框1", "05.31.2005"},
         "sunday, 05.31.2005",
         "超级按钮1",
         "超级按钮2"},
        {"video",
         DialogKind::Video,
         "wmp",
         "插入的mp媒体",
         {380, 202},
         "",
         noTexts,
         {"编辑框1", "clip.avi", "编辑框3", "320", "编辑框2", "240"},
         "<embed src=\"clip.avi\" width=320 height=240></embed>",
         "超级按钮2",
         "超级按钮3"},
        {"background sound",
         DialogKind::BackgroundSound,
         "背景音乐",
         "背景音乐",
         {380, 208},
         "",
         noTexts,
         {"编辑框1", "a.mid", "编辑框2", "-1"},
         "<bgsound src=\"a.mid\" loop=-1>",
         "超级按钮1",
         "超级按钮2"},
        {"flash",
         DialogKind::Flash,
         "flash",
         "flash元素",
         {382, 118},
         "",
         noTexts,
         {"编辑框1", "m.swf"},
         composeFlash(QStringLiteral("m.swf")).join(QString()),
         "超级按钮2",
         "超级按钮3"},
        {"text field",
         DialogKind::TextField,
         "文本框",
         "文本框",
         {326, 261},
         "",
         {"编辑框1", "text1", "编辑框3", "S1", "编辑框4", "40", "编辑框5", "10"},
         {"编辑框1", "who", "编辑框2", "me", "编辑框4", "60"},
         "",
         "",
         "超级按钮2"},
        {"label",
         DialogKind::Label,
         "分组框",
         "标签",
         {344, 134},
         "",
         noTexts,
         {"编辑框1", "姓名"},
         "<label>姓名</label>",
         "超级按钮1",
         "超级按钮2"},
        {"button",
         DialogKind::Button,
         "按键",
         "按钮",
         {380, 188},
         "button",
         noTexts,
         {"组合框1", "submit", "编辑框1", "go", "编辑框2", "a\"b"},
         "<input type=\"submit\" name=\"go\" value=\"a\"b\">",
         "超级按钮1",
         "超级按钮2"},
        {"form",
         DialogKind::Form,
         "表单",
         "表域",
         {380, 171},
         "POST",
         noTexts,
         {"组合框1", "GET", "编辑框1", "a.asp"},
         "<Form method=\"GET\" action=\"a.asp\">\r\n\r\n</Form>",
         "超级按钮2",
         "超级按钮3"},
        {"drop-down",
         DialogKind::DropDown,
         "下拉式列表",
         "下拉框",
         {380, 326},
         "",
         {"编辑框1", "Combo1"},
         {"编辑框1", "Sel"},
         "",
         "",
         "超级按钮4"},
        {"caption",
         DialogKind::Caption,
         "标题",
         "标题",
         {380, 141},
         "",
         noTexts,
         {"编辑框1", "表 1"},
         "<caption>\"表 1\"</caption>",
         "超级按钮1",
         "超级按钮2"},
        {"style sheet",
         DialogKind::StyleSheetLink,
         "加入以有的css",
         "加入已有的css",
         {380, 120},
         "",
         noTexts,
         {"编辑框1", "a.css"},
         "<link rel=\"stylesheet\" href=\"a.css\" type=\"text/css\" />",
         "超级按钮1",
         "超级按钮2"},
    };
}

// Empty when the dialog shows its opening state: empty fields, the first drop-down at its
// design text, no list entry selected.
QString openingStateFault(QWidget *dialog, const QString &firstDropDown,
                          const QStringList &openingTexts)
{
    // Each line edit must show its design text or be empty; a drop-down's inner line edit is
    // skipped and checked through the drop-down below.
    for (auto *edit : dialog->findChildren<QLineEdit *>()) {
        // A drop-down's own line edit shows the drop-down's text.
        if (qobject_cast<QComboBox *>(edit->parentWidget()))
            continue;
        const qsizetype at = openingTexts.indexOf(edit->objectName());
        // Names sit at even indexes with their text next to them; a match at an odd index is a
        // text rather than a name and counts as no design text. Worked example: in the text field
        // row, 编辑框3 is at index 2, so "S1" is expected, and 编辑框2 is absent, so empty is expected.
        const QString design = at >= 0 && at % 2 == 0 ? openingTexts.value(at + 1) : QString();
        if (edit->text() != design)
            return edit->objectName() + " holds " + edit->text();
    }
    for (auto *area : dialog->findChildren<QPlainTextEdit *>())
        if (!area->toPlainText().isEmpty())
            return area->objectName() + " holds text";
    // Dialogs without 组合框1 skip this check; rows for them leave firstDropDown empty.
    if (auto *box = dialog->findChild<QComboBox *>(QStringLiteral("组合框1"))) {
        if (box->currentText() != firstDropDown)
            return "组合框1 shows " + box->currentText();
    }
    for (auto *list : dialog->findChildren<QListWidget *>())
        if (!list->selectedItems().isEmpty())
            return list->objectName() + " has a selection";
    // QAbstractButton covers check boxes, radio buttons and push buttons, so any checked choice at
    // opening is a fault.
    for (auto *choice : dialog->findChildren<QAbstractButton *>())
        if (choice->isChecked())
            return choice->objectName() + " is checked";
    // An empty result means the dialog is in its opening state; otherwise the first difference
    // found is reported.
    return {};
}

} // namespace

class TestDialogsConvention : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void entryPoints_data();
    void entryPoints();
    void closeAndReopen_data();
    void closeAndReopen();
    void fieldsTakeLongTexts_data();
    void fieldsTakeLongTexts();
    void dataAddressReachesThePage_data();
    void dataAddressReachesThePage();
};

void TestDialogsConvention::cleanup()
{
    // Checks at once, without polling; every dialog is closed inside its callback.
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDialogsConvention::entryPoints_data()
{
    QTest::addColumn<QString>("menuItem"); // empty: the toolbar's way, by dialog kind
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("firstDropDown");
    QTest::addColumn<QStringList>("openingTexts");

    for (const DialogRow &row : dialogRows())
        QTest::newRow(row.tag) << row.menuItem << row.kind << row.caption << row.size
                               << row.firstDropDown << row.openingTexts;
    // The script dialog's other two menu items.
    const DialogRow script = dialogRows()[int(DialogKind::Script)];
    // Both items are expected to open the same script dialog, with the same caption, size and
    // opening state.
    for (const char *item : {"插入JavaScript", "插入VBScript"})
        QTest::newRow(item) << item << script.kind << script.caption << script.size
                            << script.firstDropDown << script.openingTexts;
}

void TestDialogsConvention::entryPoints()
{
    QFETCH(QString, menuItem);
    QFETCH(DialogKind, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QString, firstDropDown);
    QFETCH(QStringList, openingTexts);

    EditorWindow window;
    QString title;
    QSize shownSize;
    Qt::WindowFlags flags;
    bool modal = false;
    // Starts true and fault starts as "not shown", so a dialog that never reaches the callback
    // fails both checks.
    bool owned = true;
    QString fault = "not shown";
    const auto act = [&](QWidget *dialog) {
        title = dialog->windowTitle();
        shownSize = dialog->frameGeometry().size();
        flags = dialog->windowFlags();
        modal = dialog->windowModality() == Qt::ApplicationModal;
        owned = dialog->parentWidget() != nullptr;
        fault = openingStateFault(dialog, firstDropDown, openingTexts);
        dialog->close();
    };
    // An empty menu item opens the dialog by kind through runDialog; otherwise the menu item runs
    // and the dialog is answered by its role name.
    const QString faults = menuItem.isEmpty()
                               ? runDialog(window, kind, act)
                               : runAnswering([&] { QVERIFY(runMenuItem(window, menuItem)); },
                                              {{roleName(kind), act}});

    QCOMPARE(faults, QString());
    QCOMPARE(title, caption);
    QCOMPARE(shownSize, size);
    QVERIFY(modal);
    QVERIFY(!owned);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(fault, QString());
}

void TestDialogsConvention::closeAndReopen_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("button"); // empty: the close box
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("firstDropDown");
    QTest::addColumn<QStringList>("openingTexts");

    // Every dialog gets a cancel row and a close box row, but only rows with an OK name get an OK
    // row.
    for (const DialogRow &row : dialogRows()) {
        if (!row.ok.isEmpty())
            QTest::addRow("%s OK", row.tag) << row.kind << row.fields << row.ok << row.inserted
                                            << row.firstDropDown << row.openingTexts;
        QTest::addRow("%s cancel", row.tag) << row.kind << row.fields << row.cancel << QString()
                                            << row.firstDropDown << row.openingTexts;
        QTest::addRow("%s close box", row.tag) << row.kind << row.fields << QString() << QString()
                                               << row.firstDropDown << row.openingTexts;
    }
}

// OK replaces the selection and leaves the caret after the text; Cancel and the close box
// touch nothing; either way the next opening starts from the design state.
void TestDialogsConvention::closeAndReopen()
{
    QFETCH(DialogKind, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, button);
    QFETCH(QString, inserted);
    QFETCH(QString, firstDropDown);
    QFETCH(QStringList, openingTexts);

    EditorWindow window;
    SourceEditor &editor = *window.editor();
    editor.setText(QStringLiteral("left MIDDLE right"));
    editor.setSelection(0, 5, 0, 11);
    const DocumentState before = DocumentState::of(window);
    QSignalSpy changes(&editor, &QsciScintilla::textChanged);

    bool filled = false;
    const Answer fill = [&](QWidget *dialog) {
        // Records whether setFields succeeded; it is verified after the dialog is gone.
        filled = setFields(dialog, fields);
        if (button.isEmpty())
            dialog->close();
        else
            clickButton(dialog, button);
    };
    QCOMPARE(runDialog(window, kind, fill), QString());
    QVERIFY(filled);

    if (inserted.isEmpty()) {
        // Nothing inserted: the document state, the change count and the selection must all match
        // their values before the dialog opened.
        QCOMPARE(DocumentState::of(window), before);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(editor.selectedText(), QStringLiteral("MIDDLE"));
    } else {
        const QString head = QStringLiteral("left ") + inserted;
        QCOMPARE(editor.text(), head + QStringLiteral(" right"));
        // Scintilla positions count bytes, so the caret is compared with the UTF-8 length of the
        // head. In the anchor row, "left " plus <a name="top"></a> is 23 bytes; Chinese text adds
        // 3 bytes per character.
        QCOMPARE(editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS),
                 long(head.toUtf8().size()));
        QCOMPARE(editor.SelectionLength(), 0);
        QCOMPARE(window.ModifiedFlag(), 1);
    }

    QString fault = "not shown";
    const Answer look = [&](QWidget *dialog) {
        fault = openingStateFault(dialog, firstDropDown, openingTexts);
        dialog->close();
    };
    // Opened a second time on the same window to check that the first use leaves no trace in the
    // dialog's fields.
    QCOMPARE(runDialog(window, kind, look), QString());
    QCOMPARE(fault, QString());
}

void TestDialogsConvention::fieldsTakeLongTexts_data()
{
    QTest::addColumn<DialogKind>("kind");
    for (const DialogRow &row : dialogRows())
        QTest::newRow(row.tag) << row.kind;
}

// Every single-line field, drop-down ones included, keeps a text far longer than Qt's
// default limit of 32,767 characters.
void TestDialogsConvention::fieldsTakeLongTexts()
{
    QFETCH(DialogKind, kind);

    EditorWindow window;
    QStringList cut;
    int fields = 0;
    const Answer fill = [&](QWidget *dialog) {
        for (auto *edit : dialog->findChildren<QLineEdit *>()) {
            // Lengths 40,000, 40,001 and so on, each above 32,767, and distinct per field.
            const QString value(40000 + fields++, QLatin1Char('x'));
            edit->setText(value);
            if (edit->text() != value)
                cut << edit->objectName() + "/" + edit->parentWidget()->objectName();
        }
        dialog->close();
    };
    QCOMPARE(runDialog(window, kind, fill), QString());
    // Guards against passing a dialog that has no line edits at all.
    QVERIFY(fields > 0);
    QCOMPARE(cut, QStringList());
}

void TestDialogsConvention::dataAddressReachesThePage_data()
{
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("okButton");
    QTest::newRow("hyperlink") << DialogKind::Hyperlink << "超级按钮6";
    QTest::newRow("image") << DialogKind::Image << "超级按钮2";
}

// An inline picture's address of 1 MB goes into the page whole.
void TestDialogsConvention::dataAddressReachesThePage()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, okButton);

    // 1 << 20 is 1,048,576 'Q' characters, plus the data prefix and "==".
    const QString address =
        QStringLiteral("data:image/png;base64,") + QString(1 << 20, QLatin1Char('Q')) + "==";
    EditorWindow window;
    bool filled = false;
    const Answer fill = [&](QWidget *dialog) {
        filled = setField(dialog, QStringLiteral("编辑框1"), address);
        clickButton(dialog, okButton);
    };
    QCOMPARE(runDialog(window, kind, fill), QString());
    QVERIFY(filled);
    // The address must appear whole and inside quotes.
    QVERIFY(window.editor()->text().contains(QLatin1Char('"') + address + QLatin1Char('"')));
}

QTEST_MAIN(TestDialogsConvention)
#include "tst_dialogs_convention.moc"
