#include "dialogs/FlashDialog.h"

#include <QLineEdit>

namespace {
// The filter alternates a label and a pattern, separated by '|'.
constexpr auto kFilter = "flash文件|*swf|所有文件|*.*";

constexpr auto kSampleLink = "http://www.macromedia.com/";
constexpr auto kCabinet =
    "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=7,0,0,0";
constexpr auto kPluginPage =
    "http://www.macromedia.com/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash";

constexpr auto kSettingsHead =
    "flashlet={imageLinkTarget:'_blank',captionFont:'Verdana',titleFont:'Verdana',"
    "showControls:true,frameShow:false,slideDelay:5,captionSize:10,captionColor:#333333,"
    "titleSize:10,transitionsType:'Random',titleColor:#333333,slideAutoPlay:false,"
    "imageURLs:['img1.jpg','img2.jpg','img3.jpg'],slideLoop:false,frameThickness:2,"
    "imageLinks:['";
constexpr auto kSettingsSeparator = "','";
constexpr auto kSettingsTail = "'],frameColor:#333333,bgColor:#FFFFFF,imageCaptions:[]}";

constexpr auto kObjectStart =
    "<object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" codebase=\"";
constexpr auto kObjectSize = "\" width=\"400\" height=\"325\">\r\n";
constexpr auto kComponentParam = "<param name=\"flash_component\" value=\"ImageViewer.swc\">\r\n";
constexpr auto kMovieParam = "<param name=\"movie\" value=\"file:///";
constexpr auto kParamEnd = "\">\r\n";
constexpr auto kQualityParam = "<param name=\"quality\" value=\"high\">\r\n";
constexpr auto kSettingsParam = "<param name=\"FlashVars\" value=\"";
constexpr auto kEmbedStart = "<embed src=\"file:///";
constexpr auto kEmbedSettings = "\" quality=\"high\" flashvars=\"";
constexpr auto kEmbedPluginPage = "\" pluginspage=\"";
constexpr auto kEmbedEnd = "\" type=\"application/x-shockwave-flash\" width=\"400\" "
                           "height=\"325\"></embed>\r\n";
constexpr auto kObjectEnd = "</object>";

// Converts one of the UTF-8 literals above to QString.
QString text(const char *literal)
{
    return QString::fromUtf8(literal);
}
using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {Label, "标签1", "flash:", {24, 16, 48, 32}},
    {LineEdit, "编辑框1", "", {80, 23, 216, 20}},
    {Button, "超级按钮1", "...", {312, 16, 32, 32}},
    {OkButton, "超级按钮2", "确定", {240, 56, 56, 32}},
    {CancelButton, "超级按钮3", "取消", {312, 56, 48, 32}},
};

} // namespace

// Head, link, separator, link, separator, link, tail: the three links land in one list, as
// 'L','L','L'.
QString flashSettingsText()
{
    return text(kSettingsHead) + text(kSampleLink) + text(kSettingsSeparator) + text(kSampleLink) +
           text(kSettingsSeparator) + text(kSampleLink) + text(kSettingsTail);
}

QStringList composeFlash(const QString &path)
{
    const QString settings = flashSettingsText();
    return {
        text(kObjectStart) + text(kCabinet) + text(kObjectSize),
        text(kComponentParam),
        text(kMovieParam) + path + text(kParamEnd),
        text(kQualityParam),
        text(kSettingsParam) + settings + text(kParamEnd),
        text(kEmbedStart) + path + text(kEmbedSettings) + settings + text(kEmbedPluginPage) +
            text(kPluginPage) + text(kEmbedEnd),
        text(kObjectEnd),
    };
}

FlashDialog::FlashDialog(SourceEditor &editor)
    : ElementDialog("FlashDialog", "flash元素", {382, 118}, editor),
      m_fileDialog(QString::fromUtf8(kFilter))
{
    buildControls(kDesign);
    m_path = control<QLineEdit>("编辑框1");
    browseWith("超级按钮1", m_fileDialog, m_path);
}

QStringList FlashDialog::compose() const
{
    return composeFlash(m_path->text());
}
