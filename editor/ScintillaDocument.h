#pragma once

#include <QByteArrayView>

class ILoader;
class QsciScintillaBase;

// One reference to a Scintilla document that no editor shows yet. Moving hands the reference
// on; dropping it releases the reference, so a load that is cancelled or fails leaves nothing
// behind.
class ScintillaDocument
{
public:
    ScintillaDocument() = default;
    ~ScintillaDocument();
    ScintillaDocument(ScintillaDocument &&other) noexcept;
    ScintillaDocument &operator=(ScintillaDocument &&other) noexcept;
    ScintillaDocument(const ScintillaDocument &) = delete;
    ScintillaDocument &operator=(const ScintillaDocument &) = delete;

    // A new empty document with room for capacity bytes, made through factory, a control on
    // the calling thread that shows no document of its own: a document made by an editor
    // resets the line bookkeeping of the one it shows. Without styles the document keeps no
    // style bytes.
    static ScintillaDocument create(QsciScintillaBase &factory, qsizetype capacity, bool styled);

    explicit operator bool() const { return m_loader != nullptr; }

    // Adds UTF-8 text at the end; false when memory runs out. Any one thread may do this
    // while no editor shows the document.
    bool append(QByteArrayView utf8);

    // The document for SCI_SETDOCPOINTER; this object keeps its reference.
    void *pointer() const;

private:
    explicit ScintillaDocument(ILoader *loader) : m_loader(loader) {}

    ILoader *m_loader = nullptr;
};
