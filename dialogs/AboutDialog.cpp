/*
 * Builds the fixed About window from one design table; nothing is read back from it.
 */
#include "dialogs/AboutDialog.h"

namespace {

using enum ControlKind;

constexpr auto kDescription =
    "Tivelle网页编辑器可以建立普通网页和ASP网页。内容设有html标签，asp等标签，还有css编辑，"
    "vb,java等常用插件的直接调用和自己设计，而且还可以把自己找到的网页特效收集在本软件，"
    "方便调用，让你在网页编辑时得心应手。";

// The last row names 分组框1 in its final field, so the description label sits inside the group box.
constexpr ControlRow kDesign[] = {
    {Label, "标签1", "软件名称：Tivelle网页编辑器", {24, 8, 232, 32}},
    {Label, "标签2", "软件版本：1.0", {24, 40, 248, 32}},
    {Label, "标签3", "软件汉化：Tivelle", {24, 72, 248, 32}},
    {OkButton, "超级按钮1", "确定", {288, 24, 72, 32}},
    {GroupBox, "分组框1", "功能介绍：", {16, 112, 344, 120}},
    {Label, "标签4", kDescription, {14, 27, 320, 66}, "分组框1"},
};

} // namespace

AboutDialog::AboutDialog() : DesignedDialog("AboutDialog", "关于", {380, 272})
{
    buildControls(kDesign);
}
