#pragma once

#include <QObject>

#include <deque>
#include <functional>

class SourceEditor;

// Keeps the window's commands from running inside one another. Opening, saving and replacing
// every match run the window's events while they work, and a command's dialogs run them too,
// so a drop, a key, a queued call or a timer can arrive meanwhile: such a command waits here
// and runs once nothing else runs, in the order the commands came.
class CommandHold : public QObject
{
    Q_OBJECT

public:
    explicit CommandHold(SourceEditor &editor, QObject *parent = nullptr);

    // True while a command runs through run() or the editor is busy with one that runs
    // elsewhere (replacing every match from the find window).
    bool isOccupied() const;

    // Runs the command now when nothing else runs, then the ones held meanwhile; else holds it
    // and says so through commandHeld().
    void run(std::function<void()> command);

    // Runs the commands held, one after another, while nothing else runs.
    void release();
    // Forgets the commands held: the window they were meant for has closed.
    void clear();

    // Counts as a running command while it lives, for work that has to settle before held
    // commands run (the close handler); release() afterwards lets them go.
    class Running
    {
    public:
        explicit Running(CommandHold &hold);
        ~Running();
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

    private:
        CommandHold &m_hold;
    };

Q_SIGNALS:
    void commandHeld();

private:
    void runNow(const std::function<void()> &command);

    SourceEditor &m_editor;
    std::deque<std::function<void()>> m_held;
    int m_running = 0;
};
