/*
 * Checks the editor's appearance commands through their dialogs: the font dialog opened by
 * ApplyEditorFont, the background dialog opened by openBackgroundDialog, and the ColorPicker
 * button. Each test opens a modal dialog inside runAnswering and passes an Answer lambda keyed by
 * the dialog's role name. The lambda reads the preset widgets, changes them and clicks a button.
 * Every runAnswering call is expected to return an empty string. The answers store what they saw
 * in captured locals, and the test compares those once the dialog has closed. cleanup asserts
 * after every test that no visible top-level window is left.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "appearance/EditorAppearance.h"
#include "editor/SourceEditor.h"
#include "platform/ColorPicker.h"
#include "platform/FileDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <Qsci/qscilexerhtml.h>
#include <QtTest>

using namespace DialogDriver;
using namespace TestSupport;

namespace {

// Mixes markup, a CR LF line break and two Chinese characters. kText.size() is 11 UTF-16 units (3
// + 2 + 2 + 4), and the tests expect SelectionLength to equal that while the whole text is
// selected.
const QString kText = QStringLiteral("<p>\r\n网页</p>");
const QColor kTextColor(0x12, 0x34, 0x56);

// An editor holding kText in DejaVu Sans 13 pt, coloured kTextColor, with the given style.
void prepare(SourceEditor &editor, bool bold = false, bool italic = false, bool underline = false,
             bool strikeOut = false)
{
    editor.setText(kText);
    QFont font(QStringLiteral("DejaVu Sans"), 13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    editor.setEditorFont(font, kTextColor);
    editor.setCursorPosition(0, 1);
}

} // namespace

// Font, background and colour-picker behaviour, each driven through its dialog by runAnswering.
class TestAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void fontDialogPresetAndCancel();
    void fontChoiceApplied_data();
    void fontChoiceApplied();
    void backgroundAppliesEachColourAndStaysOpen();
    void colorPicker();
};

// Runs after every test function and data row. A dialog that an answer failed to close shows up
// here as a nonzero count.
void TestAppearance::cleanup()
{
    QCOMPARE(visibleTopLevels().size(), 0);
}

// Opens the font dialog on bold text and cancels after typing another face. It checks what the
// dialog showed, what it recorded in the FileDialog, and that the editor kept its font and colour.
void TestAppearance::fontDialogPresetAndCancel()
{
    SourceEditor editor;
    prepare(editor, true);
    const QFont before = editor.editorFont();
    FileDialog fileDialog;
    // Starts as Open, so the later check shows that ApplyEditorFont switched it to Font.
    fileDialog.kind = FileDialog::Kind::Open;

    QString face;
    int size = 0;
    QColor color;
    // Starts true, so the check on boldShown can only pass if the answer ran and found the box
    // unchecked.
    bool boldShown = true;
    int selectedWhileOpen = 0;
    const Answer answer = [&](QWidget *dialog) {
        face = named<QComboBox>(dialog, "fontName")->currentText();
        size = named<QSpinBox>(dialog, "fontSize")->value();
        color = named<ColorPicker>(dialog, "fontColor")->color();
        boldShown = named<QCheckBox>(dialog, "bold")->isChecked();
        // Read while the dialog is still modal: the whole text is already selected before any
        // choice is confirmed.
        selectedWhileOpen = editor.SelectionLength();
        // A change made just before cancelling, so the final comparison with before shows that
        // Cancel discards it.
        named<QComboBox>(dialog, "fontName")->setEditText("Serif");
        named<QPushButton>(dialog, "cancel")->click();
    };
    QCOMPARE(runAnswering([&] { ApplyEditorFont(editor, fileDialog); }, {{"FontDialog", answer}}),
             QString());

    QCOMPARE(face, "DejaVu Sans");
    QCOMPARE(size, 13);
    QCOMPARE(color, kTextColor);
    // The style choices are not taken from the text.
    QVERIFY(!boldShown);
    QCOMPARE(selectedWhileOpen, kText.size());
    // ApplyEditorFont records the dialog kind and the text's face in the FileDialog it is given.
    QCOMPARE(fileDialog.kind, FileDialog::Kind::Font);
    QCOMPARE(fileDialog.fontName, "DejaVu Sans");

    QCOMPARE(editor.editorFont(), before);
    QCOMPARE(editor.editorTextColor(), kTextColor);
    // Cancelling does not undo the selection made when the dialog opened.
    QCOMPARE(editor.SelectionLength(), kText.size());
}

// Each row gives the text's style, the boxes ticked in the dialog and the style expected on the
// resulting font. Worked case: struck-out text with underline ticked gives underline plus
// strikeOut. A strikeOut tick is never read, while the text's own strikeout is kept, and bold and
// italic follow the boxes alone.
void TestAppearance::fontChoiceApplied_data()
{
    QTest::addColumn<QStringList>("textStyle");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("expectedStyle");
    QTest::newRow("bold and italic")
        << QStringList{} << QStringList{"bold", "italic"} << QStringList{"bold", "italic"};
    QTest::newRow("italic and underline") << QStringList{} << QStringList{"italic", "underline"}
                                          << QStringList{"italic", "underline"};
    QTest::newRow("only strikeout is not read")
        << QStringList{} << QStringList{"strikeOut"} << QStringList{};
    QTest::newRow("strikeout of the text passes through")
        << QStringList{"strikeOut"} << QStringList{"underline"}
        << QStringList{"underline", "strikeOut"};
    QTest::newRow("bold on bold") << QStringList{"bold"} << QStringList{"bold"}
                                  << QStringList{"bold"};
    QTest::newRow("regular removes bold and italic")
        << QStringList{"bold", "italic"} << QStringList{} << QStringList{};
}

void TestAppearance::fontChoiceApplied()
{
    QFETCH(QStringList, textStyle);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, expectedStyle);
    SourceEditor editor;
    // Builds the starting font from the names listed in the row's textStyle.
    prepare(editor, textStyle.contains("bold"), textStyle.contains("italic"),
            textStyle.contains("underline"), textStyle.contains("strikeOut"));
    const QColor chosenColor(0, 0x80, 0);
    FileDialog fileDialog;
    const Answer answer = [&](QWidget *dialog) {
        // A family name outside Latin script, so the check on font.family() shows the typed text
        // reaches the font unchanged.
        named<QComboBox>(dialog, "fontName")->setEditText("楷体_GB2312");
        named<QSpinBox>(dialog, "fontSize")->setValue(17);
        // Sets the colour through the picker's color property instead of opening the picker's own
        // colour dialog.
        named<ColorPicker>(dialog, "fontColor")->setProperty("color", chosenColor);
        // Only ticks boxes. Boxes open unchecked, so every name missing from ticked stays off.
        for (const QString &name : ticked)
            named<QCheckBox>(dialog, name)->setChecked(true);
        named<QPushButton>(dialog, "ok")->click();
    };
    QCOMPARE(runAnswering([&] { ApplyEditorFont(editor, fileDialog); }, {{"FontDialog", answer}}),
             QString());

    const QFont font = editor.editorFont();
    QCOMPARE(font.family(), "楷体_GB2312");
    QCOMPARE(font.pointSize(), 17);
    QCOMPARE(editor.editorTextColor(), chosenColor);
    // Rebuilds the style names in the data's order (bold, italic, underline, strikeOut), so the
    // QStringList comparison checks both membership and order.
    QStringList style;
    if (font.bold())
        style << "bold";
    if (font.italic())
        style << "italic";
    if (font.underline())
        style << "underline";
    if (font.strikeOut())
        style << "strikeOut";
    QCOMPARE(style, expectedStyle);
    // Every style of the lexer takes the font; the whole text stays selected.
    QCOMPARE(editor.htmlLexer()->font(QsciLexerHTML::Tag), font);
    QCOMPARE(editor.SelectionLength(), kText.size());
}

// Applies three colours during one opening of the background dialog. It checks that each press
// takes effect at once and leaves the dialog modal, and that the picker opens on ColorPicker's
// default rather than on the editor's current paper.
void TestAppearance::backgroundAppliesEachColourAndStaysOpen()
{
    SourceEditor editor;
    const QColor current(0x10, 0x20, 0x30);
    // A colour distinct from the picker default, so the check shownAtOpening != current can tell
    // the two apart.
    editor.setEditorBackground(current);
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};

    QString role;
    QColor shownAtOpening;
    QList<QColor> applied;
    QList<bool> openAfterOk;
    const Answer answer = [&](QWidget *dialog) {
        role = dialog->objectName();
        auto *picker = named<ColorPicker>(dialog, "颜色选择器1");
        shownAtOpening = picker->property("color").value<QColor>();
        for (const QColor &colour : colours) {
            picker->setProperty("color", colour);
            // The button the loop treats as applying: after each click the paper is read back at
            // once.
            named<QPushButton>(dialog, "超级按钮1")->click();
            // Read straight after the click, before any event loop runs, so the colour must have
            // been applied synchronously.
            applied << editor.htmlLexer()->paper(QsciLexerHTML::Default);
            // True for each of the three clicks is expected: this button does not end the dialog.
            openAfterOk << (QApplication::activeModalWidget() == dialog);
        }
        // The other button, clicked once after the loop, ends the dialog so runAnswering can
        // return.
        named<QPushButton>(dialog, "超级按钮2")->click();
    };
    QCOMPARE(runAnswering([&] { openBackgroundDialog(editor); }, {{"BackgroundDialog", answer}}),
             QString());

    QCOMPARE(role, "BackgroundDialog");
    QCOMPARE(shownAtOpening, ColorPicker().color());
    QVERIFY(shownAtOpening != current);
    QCOMPARE(applied, colours);
    QCOMPARE(openAfterOk, (QList<bool>{true, true, true}));
    // The Tag style carries the last colour as well, so the paper is set on more than the Default
    // style.
    QCOMPARE(editor.htmlLexer()->paper(QsciLexerHTML::Tag), QColor(Qt::blue));
}

// Clicking the picker opens a colour dialog. The test cancels one dialog and confirms a second,
// while counting colorChanged emissions.
void TestAppearance::colorPicker()
{
    ColorPicker picker;
    QSignalSpy changed(&picker, &ColorPicker::colorChanged);
    const QColor start = picker.color();

    // A cancelled choice keeps the colour; a confirmed one takes the picked colour.
    QCOMPARE(runAnswering([&] { picker.click(); }, {{"colour dialog", closeBox()}}), QString());
    QCOMPARE(picker.color(), start);
    const QColor picked(0xab, 0xcd, 0xef);
    const Answer answer = [&](QWidget *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        // The dialog opens on the picker's current colour, which is still start after the
        // cancelled round.
        QCOMPARE(colours->currentColor(), start);
        colours->setCurrentColor(picked);
        colours->accept();
    };
    QCOMPARE(runAnswering([&] { picker.click(); }, {{"colour dialog", answer}}), QString());
    QCOMPARE(picker.property("color").value<QColor>(), picked);
    // Exactly one emission: the cancelled dialog emitted nothing.
    QCOMPARE(changed.size(), 1);

    picker.setProperty("color", picked);
    // Setting the colour it already holds emits nothing more, so the count stays at one.
    QCOMPARE(changed.size(), 1);
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
