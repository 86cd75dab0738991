#include "DialogTestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DialogTestSupport;

namespace {

// One row per dialog: fields worked with distinct texts, and what OK makes of them.
struct FilledDialog
{
    const char *tag;
    DialogKind kind;
    QStringList fields;
    QString inserted;
    QString ok;
    QString cancel;
    QString firstDropDown; // 组合框1 at opening, empty when the dialog has none
};

QList<FilledDialog> filledDialogs()
{
    return {
        {"hyperlink",
         DialogKind::Hyperlink,
         {"编辑框1", "a.html", "编辑框2", "say \"hi\"", "组合框1", "_blank"},
         "<a href=\"a.html\" title=\"say \"hi\"\" target=\"_blank\"></a> ",
         "超级按钮6",
         "超级按钮7",
         "_top"},
        {"e-mail",
         DialogKind::EmailLink,
         {"编辑框1", "你好", "编辑框2", "me@x.cn"},
         "<a href=\"mailto:me@x.cn?subject=你好\"></a>",
         "超级按钮1",
         "超级按钮2",
         ""},
        {"anchor",
         DialogKind::Anchor,
         {"编辑框1", "top"},
         "<a name=\"top\"></a>",
         "超级按钮1",
         "超级按钮2",
         ""},
        {"image",
         DialogKind::Image,
         {"编辑框1", "p.png", "编辑框2", "10", "编辑框3", "20", "组合框1", "middle", "编辑框4", "0",
          "编辑框5", "图", "编辑框6", "m1"},
         "<img src=\"p.png\" width=\"10\" height=\"20\" align=\"middle\" border=\"0\" "
         "alt=\"图\" usemap=#m1>\r\n<map name=m1>\r\n"
         "<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n</map>",
         "超级按钮2",
         "超级按钮3",
         ""},
        {"script",
         DialogKind::Script,
         {"组合框1", "VBScript", "编辑框1", "MsgBox 1"},
         "<script language=\"VBScript\" type=\"text/VBScript\">\r\nMsgBox 1\r\n</script>",
         "超级按钮1",
         "超级按钮2",
         "JavaScript"},
        {"date",
         DialogKind::Date,
         {"组合框1", "sunday,", "列表框1", "05.31.2005"},
         "sunday, 05.31.2005",
         "超级按钮1",
         "超级按钮2",
         "星期二"},
    };
}

// Empty when the dialog shows its opening state: empty fields, the first drop-down at its
// design text, no list entry selected.
QString openingStateFault(QWidget *dialog, const QString &firstDropDown)
{
    for (auto *edit : dialog->findChildren<QLineEdit *>()) {
        // A drop-down's own line edit shows the drop-down's text.
        if (!qobject_cast<QComboBox *>(edit->parentWidget()) && !edit->text().isEmpty())
            return edit->objectName() + " holds " + edit->text();
    }
    for (auto *area : dialog->findChildren<QPlainTextEdit *>())
        if (!area->toPlainText().isEmpty())
            return area->objectName() + " holds text";
    if (auto *box = dialog->findChild<QComboBox *>(QStringLiteral("组合框1"))) {
        if (box->currentText() != firstDropDown)
            return "组合框1 shows " + box->currentText();
    }
    for (auto *list : dialog->findChildren<QListWidget *>())
        if (!list->selectedItems().isEmpty())
            return list->objectName() + " has a selection";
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
};

void TestDialogsConvention::cleanup()
{
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDialogsConvention::entryPoints_data()
{
    QTest::addColumn<QString>("menuItem"); // empty: the toolbar's way, by dialog kind
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("firstDropDown");

    QTest::newRow("超级链接...") << "超级链接..." << DialogKind::Hyperlink << "HyperlinkDialog"
                                 << "超连接" << QSize(380, 250) << "_top";
    QTest::newRow("e-mail button") << QString() << DialogKind::EmailLink << "EmailLinkDialog"
                                   << "E-mail连接" << QSize(380, 161) << "";
    QTest::newRow("anchor button") << QString() << DialogKind::Anchor << "AnchorDialog"
                                   << "命名标记" << QSize(380, 107) << "";
    QTest::newRow("图片...") << "图片..." << DialogKind::Image << "ImageDialog"
                             << "图片设置" << QSize(380, 230) << "";
    for (const char *item : {"插入脚本", "插入JavaScript", "插入VBScript"})
        QTest::newRow(item) << item << DialogKind::Script << "ScriptDialog"
                            << "脚本设置" << QSize(380, 316) << "JavaScript";
    QTest::newRow("日期标签") << "日期标签" << DialogKind::Date << "DateDialog"
                              << "日期" << QSize(297, 244) << "星期二";
}

void TestDialogsConvention::entryPoints()
{
    QFETCH(QString, menuItem);
    QFETCH(DialogKind, kind);
    QFETCH(QString, role);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(QString, firstDropDown);

    EditorWindow window;
    QString title;
    QSize shownSize;
    Qt::WindowFlags flags;
    bool modal = false;
    bool owned = true;
    QString fault = "not shown";
    const auto act = [&](QWidget *dialog) {
        title = dialog->windowTitle();
        shownSize = dialog->frameGeometry().size();
        flags = dialog->windowFlags();
        modal = dialog->windowModality() == Qt::ApplicationModal;
        owned = dialog->parentWidget() != nullptr;
        fault = openingStateFault(dialog, firstDropDown);
        dialog->close();
    };
    const QString seen = menuItem.isEmpty()
                             ? runDialog(window, kind, act)
                             : runModal([&] { QVERIFY(runMenuItem(window, menuItem)); }, act);

    QCOMPARE(seen, role);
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

    for (const FilledDialog &row : filledDialogs()) {
        QTest::addRow("%s OK", row.tag)
            << row.kind << row.fields << row.ok << row.inserted << row.firstDropDown;
        QTest::addRow("%s cancel", row.tag)
            << row.kind << row.fields << row.cancel << QString() << row.firstDropDown;
        QTest::addRow("%s close box", row.tag)
            << row.kind << row.fields << QString() << QString() << row.firstDropDown;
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

    EditorWindow window;
    SourceEditor &editor = *window.editor();
    editor.setText(QStringLiteral("left MIDDLE right"));
    editor.setSelection(0, 5, 0, 11);
    const DocumentState before = DocumentState::of(window);
    QSignalSpy changes(&editor, &QsciScintilla::textChanged);

    bool filled = false;
    const QString seen = runDialog(window, kind, [&](QWidget *dialog) {
        filled = setFields(dialog, fields);
        if (button.isEmpty())
            dialog->close();
        else
            clickButton(dialog, button);
    });
    QVERIFY(!seen.isEmpty());
    QVERIFY(filled);

    if (inserted.isEmpty()) {
        QCOMPARE(DocumentState::of(window), before);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(editor.selectedText(), QStringLiteral("MIDDLE"));
    } else {
        const QString head = QStringLiteral("left ") + inserted;
        QCOMPARE(editor.text(), head + QStringLiteral(" right"));
        QCOMPARE(editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS),
                 long(head.toUtf8().size()));
        QCOMPARE(editor.SelectionLength(), 0);
        QCOMPARE(window.ModifiedFlag(), 1);
    }

    QString fault = "not shown";
    QCOMPARE(runDialog(window, kind,
                       [&](QWidget *dialog) {
                           fault = openingStateFault(dialog, firstDropDown);
                           dialog->close();
                       }),
             seen);
    QCOMPARE(fault, QString());
}

QTEST_MAIN(TestDialogsConvention)
#include "tst_dialogs_convention.moc"
