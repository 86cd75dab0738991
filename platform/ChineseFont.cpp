/*
 * Checks Qt's font database for a family that draws Simplified Chinese and, only when there is
 * none, shows a warning written in both Chinese and English over the given parent.
 */
#include "platform/ChineseFont.h"

#include <QFontDatabase>
#include <QMessageBox>

namespace {
constexpr const char *kTitle = "缺少中文字体 / No Chinese font";
constexpr const char *kText =
    "没有找到可以显示中文的字体，界面上的文字会显示为方框。\n"
    "请安装软件包 fonts-wqy-microhei 或 fonts-noto-cjk，然后重新启动本程序。\n\n"
    "No installed font can draw Chinese, so the captions of this program show as boxes.\n"
    "Install the package fonts-wqy-microhei or fonts-noto-cjk, then start the program again.";
} // namespace

bool chineseFontInstalled()
{
    // Any one family listed for the Simplified Chinese writing system counts; an empty list means
    // false.
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

bool warnWhenNoChineseFont(QWidget *parent)
{
    if (chineseFontInstalled())
        return false;
    QMessageBox::warning(parent, QString::fromUtf8(kTitle), QString::fromUtf8(kText));
    return true;
}
