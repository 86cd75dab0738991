/*
 * An application-wide event filter drops user input aimed at any widget outside one window and
 * lets every other event through. It is installed when the object is built and removed when it is
 * destroyed, so the block lasts exactly as long as the object.
 */
#include "search/InputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Mouse moves, hover and drag-and-drop events are not listed, so they still pass.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlock::InputBlock(QWidget *open) : m_open(open)
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlock::~InputBlock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()) || !watched->isWidgetType())
        return false;
    // m_open is a QPointer, so a null window, or one already destroyed, leaves every window
    // blocked.
    if (m_open && static_cast<QWidget *>(watched)->window() == m_open)
        return false;
    // An accepted override keeps the key from reaching a shortcut.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
