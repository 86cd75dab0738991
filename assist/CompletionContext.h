#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What the text around the caret asks to be completed with.
enum class CompletionKind {
    None,
    ElementName,    // after "<" or inside a tag name
    ClosingTag,     // after "</"
    AttributeName,  // inside a start tag after its name
    AttributeValue, // inside an attribute's value
    ServerScript,   // inside "<% … %>"
    CssProperty,    // a declaration's name inside a style sheet or a style attribute
};

struct CompletionContext
{
    CompletionKind kind = CompletionKind::None;
    // The typed part before the caret that a choice replaces (UTF-8).
    QByteArray prefix;
    // The start tag's element and the attribute whose value is typed, lower case.
    QByteArray element;
    QByteArray attribute;
    // Attributes the start tag already has, on either side of the caret, lower case.
    QList<QByteArray> presentAttributes;
    // Elements open at the caret, innermost first, each once.
    QList<QByteArray> openElements;
    // The value stands between quotes.
    bool quotedValue = false;
};

// Reads the context from the text just before the caret and just after it (UTF-8; either
// may begin or end inside a character). Only these windows are read, so the cost does not
// grow with the document. styleSheet: the whole document is CSS.
CompletionContext readCompletionContext(QByteArrayView before, QByteArrayView after,
                                        bool styleSheet);

// The length of the part right after the caret that continues what a choice replaces: the
// rest of a name, or of a value up to its closing quote.
qsizetype restOfWord(const CompletionContext &context, QByteArrayView after);
