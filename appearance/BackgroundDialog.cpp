#include "appearance/BackgroundDialog.h"

#include "editor/SourceEditor.h"
#include "platform/ColorPicker.h"

#include <QGroupBox>
#include <QPushButton>

BackgroundDialog::BackgroundDialog(SourceEditor &editor)
    : DesignedDialog("BackgroundDialog", "背景设置", {321, 191}), m_editor(editor)
{
    QGroupBox *box = addGroupBox("分组框1", {3, -2, 309, 130});
    addLabel(box, "标签1", "编辑区背景设置：", {21, 42, 96, 56});
    m_picker = new ColorPicker(box);
    m_picker->setObjectName(QStringLiteral("颜色选择器1"));
    m_picker->setGeometry(125, 54, 128, 32);
    connect(addButton(this, "超级按钮1", "确定", {190, 133, 50, 25}), &QPushButton::clicked, this,
            &BackgroundDialog::applyColor);
    addCancelButton("超级按钮2", {256, 135, 50, 25});
}

void BackgroundDialog::applyColor()
{
    m_editor.setEditorBackground(m_picker->color());
}
