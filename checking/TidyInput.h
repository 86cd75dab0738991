#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The editor's UTF-8 text as tidy is to read it, with every character where it was, so tidy's
// lines and columns name places in the editor's text: each stray-byte mark becomes the
// replacement character, and each character of an ASP block becomes a blank (an "x" inside a
// quoted attribute value, where a blank would make an address malformed), line breaks kept.
QByteArray tidyInput(QByteArrayView utf8);
