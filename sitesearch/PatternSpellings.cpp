/*
 * Builds the byte spellings of a plain search pattern in four encodings and uses them as a cheap
 * check before decoding. A file whose bytes hold none of the spellings is reported as unable to
 * match.
 */
#include "sitesearch/PatternSpellings.h"

#include "text/DocumentCodec.h"

#include <algorithm>

PatternSpellings::PatternSpellings(const SearchOptions &options)
{
    const QString &pattern = options.text;
    // Regular expressions and patterns with letters whose case is folded match other bytes.
    if (pattern.isEmpty() || options.regularExpression ||
        (!options.matchCase && (pattern.toLower() != pattern || pattern.toUpper() != pattern)))
        return;
    const QByteArray utf8 = pattern.toUtf8();
    for (const Encoding encoding :
         {Encoding::Gbk, Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
        const QByteArray spelling = encodeDocument(QByteArrayView(utf8), {encoding, false});
        // Equal spellings are kept once; for example, an ASCII pattern is spelled alike in GBK and
        // UTF-8.
        if (std::ranges::find(m_spellings, spelling) == m_spellings.end())
            m_spellings.push_back(spelling);
    }
}

bool PatternSpellings::cannotMatch(QByteArrayView bytes) const
{
    // No spellings means the constructor declined the pattern, so the answer is never "cannot
    // match".
    if (m_spellings.empty() || bytes.contains('\0'))
        return false;
    return std::ranges::none_of(
        m_spellings, [bytes](const QByteArray &spelling) { return bytes.indexOf(spelling) >= 0; });
}
