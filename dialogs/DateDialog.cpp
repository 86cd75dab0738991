#include "dialogs/DateDialog.h"

#include "dialogs/TextTable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

#include <array>

namespace {

// The last two entries are empty on purpose: they insert the date alone.
constexpr std::array<const char *, 6> kWeekdays{"星期二", "星期二,", "sunday", "sunday,", "", ""};

constexpr std::array<const char *, 9> kDates{"2005-05-31", "05/31/05",       "5/31/05",
                                             "05.31.05",   "05.31.2005",     "05-31-2005",
                                             "2005/05/31", "2005年05月31日", "31/05/05"};

} // namespace

QStringList composeDate(const QString &weekday, const QString &date)
{
    return {weekday + QLatin1Char(' ') + date};
}

DateDialog::DateDialog(SourceEditor &editor)
    : ElementDialog("DateDialog", "日期", {297, 244}, editor)
{
    QGroupBox *box = addGroupBox("分组框1", {2, -2, 286, 178});
    addLabel(box, "标签1", "星期格式：", {14, 26, 64, 23});
    // The builder selects the first entry, "星期二": this dialog's window-created step.
    m_weekday = addComboBox(box, "组合框1", {80, 26, 182, 20}, textList(kWeekdays));
    addLabel(box, "标签2", "日期格式：", {14, 58, 64, 24});
    m_dates = addListBox(box, "列表框1", {78, 58, 184, 112}, textList(kDates));

    addOkButton("超级按钮1", {158, 184, 50, 25});
    addCancelButton("超级按钮2", {224, 184, 50, 25});
}

QStringList DateDialog::compose() const
{
    const QList<QListWidgetItem *> picked = m_dates->selectedItems();
    return composeDate(m_weekday->currentText(),
                       picked.isEmpty() ? QString() : picked.constFirst()->text());
}
