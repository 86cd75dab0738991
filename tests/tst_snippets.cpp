/*
 * Checks the menu items and toolbar buttons that insert HTML, script or SQL snippets into the
 * source editor, and the placement and look of the toolbar strip's buttons. Each insertion test
 * starts from the same editor text with WORD selected. It then compares the whole text, the text
 * before the caret and an empty selection. Face tests find each button by object name inside the
 * strip's tab pages and match its icon against the :/toolbar resource pictures, whose BMP or GIF
 * headers are read by hand. Dialog buttons are driven through populateToolbarTabs with a recording
 * callback, so only the action handed over is seen.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "snippets/SampleAddresses.h"
#include "snippets/ToolbarTabs.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <optional>
#include <vector>

using namespace TestSupport;

// Lets DialogKind travel in a QTest data column and through QFETCH.
Q_DECLARE_METATYPE(DialogKind)

namespace {

// The document every insertion starts from: "WORD" selected inside a line, with more text
// after the selection on the same line and on the next.
constexpr const char *kBefore = "<p>";
constexpr const char *kSelected = "WORD";
// kAfter carries a CRLF and a second line, so the text after the selection must come through the
// insertion intact across a line end.
constexpr const char *kAfter = "</p>\r\nnext";

void prepareSelection(SourceEditor &editor)
{
    editor.setText(QString::fromUtf8(kBefore) + QString::fromUtf8(kSelected) +
                   QString::fromUtf8(kAfter));
    editor.setSelection(0, 3, 0, 7);
    QCOMPARE(editor.selectedText(), QString::fromUtf8(kSelected));
}

QString textBeforeCaret(SourceEditor &editor)
{
    // The text from the start of the document up to the caret. It equals kBefore plus the entry
    // only when the caret ends right after the entry.
    return editor.text(0, static_cast<int>(editor.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)));
}

QString tableSkeleton()
{
    // The expected text of the table entry: empty attribute values and CRLF line ends, shared by
    // the menu and toolbar rows.
    return QStringLiteral("<table border=\"\" align=\"\" width=\"\" height=\"\" cellspacing=\"\" "
                          "cellpadding=\"\" bgcolor=\"\" bordercolor=\"\">\r\n"
                          "<tr bgcolor=\"\">\r\n"
                          "<td>\"1-1\"</td>\r\n"
                          "</tr>\r\n"
                          "</table>");
}

QString radioButton()
{
    // The form-control entries are shared by the menu and toolbar rows, so both paths must insert
    // identical text.
    return QStringLiteral("<input type=\"radio\" value=\"V1\" checked name=\"R1\">");
}

QString checkBox()
{
    return QStringLiteral("<input type=\"checkbox\" value=\"ON\" checked name=\"C1\">");
}

// The one leaf item of the menu bar with this caption.
QAction *menuItem(const QMenuBar &bar, const QString &caption)
{
    // Collects every non-menu action with exactly this caption anywhere under the bar, walking
    // submenus breadth-first.
    QList<QAction *> found;
    QList<QMenu *> menus;
    for (QAction *action : bar.actions())
        menus << action->menu();
    while (!menus.isEmpty()) {
        for (QAction *action : menus.takeFirst()->actions()) {
            if (action->menu())
                menus << action->menu();
            else if (action->text() == caption)
                found << action;
        }
    }
    // No match or several matches give nullptr, so a caption that is missing or used twice fails
    // QVERIFY(item).
    return found.size() == 1 ? found.first() : nullptr;
}

// What a picture file holds: its format, size and whether it has a transparent colour.
struct PictureFacts
{
    QByteArray format; // "BMP24" for an uncompressed 24-bit BMP, "GIF89a", or what was found
    // Width and height as stored in the file header.
    QSize size;
    bool transparent = false;
    // The number of image descriptors in a GIF; always 1 for a BMP.
    int frames = 0;
};

// Reads the given number of bytes starting at at, least significant first, building the value from
// the last byte down. Bytes 0x18 0x00 give 24.
quint32 littleEndian(const QByteArray &data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(data.at(at + i));
    return value;
}

// Skips a run of GIF sub-blocks, each a length byte followed by that many bytes, and returns the
// offset just past the zero-length terminator. Lengths 3 then 0, starting at 100, return 105.
qsizetype skipSubBlocks(const QByteArray &data, qsizetype at)
{
    while (at < data.size() && data.at(at) != 0)
        at += static_cast<quint8>(data.at(at)) + 1;
    return at + 1;
}

// Reads the picture's header bytes directly instead of decoding the image, so the checks see the
// format variant, colour depth and transparency flag stored in the file. An unreadable file or an
// unknown GIF block yields default facts.
PictureFacts readPicture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    PictureFacts facts;
    if (data.startsWith("BM")) {
        // In the BMP info header, offset 28 holds the bits per pixel and offset 30 the
        // compression, where 0 means uncompressed. Both must hold for BMP24.
        const bool rgb24 = littleEndian(data, 28, 2) == 24 && littleEndian(data, 30, 4) == 0;
        facts.format = rgb24 ? "BMP24" : "BMP";
        // Width and height are 4-byte fields at offsets 18 and 22.
        facts.size = QSize(int(littleEndian(data, 18, 4)), int(littleEndian(data, 22, 4)));
        facts.frames = 1;
        return facts;
    }
    // Anything that is not a BMP is read as a GIF. The first 6 bytes name the version, and the
    // logical screen width and height follow as 2-byte fields.
    facts.format = data.left(6);
    facts.size = QSize(int(littleEndian(data, 6, 2)), int(littleEndian(data, 8, 2)));
    const auto flags = static_cast<quint8>(data.at(10));
    // The screen descriptor ends at 13. If flag bit 0x80 is set, a global colour table of 3 ×
    // 2^(n+1) bytes follows, where n is the low three bits. Flags 0xF7 give 3 × 256 = 768, so the
    // blocks start at 781.
    qsizetype at = 13 + ((flags & 0x80) ? 3 * (2 << (flags & 7)) : 0);
    // Walks the blocks until the trailer byte 0x3B or the end of the data.
    while (at < data.size() && data.at(at) != 0x3B) {
        if (data.at(at) == 0x21) {
            // 0xF9 marks a graphic control extension. at+2 is its size byte, and bit 0 of at+3 is
            // the transparent-colour flag, which any one such block is enough to set.
            if (static_cast<quint8>(data.at(at + 1)) == 0xF9)
                facts.transparent = facts.transparent || (data.at(at + 3) & 1);
            at = skipSubBlocks(data, at + 2);
        } else if (data.at(at) == 0x2C) {
            ++facts.frames;
            const auto local = static_cast<quint8>(data.at(at + 9));
            at += 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0) + 1;
            at = skipSubBlocks(data, at);
        } else {
            // Any other byte means the walk has lost its place, so all facts are discarded.
            return {};
        }
    }
    return facts;
}

} // namespace

// QtTest runs the private slots in declaration order, with cleanup after each test.
class TestSnippets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void menuItemInserts_data();
    void menuItemInserts();
    void toolbarButtonInserts_data();
    void toolbarButtonInserts();
    void dialogButtonOpensItsDialog_data();
    void dialogButtonOpensItsDialog();
    void pages();
    void buttonFace_data();
    void buttonFace();
    void captionFonts_data();
    void captionFonts();
    void picturesAreDistinct();
    void pageSwitchLeavesEditor();
};

void TestSnippets::cleanup()
{
    // Every test must close what it shows; a visible top-level window left behind fails the test
    // that left it.
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestSnippets::menuItemInserts_data()
{
    // Each row names a menu caption and the exact text it must insert, line ends included.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("inserted");

    QTest::newRow("水平线") << "水平线"
                            << "<hr>";
    QTest::newRow("表格") << "表格" << tableSkeleton();
    QTest::newRow("TR") << "TR"
                        << "<TR></TR>";
    QTest::newRow("TH") << "TH"
                        << "<TH></TH>";
    QTest::newRow("TD") << "TD"
                        << "<TD></TD>";
    QTest::newRow("复选框") << "复选框" << checkBox();
    QTest::newRow("单选框") << "单选框" << radioButton();
    QTest::newRow("插入noscript") << "插入noscript"
                                  << "<noscript></noscript>";
    QTest::newRow("编辑css") << "编辑css"
                             << "<style type=\"text/css\">/*<![CDATA[*/"
                                "/*]]>*/</style>";

    // The bookmark and home-page rows build their expected text from the SampleAddresses
    // constants, so the test follows whatever values those hold.
    QTest::newRow("加入收藏夹")
        << "加入收藏夹"
        << QStringLiteral("<a href=javascript:void(0);onclick=window.external.AddFavorite(\"%1\","
                          "\"%2\");>[加入收藏]</a>")
               .arg(QString::fromUtf8(kBookmarkAddress), QString::fromUtf8(kBookmarkTitle));
    QTest::newRow("设为首页")
        << "设为首页"
        << QStringLiteral("<a href style=\"cursor:hand\" onClick=\"this.style.behavior="
                          "'url(#default#homepage)';this.setHomePage('%1');\">设为首页</a>")
               .arg(QString::fromUtf8(kHomePageAddress));
    QTest::newRow("调整窗体大小")
        << "调整窗体大小"
        << "<input type=button value=调节到宽200高300 onclick=window.resizeTo(200,300)>";
    QTest::newRow("IE按钮") << "IE按钮"
                            << "<input type=button value=后退 onclick=history.go(-1)>"
                               "<input type=button value=刷新 onclick=history.go(-0)>"
                               "<input type=button value=前进 onclick=history.go(+1)>";
    QTest::newRow("分时问候") << "分时问候"
                              << "<script language=\"javaScript\">\r\n"
                                 "<!--\r\n"
                                 "now = new Date(),hour = now.getHours()\r\n"
                                 "if(hour < 6){document.write(\"凌晨好!\")}\r\n"
                                 "else if (hour < 9){document.write(\"早上好!\")}\r\n"
                                 "else if (hour < 12){document.write(\"上午好!\")}\r\n"
                                 "else if (hour < 14){document.write(\"中午好!\")}\r\n"
                                 "else if (hour < 17){document.write(\"下午好!\")}\r\n"
                                 "else if (hour < 19){document.write(\"傍晚好!\")}\r\n"
                                 "else if (hour < 22){document.write(\"晚上好!\")}\r\n"
                                 "else {document.write(\"夜里好!\")}\r\n"
                                 "// -->\r\n"
                                 "</script>\r\n";
    QTest::newRow("前后退按钮") << "前后退按钮"
                                << "<FORM>\r\n"
                                   "<INPUT TYPE=\"button\" VALUE=\"<<后退\" "
                                   "onClick=\"history.go(-1)\">\r\n"
                                   "<INPUT TYPE=\"button\" VALUE=\"前进>>\" "
                                   "onClick=\"history.go(1)\">\r\n"
                                   "</FORM>";
    QTest::newRow("检测浏览器") << "检测浏览器"
                                << "<script>document.write(\"当前浏览器：\"+navigator.appName+\" "
                                   "\"+navigator.appVersion);</script>";
    QTest::newRow("防止网页被他人调用") << "防止网页被他人调用"
                                        << "<SCRIPT LANGUAGE=JAVASCRIPT>\r\n"
                                           "if (top.location !== self.location)\r\n"
                                           "{\r\n"
                                           "top.location=self.location;\r\n"
                                           "}\r\n"
                                           "</SCRIPT>\r\n";
    QTest::newRow("IE浏览器滚动条设置") << "IE浏览器滚动条设置"
                                        << "<style>\r\n"
                                           "BODY {\r\n"
                                           "SCROLLBAR-FACE-COLOR: #80EE80;\r\n"
                                           "SCROLLBAR-HIGHLIGHT-COLOR: #C0C0C0;\r\n"
                                           "SCROLLBAR-SHADOW-COLOR: #A0A0A0;\r\n"
                                           "SCROLLBAR-3DLIGHT-COLOR: #C0FFC0;\r\n"
                                           "SCROLLBAR-DARKSHADOW-COLOR: #C0FFC0;\r\n"
                                           "SCROLLBAR-ARROW-COLOR: #108810;\r\n"
                                           "SCROLLBAR-TRACK-COLOR: #C0FFC0;\r\n"
                                           "SCROLLBAR-BASE-COLOR: #000000;\r\n"
                                           "}\r\n"
                                           "</style>\r\n";

    // The four SQL WHERE items insert their own caption unchanged, so one loop supplies both the
    // caption and the text.
    for (const char *caption : {"SELECT*FROM..WHERE", "SELECT*FROM..WHERE..LIKE",
                                "SELECT*FROM..WHERE..IN", "SELECT*FROM..WHERE..BETWEEN"})
        QTest::newRow(caption) << caption << caption;
    QTest::newRow("递增") << "递增"
                          << "SELECT*FROM 表 ORDER BY 字段 ASC";
    QTest::newRow("递减") << "递减"
                          << "SELECT*FROM 表 ORDER BY 字段 DESC";
    QTest::newRow("增加记录") << "增加记录"
                              << "INSERT INTO 表名称 (字段1,字段2,字段3,...)VALUES(数据1,数据2,"
                                 "数据3,...)";
    QTest::newRow("更新记录") << "更新记录"
                              << "UPDATE 表名称 SET 字段1=数据1,字段2=数据2 WHERE 条件";
    QTest::newRow("删除记录") << "删除记录"
                              << "DELETE*FROM 表名称 WHERE 条件";
}

void TestSnippets::menuItemInserts()
{
    QFETCH(QString, caption);
    QFETCH(QString, inserted);

    // The window is never shown. The item is found by caption and triggered directly, and only the
    // editor's state is checked.
    EditorWindow window;
    QAction *item = menuItem(*window.menuBar(), caption);
    QVERIFY(item);
    SourceEditor &editor = *window.editor();
    prepareSelection(editor);

    item->trigger();

    // The selection is replaced, the caret stands after the last piece, and whatever
    // followed the selection is joined to the entry's end.
    const QString expectedBeforeCaret = QString::fromUtf8(kBefore) + inserted;
    QCOMPARE(editor.text(), expectedBeforeCaret + QString::fromUtf8(kAfter));
    QCOMPARE(textBeforeCaret(editor), expectedBeforeCaret);
    QCOMPARE(editor.SelectionLength(), 0);
}

void TestSnippets::toolbarButtonInserts_data()
{
    // Each row gives the button's object name, the tab page it must sit on and the text it
    // inserts. The text-page and special-character rows come from tables.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("inserted");

    QTest::newRow("表格") << "超级按钮21" << 0 << tableSkeleton();
    QTest::newRow("水平线") << "超级按钮26" << 0 << "<hr>";
    QTest::newRow("注解") << "超级按钮28" << 0 << "<!--       -->";

    // Buttons 1 and 3 both insert strong, and 2 and 4 both insert em.
    const QList<std::pair<int, const char *>> textPage = {
        {1, "<strong></strong>"}, {2, "<em></em>"},  {3, "<strong></strong>"},
        {4, "<em></em>"},         {5, "<p></p>"},    {6, "<blockquote></blockquote>"},
        {7, "<pre></pre>"},       {8, "<h1></h1>"},  {9, "<h2></h2>"},
        {10, "<h3></h3>"},        {11, "<ul></ul>"}, {12, "<ol></ol>"},
        {13, "<li></li>"},        {14, "<dl></dl>"}, {15, "<dt></dt>"},
        {16, "<dd></dd>"}};
    for (const auto &[number, text] : textPage) {
        const QString name = QStringLiteral("超级按钮%1").arg(number);
        QTest::newRow(qPrintable(name)) << name << 1 << text;
    }

    QTest::newRow("单选框") << "超级按钮32" << 2 << radioButton();
    QTest::newRow("复选框") << "超级按钮33" << 2 << checkBox();

    const QList<std::pair<int, const char *>> specialPage = {
        {17, "&#8482;"}, {23, "&reg;"}, {39, "&copy;"}, {40, "&para;"}, {41, "&pound;"},
        {42, "&cent;"},  {43, "&yen;"}, {44, "&sect;"}, {45, "&#8240;"}};
    for (const auto &[number, text] : specialPage) {
        const QString name = QStringLiteral("超级按钮%1").arg(number);
        QTest::newRow(qPrintable(name)) << name << 3 << text;
    }
}

void TestSnippets::toolbarButtonInserts()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QString, inserted);

    // Unlike the menu test, the window is shown and activated and the editor focused, because a
    // real mouse click on the button must hand focus back to the editor.
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTabWidget &tabs = *window.toolbarTabs();
    auto *snippetButton = tabs.findChild<QToolButton *>(button);
    QVERIFY(snippetButton);
    // The button must be a direct child of its page, not merely somewhere inside the strip.
    QCOMPARE(snippetButton->parentWidget(), tabs.widget(page));
    tabs.setCurrentIndex(page);
    SourceEditor &editor = *window.editor();
    prepareSelection(editor);
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor.setFocus();

    QTest::mouseClick(snippetButton, Qt::LeftButton);

    const QString expectedBeforeCaret = QString::fromUtf8(kBefore) + inserted;
    QCOMPARE(editor.text(), expectedBeforeCaret + QString::fromUtf8(kAfter));
    QCOMPARE(textBeforeCaret(editor), expectedBeforeCaret);
    QCOMPARE(editor.SelectionLength(), 0);
    // The click must not leave focus on the tool button.
    QCOMPARE(QApplication::focusWidget(), &editor);
}

void TestSnippets::dialogButtonOpensItsDialog_data()
{
    // Buttons that open a dialog, each with the DialogKind it must hand over; buttons 24 and 36
    // both give Flash.
    QTest::addColumn<QString>("button");
    QTest::addColumn<DialogKind>("kind");

    QTest::newRow("超连接") << "超级按钮18" << DialogKind::Hyperlink;
    QTest::newRow("E-mail") << "超级按钮19" << DialogKind::EmailLink;
    QTest::newRow("命名标记") << "超级按钮20" << DialogKind::Anchor;
    QTest::newRow("图片") << "超级按钮22" << DialogKind::Image;
    QTest::newRow("flash元素") << "超级按钮24" << DialogKind::Flash;
    QTest::newRow("脚本") << "超级按钮25" << DialogKind::Script;
    QTest::newRow("日期") << "超级按钮27" << DialogKind::Date;
    QTest::newRow("表域") << "超级按钮29" << DialogKind::Form;
    QTest::newRow("按钮") << "超级按钮30" << DialogKind::Button;
    QTest::newRow("文本框") << "超级按钮31" << DialogKind::TextField;
    QTest::newRow("下拉框") << "超级按钮34" << DialogKind::DropDown;
    QTest::newRow("分组框") << "超级按钮35" << DialogKind::Label;
    QTest::newRow("flash") << "超级按钮36" << DialogKind::Flash;
    QTest::newRow("mp") << "超级按钮37" << DialogKind::Video;
    QTest::newRow("背景音乐") << "超级按钮38" << DialogKind::BackgroundSound;
}

void TestSnippets::dialogButtonOpensItsDialog()
{
    QFETCH(QString, button);
    QFETCH(DialogKind, kind);

    // A bare QTabWidget filled by populateToolbarTabs with a recording callback keeps the main
    // window out, so the vector holds exactly what the click hands over.
    QTabWidget tabs;
    std::vector<UserAction> handed;
    populateToolbarTabs(tabs, [&handed](const UserAction &action) { handed.push_back(action); });

    auto *dialogButton = tabs.findChild<QToolButton *>(button);
    QVERIFY(dialogButton);
    dialogButton->click();

    // The click hands over the dialog to open and nothing else: no snippet goes in with it.
    QVERIFY(handed == std::vector<UserAction>{kind});
}

void TestSnippets::pages()
{
    EditorWindow window;
    const QTabWidget &tabs = *window.toolbarTabs();
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i)
        captions << tabs.tabText(i);
    // Five pages in this order, with the first one current and the tabs on top.
    QCOMPARE(captions, (QStringList{"常用", "文本", "表单", "特殊字符", "媒体"}));
    QCOMPARE(tabs.currentIndex(), 0);
    QCOMPARE(tabs.tabPosition(), QTabWidget::North);
}

void TestSnippets::buttonFace_data()
{
    // Each row gives a button's page, its left edge in the strip, its tooltip and its caption. For
    // a button with a picture it also gives the picture's header format, pixel size and
    // transparency.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("pictureFormat"); // empty: no picture
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("transparent");

    // row builds the object name from the number; transparent defaults to false.
    const auto row = [](int number, int page, int left, const char *tooltip, const char *caption,
                        const char *format, QSize size, bool transparent = false) {
        const QString name = QStringLiteral("超级按钮%1").arg(number);
        QTest::newRow(qPrintable(name))
            << name << page << left << QString::fromUtf8(tooltip) << QString::fromUtf8(caption)
            << format << size << transparent;
    };
    // Left edges step by 32 or 33 pixels along each page, matching the 32-pixel buttons.
    row(18, 0, 9, "超连接", "", "GIF89a", {18, 18}, true);
    row(19, 0, 41, "E-mail", "", "BMP24", {28, 28});
    row(20, 0, 73, "命名标记", "", "BMP24", {26, 26});
    row(21, 0, 105, "表格", "", "BMP24", {26, 27});
    row(22, 0, 137, "图片", "", "BMP24", {26, 25});
    row(24, 0, 170, "flash元素", "", "GIF89a", {23, 22});
    row(25, 0, 202, "脚本", "", "BMP24", {26, 25});
    row(26, 0, 234, "水平线", "水平线", "BMP24", {30, 28});
    row(27, 0, 266, "日期", "", "BMP24", {26, 29});
    row(28, 0, 298, "注解", "", "BMP24", {27, 25});

    const QList<std::tuple<int, int, const char *, const char *>> textPage = {
        {1, 9, "粗体", "B"},           {2, 41, "斜体", "I"},        {3, 74, "加强", "S"},
        {4, 107, "强调", "em"},        {5, 140, "段落", "§"},       {6, 173, "块引用", "[]"},
        {7, 206, "已编排格式", "PRE"}, {8, 239, "标题1", "h1"},     {9, 272, "标题2", "h2"},
        {10, 305, "标题3", "h3"},      {11, 338, "项目列表", "ul"}, {12, 371, "编号列表", "ol"},
        {13, 404, "列表项", "li"},     {14, 437, "定义列表", "dl"}, {15, 470, "定义术语", "dt"},
        {16, 503, "定义说明", "dd"}};
    // Text-page buttons show a caption and no picture, so their format is empty and their size
    // invalid.
    for (const auto &[number, left, tooltip, caption] : textPage)
        row(number, 1, left, tooltip, caption, "", {});

    const QList<std::tuple<int, int, const char *>> formPage = {
        {29, 9, "表域"},     {30, 41, "按钮"},    {31, 74, "文本框"}, {32, 107, "单选框"},
        {33, 140, "复选框"}, {34, 173, "下拉框"}, {35, 206, "分组框"}};
    // Every form button has the same caption and a 32 × 32 BMP24 picture.
    for (const auto &[number, left, tooltip] : formPage)
        row(number, 2, left, tooltip, "超级按钮", "BMP24", {32, 32});

    const QList<std::tuple<int, int, QSize>> specialPage = {
        {17, 9, {26, 25}},   {23, 41, {26, 25}},  {39, 73, {30, 28}},
        {40, 105, {26, 25}}, {41, 137, {26, 25}}, {42, 169, {26, 25}},
        {43, 201, {30, 28}}, {44, 233, {26, 25}}, {45, 265, {26, 25}}};
    // Special-character buttons have neither tooltip nor caption, only a picture.
    for (const auto &[number, left, size] : specialPage)
        row(number, 3, left, "", "", "BMP24", size);

    row(36, 4, 9, "flash", "", "GIF89a", {23, 22});
    row(37, 4, 42, "mp", "", "GIF89a", {23, 22}, true);
    row(38, 4, 75, "背景音乐", "", "GIF89a", {16, 16}, true);
}

// Checks each button's placement, size, tooltip, caption and corner colour. For a button with a
// picture it then finds the resource file its icon shows and checks that file's header and its @2x
// partner.
void TestSnippets::buttonFace()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(int, left);
    QFETCH(QString, tooltip);
    QFETCH(QString, caption);
    QFETCH(QString, pictureFormat);
    QFETCH(QSize, pictureSize);
    QFETCH(bool, transparent);

    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTabWidget &tabs = *window.toolbarTabs();
    auto *snippetButton = tabs.findChild<QToolButton *>(button);
    QVERIFY(snippetButton);
    QCOMPARE(snippetButton->parentWidget(), tabs.widget(page));
    tabs.setCurrentIndex(page);
    QVERIFY(snippetButton->isVisible());

    // Positions count from the strip's top-left corner, header row included.
    QCOMPARE(snippetButton->mapTo(&tabs, QPoint(0, 0)), QPoint(left, 27));
    QCOMPARE(snippetButton->size(), QSize(32, 32));
    QCOMPARE(snippetButton->toolTip(), tooltip);
    QCOMPARE(snippetButton->text(), caption);
    // grab() renders the button itself, so the corner pixel depends only on the button's own
    // painting.
    QCOMPARE(snippetButton->grab().toImage().pixelColor(0, 0), QColor(212, 208, 200));

    // Caption-only buttons return early, once they are shown to have no icon and to show text
    // only.
    if (pictureFormat.isEmpty()) {
        QVERIFY(snippetButton->icon().isNull());
        QCOMPARE(snippetButton->toolButtonStyle(), Qt::ToolButtonTextOnly);
        return;
    }
    // The icon must offer exactly the picture's size and twice that size, in this order.
    QCOMPARE(snippetButton->icon().availableSizes(), (QList<QSize>{pictureSize, pictureSize * 2}));
    QCOMPARE(snippetButton->iconSize(), pictureSize);
    // Lists every file in the :/toolbar resource folder so the shown pixmap can be matched to one
    // of them.
    const QStringList pictures = QDir(QStringLiteral(":/toolbar")).entryList();
    std::optional<PictureFacts> facts;
    QString shownPath;
    const QImage shown = snippetButton->icon()
                             .pixmap(pictureSize)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QString &file : pictures) {
        const QString path = QStringLiteral(":/toolbar/") + file;
        // Both images are converted to one pixel format first, because QImage equality also
        // compares formats. If several files match, the last one in the listing wins.
        if (QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied) == shown) {
            facts = readPicture(path);
            shownPath = path;
        }
    }
    QVERIFY2(facts, "the button shows none of the toolbar pictures");
    QCOMPARE(facts->format, pictureFormat.toLatin1());
    QCOMPARE(facts->size, pictureSize);
    // frames must be 1, so an animated GIF is refused.
    QCOMPARE(facts->frames, 1);
    QCOMPARE(facts->transparent, transparent);

    // A screen scaled by two shows the same picture drawn at twice the size, not blurred.
    const QImage sharp = snippetButton->icon().pixmap(pictureSize, 2.0).toImage();
    QCOMPARE(sharp.size(), pictureSize * 2);
    const qsizetype dot = shownPath.lastIndexOf(u'.');
    const QString twice = shownPath.left(dot) + QStringLiteral("@2x") + shownPath.mid(dot);
    QCOMPARE(sharp.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             QImage(twice).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestSnippets::captionFonts_data()
{
    // Caption fonts of the text-page buttons: face name, pixel size and italic, with bold checked
    // for all of them.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("italic");

    const QList<std::tuple<int, const char *, int, bool>> fonts = {
        {1, "楷体_GB2312", 20, false}, {2, "楷体_GB2312", 20, true},  {3, "楷体_GB2312", 20, false},
        {4, "楷体_GB2312", 19, false}, {5, "楷体_GB2312", 19, false}, {6, "楷体_GB2312", 19, false},
        {7, "楷体_GB2312", 16, false}, {8, "宋体", 16, false},        {9, "宋体", 16, false},
        {10, "宋体", 16, false},       {11, "宋体", 16, false},       {12, "宋体", 16, false},
        {13, "宋体", 16, false},       {14, "宋体", 16, false},       {15, "宋体", 16, false},
        {16, "宋体", 16, false}};
    for (const auto &[number, face, pixels, italic] : fonts) {
        const QString name = QStringLiteral("超级按钮%1").arg(number);
        QTest::newRow(qPrintable(name)) << name << QString::fromUtf8(face) << pixels << italic;
    }
}

void TestSnippets::captionFonts()
{
    QFETCH(QString, button);
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, italic);

    EditorWindow window;
    const auto *textButton = window.toolbarTabs()->findChild<QToolButton *>(button);
    QVERIFY(textButton);
    // The window is never shown; the font is read straight from the button widget.
    const QFont font = textButton->font();
    QCOMPARE(font.family(), face);
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.weight(), QFont::Bold);
    QCOMPARE(font.italic(), italic);
    // Whatever face stands in for the named one, the caption stays within the border.
    QVERIFY(QFontMetrics(font).horizontalAdvance(textButton->text()) <= 30);
}

void TestSnippets::picturesAreDistinct()
{
    // Collects each pictured button's icon at its own icon size and sets buttons 24 and 36 aside.
    // Those two must be equal, and every picture, that shared one counted once, must differ from
    // all the others.
    EditorWindow window;
    QList<QImage> pictures;
    QImage flashOnFirstPage;
    QImage flashOnLastPage;
    for (QToolButton *button : window.toolbarTabs()->findChildren<QToolButton *>()) {
        if (button->icon().isNull())
            continue;
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        if (button->objectName() == QStringLiteral("超级按钮24"))
            flashOnFirstPage = picture;
        else if (button->objectName() == QStringLiteral("超级按钮36"))
            flashOnLastPage = picture;
        else
            pictures << picture;
    }
    // The two flash buttons share one picture; every other button has its own.
    QVERIFY(!flashOnFirstPage.isNull());
    QCOMPARE(flashOnFirstPage, flashOnLastPage);
    pictures << flashOnFirstPage;
    // Compares each pair once; a failure message names the two list indices.
    for (qsizetype i = 0; i < pictures.size(); ++i)
        for (qsizetype j = i + 1; j < pictures.size(); ++j)
            QVERIFY2(pictures[i] != pictures[j],
                     qPrintable(QStringLiteral("%1 = %2").arg(i).arg(j)));
}

void TestSnippets::pageSwitchLeavesEditor()
{
    // Clicking through the pages must leave the editor's text, selection and modified state
    // untouched.
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor &editor = *window.editor();
    prepareSelection(editor);
    // Marks the current text as saved, so isModified reports only changes caused by the tab
    // clicks.
    editor.SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);

    QTabBar *bar = window.toolbarTabs()->tabBar();
    // Visits every page, returns to the first and then jumps to the last again, so both first
    // visits and a revisit are checked.
    for (int page : {1, 2, 3, 4, 0, 4}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QCOMPARE(window.toolbarTabs()->currentIndex(), page);
        QCOMPARE(editor.text(), QStringLiteral("<p>WORD</p>\r\nnext"));
        QCOMPARE(editor.selectedText(), QStringLiteral("WORD"));
        QVERIFY(!editor.isModified());
    }
}

QTEST_MAIN(TestSnippets)
#include "tst_snippets.moc"
