#pragma once

#include <span>
#include <vector>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

// A check box of a tool window as its table gives it: objectName, caption, checked at first.
struct CheckBoxDesign
{
    const char *name;
    const char *caption;
    bool checked;
};

// A button of a tool window's button column: objectName and caption.
struct ButtonDesign
{
    const char *name;
    const char *caption;
};

// The check boxes of the rows, in their order.
std::vector<QCheckBox *> createCheckBoxes(std::span<const CheckBoxDesign> rows);

// The buttons of the rows added to column, in their order, with a stretch below them. None
// takes Enter for itself: the window says which one does.
std::vector<QPushButton *> createButtonColumn(std::span<const ButtonDesign> rows,
                                              QVBoxLayout &column);
