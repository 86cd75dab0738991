#pragma once

#include "dialogs/ElementDialog.h"

#include <QPointer>

class AddOptionWindow;
class QCheckBox;
class QLineEdit;
class QListWidget;

// "下拉框": the opening tag, one option line per row of options, then "</select>". Row i of
// values is option i's value; a missing value is empty and extra values are unused.
QStringList composeDropDown(const QString &name, bool multiple, const QStringList &options,
                            const QStringList &values);

class DropDownDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit DropDownDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    void openAddOptionWindow();
    void deleteSelectedRows();

    QLineEdit *m_name;
    QListWidget *m_options;
    QListWidget *m_values;
    QCheckBox *m_multiple;
    QPointer<AddOptionWindow> m_addOptionWindow;
};
