#include "platform/DialogKeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr const char *kOkCaption = "确定";

bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget);
}

// Watches one dialog: key presses its children left to it, and its showing.
class DialogKeys : public QObject
{
public:
    explicit DialogKeys(QDialog &dialog) : QObject(&dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_dialog)
            return false;
        if (event->type() == QEvent::KeyPress)
            return onKeyPress(*static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::Show)
            focusFirstField();
        return false;
    }

private:
    // A key reaches the dialog only when the control with the focus left it: a multi-line
    // field keeps Enter for itself.
    bool onKeyPress(const QKeyEvent &event)
    {
        const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
        if (!enter || (event.modifiers() & ~Qt::KeypadModifier))
            return false;
        // Tab pages each carry their own OK: the one on the page in view is pressed.
        const QString ok = QString::fromUtf8(kOkCaption);
        for (QPushButton *button : m_dialog.findChildren<QPushButton *>()) {
            if (button->text() == ok && button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

    void focusFirstField()
    {
        // The focus chain runs in the order the controls were built, which is the design's.
        for (QWidget *widget = m_dialog.nextInFocusChain(); widget != &m_dialog;
             widget = widget->nextInFocusChain()) {
            if (isField(widget) && widget->isVisible() && widget->isEnabled()) {
                widget->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

    QDialog &m_dialog;
};

} // namespace

void installDialogKeys(QDialog &dialog)
{
    dialog.installEventFilter(new DialogKeys(dialog));
}
