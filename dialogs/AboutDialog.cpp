#include "dialogs/AboutDialog.h"

#include <QGroupBox>
#include <QPushButton>

namespace {
constexpr auto kDescription =
    "Tivelle网页编辑器可以建立普通网页和ASP网页。内容设有html标签，asp等标签，还有css编辑，"
    "vb,java等常用插件的直接调用和自己设计，而且还可以把自己找到的网页特效收集在本软件，"
    "方便调用，让你在网页编辑时得心应手。";
}

AboutDialog::AboutDialog() : DesignedDialog("AboutDialog", "关于", {380, 272})
{
    addLabel(this, "标签1", "软件名称：Tivelle网页编辑器", {24, 8, 232, 32});
    addLabel(this, "标签2", "软件版本：1.0", {24, 40, 248, 32});
    addLabel(this, "标签3", "软件汉化：Tivelle", {24, 72, 248, 32});
    connect(addButton(this, "超级按钮1", "确定", {288, 24, 72, 32}), &QPushButton::clicked, this,
            &QDialog::accept);
    QGroupBox *box = addGroupBox("分组框1", {16, 112, 344, 120});
    box->setTitle(QString::fromUtf8("功能介绍："));
    addLabel(box, "标签4", kDescription, {14, 27, 320, 66});
}
