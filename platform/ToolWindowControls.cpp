/*
 * Builds the check boxes and buttons of tool windows from tables of UTF-8 names and captions,
 * returning them in table order so callers can pick them by index.
 */
#include "platform/ToolWindowControls.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

std::vector<QCheckBox *> createCheckBoxes(std::span<const CheckBoxDesign> rows)
{
    std::vector<QCheckBox *> boxes;
    for (const CheckBoxDesign &row : rows) {
        // Created without a parent; the caller puts each one into a layout.
        auto *box = new QCheckBox(QString::fromUtf8(row.caption));
        box->setObjectName(QString::fromUtf8(row.name));
        box->setChecked(row.checked);
        boxes.push_back(box);
    }
    return boxes;
}

std::vector<QPushButton *> createButtonColumn(std::span<const ButtonDesign> rows,
                                              QVBoxLayout &column)
{
    std::vector<QPushButton *> buttons;
    for (const ButtonDesign &row : rows) {
        auto *button = new QPushButton(QString::fromUtf8(row.caption));
        button->setObjectName(QString::fromUtf8(row.name));
        // Without autoDefault, a focused button does not take Enter, so the dialog's one default
        // button does.
        button->setAutoDefault(false);
        column.addWidget(button);
        buttons.push_back(button);
    }
    column.addStretch();
    return buttons;
}
