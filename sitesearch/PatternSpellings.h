#pragma once

#include "search/SearchEngine.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A plain pattern whose case does not matter, spelled in every encoding a file may be in: a file
// whose bytes hold none of the spellings holds no match, whatever encoding the codec finds, and
// need not be decoded. The codec maps each character to exactly its bytes and back, stray-byte
// marks included, so the text's match is the bytes' match. Bytes with a NUL are always decoded:
// only the codec tells a binary file from UTF-16.
class PatternSpellings
{
public:
    PatternSpellings() = default;
    explicit PatternSpellings(const SearchOptions &options);

    // True only when no decoding of bytes can hold a match.
    bool cannotMatch(QByteArrayView bytes) const;

private:
    std::vector<QByteArray> m_spellings; // empty: every file is decoded
};
