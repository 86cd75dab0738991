/*
 * Builds the background dialog from the design rows and connects OK to applyColor. Each click
 * applies the picker's current colour to the editor given to the constructor, which must outlive
 * the dialog.
 */
#include "appearance/BackgroundDialog.h"

#include "editor/SourceEditor.h"
#include "platform/ColorPicker.h"

#include <QPushButton>

namespace {

using enum ControlKind;

constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {3, -2, 309, 130}},
    {Label, "标签1", "编辑区背景设置：", {21, 42, 96, 56}, "分组框1"},
    {ColorPicker, "颜色选择器1", "", {125, 54, 128, 32}, "分组框1"},
    {Button, "超级按钮1", "确定", {190, 133, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {256, 135, 50, 25}},
};

} // namespace

BackgroundDialog::BackgroundDialog(SourceEditor &editor)
    : DesignedDialog("BackgroundDialog", "背景设置", {321, 191}), m_editor(editor)
{
    buildControls(kDesign);
    // These names must match the object names in kDesign.
    m_picker = control<::ColorPicker>("颜色选择器1");
    connect(control<QPushButton>("超级按钮1"), &QPushButton::clicked, this,
            &BackgroundDialog::applyColor);
}

void BackgroundDialog::applyColor()
{
    m_editor.setEditorBackground(m_picker->color());
}
