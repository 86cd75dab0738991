#pragma once

#include <QRandomGenerator>

#include <iterator>

// The one source of choices of a run: the same seed makes the same choices in the same order.
class Dice
{
public:
    explicit Dice(quint32 seed) : m_generator(seed) {}

    // A number in [0, count).
    int below(int count) { return count <= 1 ? 0 : static_cast<int>(m_generator.bounded(count)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename List> auto &pick(List &list)
    {
        return *std::next(std::begin(list), below(static_cast<int>(std::size(list))));
    }

private:
    QRandomGenerator m_generator;
};
