/*
 * Date dialog: a weekday format from a combo box and a date format from a list are joined into one
 * piece of plain text inserted at the caret.
 */
#include "dialogs/DateDialog.h"

#include <QComboBox>
#include <QListWidget>

#include <array>

namespace {

// The last two entries are empty on purpose: they insert the date alone.
constexpr std::array<const char *, 6> kWeekdays{"星期二", "星期二,", "sunday", "sunday,", "", ""};

// Each entry is a fixed sample written out in a different layout.
constexpr std::array<const char *, 9> kDates{"2005-05-31", "05/31/05",       "5/31/05",
                                             "05.31.05",   "05.31.2005",     "05-31-2005",
                                             "2005/05/31", "2005年05月31日", "31/05/05"};

using enum ControlKind;

// The builder selects the first weekday, "星期二": this dialog's window-created step.
constexpr ControlRow kDesign[] = {
    {GroupBox, "分组框1", "", {2, -2, 286, 178}},
    {Label, "标签1", "星期格式：", {14, 26, 64, 23}, "分组框1"},
    {ComboBox, "组合框1", "", {80, 26, 182, 20}, "分组框1", kWeekdays},
    {Label, "标签2", "日期格式：", {14, 58, 64, 24}, "分组框1"},
    {ListBox, "列表框1", "", {78, 58, 184, 112}, "分组框1", kDates},
    {OkButton, "超级按钮1", "确定", {158, 184, 50, 25}},
    {CancelButton, "超级按钮2", "取消", {224, 184, 50, 25}},
};

} // namespace

// Exactly one blank always separates the two parts. "星期二" and "2005-05-31" give "星期二 2005-05-31",
// while an empty weekday leaves a leading blank.
QStringList composeDate(const QString &weekday, const QString &date)
{
    return {weekday + QLatin1Char(' ') + date};
}

DateDialog::DateDialog(SourceEditor &editor)
    : ElementDialog("DateDialog", "日期", {297, 244}, editor)
{
    buildControls(kDesign);
    m_weekday = control<QComboBox>("组合框1");
    m_dates = control<QListWidget>("列表框1");
}

QStringList DateDialog::compose() const
{
    // With no date selected the date part is empty, so the piece becomes the weekday plus a
    // trailing blank. Otherwise the first selected row is used.
    const QList<QListWidgetItem *> picked = m_dates->selectedItems();
    return composeDate(m_weekday->currentText(),
                       picked.isEmpty() ? QString() : picked.constFirst()->text());
}
