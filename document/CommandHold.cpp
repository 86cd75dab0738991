/*
 * Runs commands one at a time. run() either executes a command inside a Running scope or queues
 * it. release() drains the queue in arrival order while neither a command nor the editor is busy,
 * both after each direct run and on the editor's queued idle signal.
 */
#include "document/CommandHold.h"

#include "editor/SourceEditor.h"

CommandHold::CommandHold(SourceEditor &editor, QObject *parent) : QObject(parent), m_editor(editor)
{
    // Queued: the scope that ends is still inside the command that holds it.
    connect(&m_editor, &SourceEditor::idle, this, &CommandHold::release, Qt::QueuedConnection);
}

bool CommandHold::isOccupied() const
{
    return m_running > 0 || m_editor.isBusy();
}

void CommandHold::run(std::function<void()> command)
{
    if (isOccupied()) {
        m_held.push_back(std::move(command));
        Q_EMIT commandHeld();
        return;
    }
    runNow(command);
    // Commands held while this one ran are run here, once its Running scope has ended.
    release();
}

void CommandHold::release()
{
    while (!isOccupied() && !m_held.empty()) {
        const std::function<void()> command = std::move(m_held.front());
        m_held.pop_front();
        runNow(command);
    }
}

void CommandHold::clear()
{
    m_held.clear();
}

void CommandHold::runNow(const std::function<void()> &command)
{
    const Running running(*this);
    command();
}

CommandHold::Running::Running(CommandHold &hold) : m_hold(hold)
{
    ++m_hold.m_running;
}

CommandHold::Running::~Running()
{
    --m_hold.m_running;
}
