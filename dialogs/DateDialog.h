#pragma once

#include "dialogs/ElementDialog.h"

class QComboBox;
class QListWidget;

// The weekday text, one blank and the date text, as one piece. Both are fixed samples picked
// from the dialog's lists, never read from the clock.
QStringList composeDate(const QString &weekday, const QString &date);

// "日期": a weekday and a date picked from sample lists.
class DateDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit DateDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QComboBox *m_weekday = nullptr;
    QListWidget *m_dates = nullptr;
};
