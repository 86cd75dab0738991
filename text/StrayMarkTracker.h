#pragma once

#include <QtGlobal>

#include <functional>

// Where the first stray-byte mark of the text stands, kept from the editor's change
// notifications: a change after the mark leaves it alone, one before it moves it, and only a
// change that touches it sends the next question to the text, read from the change onwards.
class StrayMarkTracker
{
public:
    // Position of the first mark at or after `from`, or -1.
    using Finder = std::function<qsizetype(qsizetype from)>;

    // The text was replaced without notifications.
    void reset();
    // markAt: where the first mark inside the inserted text stands, or -1.
    void inserted(qsizetype position, qsizetype length, qsizetype markAt);
    void deleted(qsizetype position, qsizetype length);

    // Position of the first mark, or -1.
    qsizetype first(const Finder &find);

private:
    void forget(qsizetype from);

    bool m_known = false;
    qsizetype m_first = -1;
    qsizetype m_scanFrom = 0; // no mark stands before it
};
