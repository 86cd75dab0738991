/*
 * Raises the maximum length of every QLineEdit found under a widget to the largest int.
 */
#include "platform/FieldLength.h"

#include <QLineEdit>
#include <QWidget>

#include <limits>

void allowAnyLength(QWidget &root)
{
    for (QLineEdit *field : root.findChildren<QLineEdit *>())
        field->setMaxLength(std::numeric_limits<int>::max());
}
