/*
 * Builds the "图片设置" dialog and turns its seven fields into an image followed by a one-area image
 * map. Every field is copied as typed; no size or border value is checked. The browse button uses
 * the file dialog handed to the constructor rather than one held as a member.
 */
#include "dialogs/ImageDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <array>

namespace {

// The usemap value and the map name are written without quotes.
constexpr const char *kImage = "<img src=\"%1\" width=\"%2\" height=\"%3\" align=\"%4\" "
                               "border=\"%5\" alt=\"%6\" usemap=#%7>\r\n";
constexpr const char *kMapStart = "<map name=%1>\r\n";
// Every map gets this one fixed 16 by 16 rectangle at the top left, linking to "#".
constexpr const char *kMapArea = "<area shape=\"rect\" coords=\"0,0,16,16\" href=\"#\">\r\n";
constexpr const char *kMapEnd = "</map>";

constexpr std::array<const char *, 3> kAlignments{"top", "middle", "bottom"};

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {3, -2, 368, 168}},
    {Label, "标签1", "图片位置：", {13, 18, 64, 24}, "分组框1"},
    {LineEdit, "编辑框1", "", {77, 20, 232, 20}, "分组框1"},
    {Button, "超级按钮1", "...", {317, 26, 32, 16}, "分组框1"},
    {Label, "标签2", "宽度：", {15, 51, 40, 24}, "分组框1"},
    {LineEdit, "编辑框2", "", {59, 53, 103, 20}, "分组框1"},
    {Label, "标签3", "高度：", {187, 52, 40, 24}, "分组框1"},
    {LineEdit, "编辑框3", "", {237, 53, 106, 20}, "分组框1"},
    {Label, "标签4", "文本环绕：", {13, 83, 56, 24}, "分组框1"},
    {ComboBox, "组合框1", "", {79, 84, 96, 20}, "分组框1", kAlignments},
    {Label, "标签6", "边框：", {186, 85, 35, 24}, "分组框1"},
    {LineEdit, "编辑框4", "", {236, 85, 106, 20}, "分组框1"},
    {Label, "标签5", "ALT：", {19, 117, 40, 24}, "分组框1"},
    {LineEdit, "编辑框5", "", {56, 119, 104, 20}, "分组框1"},
    {Label, "标签7", "地图名称：", {173, 114, 64, 32}, "分组框1"},
    {LineEdit, "编辑框6", "", {237, 122, 106, 20}, "分组框1"},
    {OkButton, "超级按钮2", "确定", {232, 171, 50, 25}},
    {CancelButton, "超级按钮3", "取消", {304, 173, 50, 25}},
};

} // namespace

// The map name fills both usemap and the map's name: with m1 the img line ends in usemap=#m1> and
// the second piece is <map name=m1>. Only the last piece, "</map>", has no CR LF.
QStringList composeImage(const ImageFields &fields)
{
    return {QString::fromUtf8(kImage).arg(fields.location, fields.width, fields.height,
                                          fields.align, fields.border, fields.alt, fields.mapName),
            QString::fromUtf8(kMapStart).arg(fields.mapName), QString::fromUtf8(kMapArea),
            QString::fromUtf8(kMapEnd)};
}

// The file dialog comes from the caller and is only passed on to browseWith; this class keeps no
// reference to it.
ImageDialog::ImageDialog(SourceEditor &editor, FileDialog &sharedFileDialog)
    : ElementDialog("ImageDialog", "图片设置", {380, 230}, editor)
{
    buildControls(kDesign);
    m_location = control<QLineEdit>("编辑框1");
    m_width = control<QLineEdit>("编辑框2");
    m_height = control<QLineEdit>("编辑框3");
    m_align = control<QComboBox>("组合框1");
    m_border = control<QLineEdit>("编辑框4");
    m_alt = control<QLineEdit>("编辑框5");
    m_mapName = control<QLineEdit>("编辑框6");
    browseWith("超级按钮1", sharedFileDialog, m_location);
    // No window-created step here: the alignment opens with no item and an empty text.
    m_align->setCurrentIndex(-1);
}

// An alignment left unchosen reaches composeImage as an empty current text, giving align="" in the
// img line.
QStringList ImageDialog::compose() const
{
    return composeImage({m_location->text(), m_width->text(), m_height->text(),
                         m_align->currentText(), m_border->text(), m_alt->text(),
                         m_mapName->text()});
}
