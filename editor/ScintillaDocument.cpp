#include "editor/ScintillaDocument.h"

#include <Qsci/qsciscintillabase.h>

#include <cstddef>
#include <utility>

// Scintilla's interface for filling a document on another thread, as its ILoader.h declares it
// (QScintilla does not install that header). Not in an unnamed namespace: the compiler would
// then see no implementation of it anywhere and treat every call as one to a pure function.
class ILoader
{
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

ScintillaDocument::~ScintillaDocument()
{
    if (m_loader)
        m_loader->Release();
}

ScintillaDocument::ScintillaDocument(ScintillaDocument &&other) noexcept
    : m_loader(std::exchange(other.m_loader, nullptr))
{
}

ScintillaDocument &ScintillaDocument::operator=(ScintillaDocument &&other) noexcept
{
    ScintillaDocument dropped(std::move(*this));
    m_loader = std::exchange(other.m_loader, nullptr);
    return *this;
}

ScintillaDocument ScintillaDocument::create(QsciScintillaBase &factory, qsizetype capacity,
                                            bool styled)
{
    const long options = styled ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE;
    // Scintilla's buffer grows, copying the whole text, unless the room left is larger than
    // an insertion; reading the text as one block inserts a NUL after it. Two bytes to spare
    // keep both from moving a text that fills the room exactly.
    constexpr qsizetype kSpare = 2;
    return ScintillaDocument(reinterpret_cast<ILoader *>(
        factory.SendScintilla(QsciScintillaBase::SCI_CREATELOADER,
                              static_cast<unsigned long>(capacity + kSpare), options)));
}

bool ScintillaDocument::append(QByteArrayView utf8)
{
    return m_loader->AddData(utf8.data(), utf8.size()) == QsciScintillaBase::SC_STATUS_OK;
}

void *ScintillaDocument::pointer() const
{
    return m_loader ? m_loader->ConvertToDocument() : nullptr;
}
