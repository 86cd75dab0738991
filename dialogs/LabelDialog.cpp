#include "dialogs/LabelDialog.h"

#include <QGroupBox>
#include <QLineEdit>

QStringList composeLabel(const QString &text)
{
    return {QStringLiteral("<label>") + text + QStringLiteral("</label>")};
}

LabelDialog::LabelDialog(SourceEditor &editor)
    : ElementDialog("LabelDialog", "标签", {344, 134}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {2, 0, 334, 72});
    addLabel(box, "标签1", "标签：", {22, 24, 40, 32});
    m_text = addLineEdit(box, "编辑框1", {63, 30, 248, 20});
    addOkButton("超级按钮1", {214, 79, 50, 25});
    addCancelButton("超级按钮2", {273, 77, 50, 25});
}

QStringList LabelDialog::compose() const
{
    return composeLabel(m_text->text());
}
