#pragma once

#include "text/TextEncoding.h"

#include <QByteArrayView>

#include <functional>

// The file's bytes for a big text come out in pieces, so a save never holds them all at once
// and can stop between two pieces.
constexpr qsizetype kEncodePieceSize = qsizetype(1) << 20;

// Receives the next piece of the file's bytes and how many bytes of the text are encoded so
// far; returning false stops the encoding.
using EncodedPieceSink = std::function<bool(QByteArrayView bytes, qsizetype textDone)>;

// Gives the bytes encodeDocument gives for the whole text, in pieces of the text of about
// pieceSize bytes. False when the sink stopped it.
bool encodeInPieces(QByteArrayView utf8, FileEncoding encoding, const EncodedPieceSink &sink,
                    qsizetype pieceSize = kEncodePieceSize);
