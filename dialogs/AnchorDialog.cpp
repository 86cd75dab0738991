#include "dialogs/AnchorDialog.h"

#include <QGroupBox>
#include <QLineEdit>

namespace {

constexpr const char *kAnchor = "<a name=\"%1\"></a>";

} // namespace

QStringList composeAnchor(const QString &name)
{
    return {QString::fromUtf8(kAnchor).arg(name)};
}

AnchorDialog::AnchorDialog(SourceEditor &editor)
    : ElementDialog("AnchorDialog", "命名标记", {380, 107}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {2, -1, 368, 48});
    addLabel(box, "标签1", "标记：", {14, 17, 40, 24});
    m_name = addLineEdit(box, "编辑框1", {54, 17, 296, 20});

    addOkButton("超级按钮1", {232, 54, 50, 25});
    addCancelButton("超级按钮2", {303, 55, 50, 25});
}

QStringList AnchorDialog::compose() const
{
    return composeAnchor(m_name->text());
}
