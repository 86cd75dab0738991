#pragma once

#include <QByteArray>

// SkinSet: the 33 skin blocks the program carries (resources/skins/NN.she, embedded as
// resources). Only block 5 is ever applied by the program.
namespace SkinSet {

inline constexpr int kCount = 33;

// A copy of block n (1…33); an empty array for any other number.
QByteArray block(int n);

} // namespace SkinSet
