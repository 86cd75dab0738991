#pragma once

// The skin kit's block reader, compiled both into the skinkit module and into the program
// (the in-process fallback), so both apply a block the same way.
//
// A block: the 4 bytes ".SHE", a version byte (1), then UTF-8 text: a first line
// "crc32=XXXXXXXX" (CRC-32 of every byte after that line), `key=value` lines, an empty
// line, and a Qt style sheet.

#include <QColor>
#include <QPalette>
#include <QString>

namespace SkinKit {

// Results of SkinH_AttachRes and of applyBlock: 0 for success, a negative code otherwise.
enum Result : int {
    Ok = 0,
    NoApplication = -1,      // no QApplication in this process
    WrongThread = -2,        // not called on the application's thread
    NoData = -3,             // null data or a size too small (or too large) for a block
    NotASkin = -4,           // does not begin with ".SHE"
    UnsupportedVersion = -5, // a version byte other than 1
    Damaged = -6,            // checksum, encoding or structure does not hold
    BadHeader = -7,          // a required key is missing or a colour is not #rrggbb
};

struct Skin
{
    QString name;
    QString family;
    QPalette palette;
    QColor margin; // the source editor's line-number margin
    QColor marginText;
    QColor tagPair;        // the mark of a tag and its partner on the editor's page
    QColor tagUnpartnered; // the mark of a tag without one
    QString styleSheet;
};

inline constexpr int kVersion = 1;
inline constexpr int kMaxBlockSize = 1 << 20;

// Parses a block without touching the application.
Result parseBlock(const unsigned char *data, int size, Skin *skin);

// Parses a block and, only when it is valid, makes it the look of the running QApplication:
// palette, style sheet and the editor margins, for every window present and to come.
// Applying the block already in force again costs little.
Result applyBlock(const unsigned char *data, int size);

// CRC-32 (the zlib polynomial), as the generator writes it.
quint32 crc32(const unsigned char *data, qsizetype size);

} // namespace SkinKit
