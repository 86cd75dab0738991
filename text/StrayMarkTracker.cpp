/*
 * Caches the position of the first stray-byte mark and updates it from insert and delete
 * notifications. When an edit may touch the mark, the cache is dropped, and m_scanFrom keeps the
 * earliest place a rescan must start. The next first() call then asks the Finder only from that
 * place. m_known tells whether m_first is current.
 */
#include "text/StrayMarkTracker.h"

#include "text/Utf8Sequence.h"

#include <algorithm>

namespace {
// Bytes before a change that may join bytes after it into a mark.
constexpr qsizetype kReach = Utf8::kStrayMarkLength - 1;
} // namespace

void StrayMarkTracker::reset()
{
    m_known = false;
    m_first = -1;
    m_scanFrom = 0;
}

void StrayMarkTracker::forget(qsizetype from)
{
    from = std::max<qsizetype>(0, from);
    // Scanning from the earlier of the old mark and the change still finds the mark: a mark at 40
    // with a change at 55 rescans from 40.
    if (m_known)
        m_scanFrom = m_first >= 0 ? std::min(m_first, from) : from;
    else
        m_scanFrom = std::min(m_scanFrom, from);
    m_known = false;
}

void StrayMarkTracker::inserted(qsizetype position, qsizetype length, qsizetype markAt)
{
    if (!m_known) {
        // While unknown, an insertion only pulls the rescan start back to itself.
        m_scanFrom = std::min(m_scanFrom, position);
        return;
    }
    // An insertion at or past the mark's fourth byte leaves the mark where it is.
    if (m_first >= 0 && position >= m_first + Utf8::kStrayMarkLength)
        return;
    if (m_first >= 0 && position > m_first) {
        forget(m_first); // inside the mark
        return;
    }
    if (m_first >= 0)
        m_first += length;
    // A mark inside the inserted text that stands before the shifted known mark becomes the first
    // one.
    if (markAt >= 0 && (m_first < 0 || markAt < m_first))
        m_first = markAt;
}

void StrayMarkTracker::deleted(qsizetype position, qsizetype length)
{
    if (m_known && m_first >= 0 && position >= m_first + Utf8::kStrayMarkLength)
        return;
    if (m_known && m_first >= 0 && position + length <= m_first) {
        m_first -= length;
        return;
    }
    // The rescan starts kReach (three) bytes before the deletion, because those bytes may now join
    // later bytes into a mark.
    forget(position - kReach);
}

qsizetype StrayMarkTracker::first(const Finder &find)
{
    if (!m_known) {
        m_first = find(m_scanFrom);
        m_known = true;
    }
    return m_first;
}
