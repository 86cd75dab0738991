/*
 * Builds the toolbar strip's five pages and their snippet buttons from a constexpr table.
 * populateToolbarTabs creates one page per kPageCaptions entry, in the order of the Page enum, so
 * a row's page indexes the list of pages. It then builds each row's button with createButton,
 * places it at the row's left edge and kButtonTop, and connects its click to the run callback with
 * the row's action. Rows with a picture show an icon from the toolbar resource; the other rows
 * show their caption in a font that captionFont narrows until the caption fits the face.
 */
#include "snippets/ToolbarTabs.h"

#include "platform/TabPage.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>

#include <vector>

namespace {

// Only text-only rows set it; the default-constructed value leaves the button's font alone.
struct CaptionFont
{
    const char *face = nullptr; // nullptr: the button keeps its default font
    // In pixels, as passed to setPixelSize.
    int pixelSize = 0;
    bool italic = false;
};

// Italic stays off unless asked for; only the "I" row passes true.
constexpr CaptionFont kai(int pixelSize, bool italic = false)
{
    return {"楷体_GB2312", pixelSize, italic};
}
constexpr CaptionFont song(int pixelSize)
{
    return {"宋体", pixelSize, false};
}

// The enumerator values index both kPageCaptions and the page list in populateToolbarTabs, so
// their order must match the captions.
enum Page { CommonPage, TextPage, FormPage, SpecialCharacterPage, MediaPage };
constexpr const char *kPageCaptions[] = {"常用", "文本", "表单", "特殊字符", "媒体"};

// One snippet button: its page, its left edge in strip coordinates, 超级按钮N, the picture
// under :/toolbar/ (or none), caption, tooltip and what a click does.
struct ButtonRow
{
    Page page;
    // The x position on the page; the y position is kButtonTop for every row.
    int left;
    // Appended to the button's object name.
    int number;
    // nullptr makes a text-only button that shows the caption.
    const char *picture;
    const char *caption;
    const char *tooltip;
    UserAction action;
    CaptionFont font = {};
};

using enum SnippetId;
using enum DialogKind;

// The rows mix SnippetId and DialogKind enumerators, each converting to the action field. On each
// page the left edges step by 32 or 33, so the 32-pixel buttons sit edge to edge or one pixel
// apart.
constexpr ButtonRow kButtons[] = {
    {CommonPage, 9, 18, "link.gif", "", "超连接", Hyperlink},
    {CommonPage, 41, 19, "email.bmp", "", "E-mail", EmailLink},
    {CommonPage, 73, 20, "anchor.bmp", "", "命名标记", Anchor},
    {CommonPage, 105, 21, "table.bmp", "", "表格", Table},
    {CommonPage, 137, 22, "image.bmp", "", "图片", Image},
    {CommonPage, 170, 24, "flash.gif", "", "flash元素", Flash},
    {CommonPage, 202, 25, "script.bmp", "", "脚本", Script},
    {CommonPage, 234, 26, "rule.bmp", "水平线", "水平线", HorizontalRule},
    {CommonPage, 266, 27, "calendar.bmp", "", "日期", Date},
    {CommonPage, 298, 28, "comment.bmp", "", "注解", Comment},

    {TextPage, 9, 1, nullptr, "B", "粗体", Strong, kai(20)},
    {TextPage, 41, 2, nullptr, "I", "斜体", Emphasis, kai(20, true)},
    {TextPage, 74, 3, nullptr, "S", "加强", Strong, kai(20)},
    {TextPage, 107, 4, nullptr, "em", "强调", Emphasis, kai(19)},
    {TextPage, 140, 5, nullptr, "§", "段落", Paragraph, kai(19)},
    {TextPage, 173, 6, nullptr, "[]", "块引用", Blockquote, kai(19)},
    {TextPage, 206, 7, nullptr, "PRE", "已编排格式", Preformatted, kai(16)},
    {TextPage, 239, 8, nullptr, "h1", "标题1", Heading1, song(16)},
    {TextPage, 272, 9, nullptr, "h2", "标题2", Heading2, song(16)},
    {TextPage, 305, 10, nullptr, "h3", "标题3", Heading3, song(16)},
    {TextPage, 338, 11, nullptr, "ul", "项目列表", UnorderedList, song(16)},
    {TextPage, 371, 12, nullptr, "ol", "编号列表", OrderedList, song(16)},
    {TextPage, 404, 13, nullptr, "li", "列表项", ListItem, song(16)},
    {TextPage, 437, 14, nullptr, "dl", "定义列表", DefinitionList, song(16)},
    {TextPage, 470, 15, nullptr, "dt", "定义术语", DefinitionTerm, song(16)},
    {TextPage, 503, 16, nullptr, "dd", "定义说明", DefinitionDescription, song(16)},

    {FormPage, 9, 29, "form.bmp", "超级按钮", "表域", Form},
    {FormPage, 41, 30, "button.bmp", "超级按钮", "按钮", Button},
    {FormPage, 74, 31, "textfield.bmp", "超级按钮", "文本框", TextField},
    {FormPage, 107, 32, "radio.bmp", "超级按钮", "单选框", RadioButton},
    {FormPage, 140, 33, "checkbox.bmp", "超级按钮", "复选框", CheckBox},
    {FormPage, 173, 34, "dropdown.bmp", "超级按钮", "下拉框", DropDown},
    {FormPage, 206, 35, "groupbox.bmp", "超级按钮", "分组框", Label},

    {SpecialCharacterPage, 9, 17, "trademark.bmp", "", "", Trademark},
    {SpecialCharacterPage, 41, 23, "registered.bmp", "", "", Registered},
    {SpecialCharacterPage, 73, 39, "copyright.bmp", "", "", Copyright},
    {SpecialCharacterPage, 105, 40, "pilcrow.bmp", "", "", Pilcrow},
    {SpecialCharacterPage, 137, 41, "pound.bmp", "", "", Pound},
    {SpecialCharacterPage, 169, 42, "cent.bmp", "", "", Cent},
    {SpecialCharacterPage, 201, 43, "yen.bmp", "", "", Yen},
    {SpecialCharacterPage, 233, 44, "section.bmp", "", "", Section},
    {SpecialCharacterPage, 265, 45, "permille.bmp", "", "", PerMille},

    {MediaPage, 9, 36, "flash.gif", "", "flash", Flash},
    {MediaPage, 42, 37, "mediaplayer.gif", "", "mp", Video},
    {MediaPage, 75, 38, "music.gif", "", "背景音乐", BackgroundSound},
};

constexpr int kButtonTop = 27;
constexpr int kButtonSize = 32;
// 30 pixels: the face width left after two one-pixel border lines.
constexpr int kCaptionWidth = kButtonSize - 2; // inside the one-pixel border

// Flat buttons on the button-face grey; hovered they rise, pressed they sink.
constexpr const char *kButtonStyle =
    "QToolButton { background-color: rgb(212, 208, 200); color: black; padding: 0px;"
    " border: 1px solid rgb(212, 208, 200); }"
    "QToolButton:hover { border-color: white rgb(128, 128, 128) rgb(128, 128, 128) white; }"
    "QToolButton:pressed { border-color: rgb(128, 128, 128) white white rgb(128, 128, 128); }";

// Worked example: if "PRE" measured 36 pixels at the requested size, overflow would be 6, and each
// of its 3 letters would get -2 absolute spacing, taking the width back to about 30.
QFont captionFont(const CaptionFont &spec, const QString &caption)
{
    QFont font(QString::fromUtf8(spec.face));
    font.setPixelSize(spec.pixelSize);
    font.setWeight(QFont::Bold);
    font.setItalic(spec.italic);
    // A face that is not installed falls back to a wider one; the letters then move closer
    // together so the whole caption stays on the face.
    const int overflow = QFontMetrics(font).horizontalAdvance(caption) - kCaptionWidth;
    // A caption that fits keeps its normal spacing; an empty caption has zero advance, so the
    // division below never sees a size of 0.
    if (overflow > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              -static_cast<qreal>(overflow) / static_cast<qreal>(caption.size()));
    return font;
}

QString atTwiceTheSize(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QToolButton *createButton(const ButtonRow &row, QWidget *page)
{
    // Parented to the page, which therefore owns the button.
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("超级按钮%1").arg(row.number));
    button->resize(kButtonSize, kButtonSize);
    button->setToolTip(QString::fromUtf8(row.tooltip));
    button->setText(QString::fromUtf8(row.caption));
    if (row.picture) {
        // The picture fills the face; a caption would not fit beside it, so the caption
        // stays the button's text without being drawn. A screen scaled by two or more gets
        // the picture drawn at twice the size rather than blurred.
        const QString path = QStringLiteral(":/toolbar/") + QString::fromUtf8(row.picture);
        const QPixmap picture(path);
        QIcon icon(picture);
        // A second pixmap in the same icon, which QIcon can pick instead of the first on a
        // high-density screen.
        icon.addPixmap(QPixmap(atTwiceTheSize(path)));
        button->setIcon(icon);
        // The icon size comes from the one-times picture, so the icon keeps the same logical size
        // at either density.
        button->setIconSize(picture.size());
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    // Measures button->text(), the caption set above; rows with a picture keep the style sheet's
    // font.
    if (row.font.face)
        button->setFont(captionFont(row.font, button->text()));
    return button;
}

} // namespace

void populateToolbarTabs(QTabWidget &tabs, const std::function<void(const UserAction &)> &run)
{
    // Must run before the first picture is loaded from :/toolbar/.
    Q_INIT_RESOURCE(toolbar);
    std::vector<TabPage *> pages;
    for (const char *caption : kPageCaptions) {
        pages.push_back(new TabPage(tabs));
        // Set on the page, so the style applies to the buttons created later as its children.
        pages.back()->setStyleSheet(QString::fromUtf8(kButtonStyle));
        tabs.addTab(pages.back(), QString::fromUtf8(caption));
    }
    for (const ButtonRow &row : kButtons) {
        // Valid because the pages were pushed in kPageCaptions order, which is the Page enum
        // order.
        TabPage *page = pages[row.page];
        // Buttons are designed relative to the strip's top-left corner, its header included.
        QToolButton *button = createButton(row, page);
        page->place(button, QPoint(row.left, kButtonTop));
        // The lambda copies run and the action, so the caller's std::function need not outlive
        // this call. Using the button as context ends the connection when the button is destroyed.
        QObject::connect(button, &QToolButton::clicked, button,
                         [run, action = row.action] { run(action); });
    }
}
