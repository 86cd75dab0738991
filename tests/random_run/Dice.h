#pragma once

#include <QRandomGenerator>

#include <iterator>

// The one source of choices of a run: the same seed makes the same choices in the same order.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_generator(seed) {}

    // A number in [0, count).
    int below(int count)
    {
        const int value = count <= 1 ? 0 : static_cast<int>(m_generator.bounded(count));
        ++m_choices;
        m_digest = (m_digest ^ static_cast<quint64>(value) ^ static_cast<quint64>(count) << 32) *
                   0x100000001B3ULL;
        return value;
    }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename List> auto &pick(List &list)
    {
        return *std::next(std::begin(list), below(static_cast<int>(std::size(list))));
    }

    // How many choices were made and a digest of them: two runs of one seed that print the
    // same pair made the same choices.
    quint64 choices() const { return m_choices; }
    quint64 digest() const { return m_digest; }

private:
    QRandomGenerator m_generator;
    quint64 m_choices = 0;
    quint64 m_digest = 0xCBF29CE484222325ULL;
};
