#include "dialogs/CaptionDialog.h"

#include <QGroupBox>
#include <QLineEdit>

QStringList composeCaption(const QString &text)
{
    return {QStringLiteral("<caption>\"") + text + QStringLiteral("\"</caption>")};
}

CaptionDialog::CaptionDialog(SourceEditor &editor)
    : ElementDialog("CaptionDialog", "标题", {380, 141}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {3, -2, 366, 82});
    addLabel(box, "标签1", "标题：", {13, 26, 40, 24});
    m_text = addLineEdit(box, "编辑框1", {59, 27, 272, 20});
    addOkButton("超级按钮1", {246, 86, 50, 25});
    addCancelButton("超级按钮2", {305, 86, 50, 25});
}

QStringList CaptionDialog::compose() const
{
    return composeCaption(m_text->text());
}
