#include "assist/Completion.h"

#include "assist/TagTable.h"
#include "editor/SourceEditor.h"

#include <QGuiApplication>
#include <QSet>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The context is read from this much text around the caret, never from the whole document.
constexpr long kWindowBefore = 32 * 1024;
constexpr long kWindowAfter = 1024;
constexpr int kVisibleRows = 12;
// Entries never hold these, so they separate entries and entry types.
constexpr char kSeparator = '\n';
constexpr char kTypeSeparator = '\x1e';

QStringList toStrings(const QList<QByteArray> &names)
{
    QStringList result;
    for (const QByteArray &name : names)
        result << QString::fromUtf8(name);
    return result;
}

QStringList candidates(const CompletionContext &context)
{
    switch (context.kind) {
    case CompletionKind::None:
        return {};
    case CompletionKind::ElementName:
        return TagTable::elementNames();
    case CompletionKind::ClosingTag:
        return toStrings(context.openElements) + TagTable::elementNames();
    case CompletionKind::AttributeName: {
        QStringList attributes = TagTable::attributesOf(context.element);
        const QStringList present = toStrings(context.presentAttributes);
        attributes.removeIf([&](const QString &name) { return present.contains(name); });
        return attributes;
    }
    case CompletionKind::AttributeValue:
        return TagTable::attributeValues(context.element, context.attribute);
    case CompletionKind::ServerScript:
        return TagTable::serverScriptWords();
    case CompletionKind::CssProperty:
        return TagTable::cssProperties();
    }
    return {};
}

// What choosing an entry writes over the typed part, and where the caret ends, counted in
// bytes from the start of the written text.
struct CompletionInsertion
{
    QByteArray text;
    qsizetype caret = 0;
};

// The entries offered in the context, starting with the typed prefix regardless of case, in
// the order shown.
QStringList completionEntries(const CompletionContext &context)
{
    const QString prefix = QString::fromUtf8(context.prefix);
    QStringList entries;
    QSet<QString> listed;
    for (const QString &entry : candidates(context))
        if (entry.startsWith(prefix, Qt::CaseInsensitive) && !listed.contains(entry)) {
            listed.insert(entry);
            entries << entry;
        }
    return entries;
}

// What choosing entry writes; after is the text following the part the choice replaces.
CompletionInsertion completionInsertion(const CompletionContext &context, const QString &entry,
                                        QByteArrayView after)
{
    CompletionInsertion insertion{entry.toUtf8()};
    const qsizetype length = insertion.text.size();
    insertion.caret = length;
    switch (context.kind) {
    case CompletionKind::ClosingTag:
        // An end tag's '>' already there is stepped over rather than doubled.
        if (!after.startsWith('>'))
            insertion.text += '>';
        insertion.caret = length + 1;
        break;
    case CompletionKind::AttributeName:
        if (!after.startsWith('=')) {
            insertion.text += "=\"\"";
            insertion.caret = length + 2;
        }
        break;
    case CompletionKind::AttributeValue:
        if (context.quotedValue && (after.startsWith('"') || after.startsWith('\'')))
            insertion.caret = length + 1;
        break;
    case CompletionKind::None:
    case CompletionKind::ElementName:
    case CompletionKind::ServerScript:
    case CompletionKind::CssProperty:
        break;
    }
    return insertion;
}

} // namespace

bool isStyleSheetName(const QString &path)
{
    return path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive);
}

Completion::Completion(SourceEditor &editor) : QObject(&editor), m_editor(editor)
{
    connect(&editor, qOverload<const char *, int, int, int>(&Sci::SCN_AUTOCSELECTION), this,
            [this](const char *entry, int position, int, int) {
                onChosen(QString::fromUtf8(entry), position);
            });
    connect(&editor, &Sci::SCN_AUTOCCANCELLED, this, [this] { m_listOpen = false; });
    // Scintilla's list only moves to the first match; the entries are chosen again instead.
    connect(&editor, &Sci::SCN_CHARADDED, this, [this](int) { narrow(); });
    connect(&editor, &Sci::SCN_AUTOCCHARDELETED, this, [this] { narrow(); });
}

void Completion::show(bool styleSheet)
{
    m_styleSheet = styleSheet;
    m_editor.setFocus(Qt::OtherFocusReason);
    m_editor.SendScintilla(Sci::SCI_SETEMPTYSELECTION,
                           m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS));
    openList(contextAtCaret());
}

void Completion::narrow()
{
    if (!m_listOpen)
        return;
    // Typing that leaves the kind of place closes the list rather than offering another one.
    const CompletionContext context = contextAtCaret();
    if (context.kind == m_context.kind)
        openList(context);
    else
        m_editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
}

CompletionContext Completion::contextAtCaret() const
{
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    return readCompletionContext(textRange(std::max(0L, caret - kWindowBefore), caret),
                                 textRange(caret, std::min(length, caret + kWindowAfter)),
                                 m_styleSheet);
}

void Completion::openList(const CompletionContext &context)
{
    const QStringList entries = completionEntries(context);
    if (entries.isEmpty()) {
        m_editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
        return;
    }
    m_context = context;
    // Scintilla places the list by the screen under the caret and fails where there is none.
    m_editor.SendScintilla(Sci::SCI_SCROLLCARET);
    if (!caretOnScreen()) {
        m_editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
        return;
    }

    m_editor.SendScintilla(Sci::SCI_AUTOCSETSEPARATOR, kSeparator);
    m_editor.SendScintilla(Sci::SCI_AUTOCSETTYPESEPARATOR, kTypeSeparator);
    // HTML names ignore case: "<DI" finds "div", and the choice writes the table's spelling.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, true);
    m_editor.SendScintilla(Sci::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                           Sci::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE);
    // Kept in our order, so the innermost open element leads the end-tag list.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_CUSTOM);
    // A single entry is shown too: nothing is written unless the user chooses it.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETCHOOSESINGLE, false);
    // Typing what no entry starts with closes the list and leaves the text as typed.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETAUTOHIDE, true);
    // Deleting into the typed part widens the list instead of closing it.
    m_editor.SendScintilla(Sci::SCI_AUTOCSETCANCELATSTART, false);
    m_editor.SendScintilla(Sci::SCI_AUTOCSETDROPRESTOFWORD, false);
    m_editor.SendScintilla(Sci::SCI_AUTOCSTOPS, 0UL, "");
    m_editor.SendScintilla(Sci::SCI_AUTOCSETFILLUPS, 0UL, "");
    m_editor.SendScintilla(Sci::SCI_AUTOCSETMAXHEIGHT, kVisibleRows);
    m_listOpen = true;
    m_editor.SendScintilla(Sci::SCI_AUTOCSHOW, static_cast<unsigned long>(context.prefix.size()),
                           entries.join(QLatin1Char(kSeparator)).toUtf8().constData());
}

void Completion::onChosen(const QString &entry, int position)
{
    if (!m_listOpen)
        return;
    m_listOpen = false;
    // Cancelled here, the list writes nothing itself: the choice is written below instead.
    m_editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    // The place must still be the one the list was opened for: text replaced meanwhile (a
    // document dropped on the window, say) is not written into.
    const CompletionContext context = contextAtCaret();
    if (context.kind != m_context.kind || caret - context.prefix.size() != position)
        return;
    const long length = m_editor.SendScintilla(Sci::SCI_GETLENGTH);
    const QByteArray after = textRange(caret, std::min(length, caret + kWindowAfter));
    const qsizetype rest = restOfWord(context, after);
    const CompletionInsertion insertion =
        completionInsertion(context, entry, QByteArrayView(after).sliced(rest));
    m_editor.beginUndoAction();
    m_editor.SendScintilla(Sci::SCI_SETTARGETRANGE, position, caret + rest);
    m_editor.SendScintilla(Sci::SCI_REPLACETARGET, insertion.text.size(),
                           insertion.text.constData());
    m_editor.endUndoAction();
    m_editor.SendScintilla(Sci::SCI_GOTOPOS,
                           static_cast<unsigned long>(position + insertion.caret));
}

bool Completion::caretOnScreen() const
{
    const long caret = m_editor.SendScintilla(Sci::SCI_GETCURRENTPOS);
    const QPoint point(int(m_editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, caret)),
                       int(m_editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, caret)));
    return QGuiApplication::screenAt(m_editor.viewport()->mapToGlobal(point)) != nullptr;
}

QByteArray Completion::textRange(long from, long to) const
{
    QByteArray text(to - from + 1, Qt::Uninitialized);
    m_editor.SendScintilla(Sci::SCI_GETTEXTRANGE, int(from), int(to), text.data());
    text.chop(1);
    return text;
}
