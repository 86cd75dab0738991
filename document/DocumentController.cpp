/*
 * Runs the file commands for the one document the editor holds: new pages from template pieces,
 * open, save, the close and logout questions, text given back by a recovery journal, the page's
 * declared charset and checks of the file on disk. The paths that replace the text cancel any disk
 * check under way, swap the editor's content while the recovery journal is paused, then record the
 * path and disk stamp and hand the journal a fresh JournalDocument. The journal's change count
 * links the steps: a save settles the journal only when no edit happened while writing, and a
 * close after logout asks nothing while the count is unchanged. After the text or its encoding
 * changes, checkDeclaration refreshes the declared-charset notice and calls m_noticeChanged.
 */
#include "document/DocumentController.h"

#include "document/DeclarationQuestion.h"
#include "document/DocumentTemplates.h"
#include "document/PageSkeleton.h"
#include "editor/DocumentLoader.h"
#include "editor/ScintillaDocument.h"
#include "editor/SourceEditor.h"
#include "platform/FileDialog.h"
#include "text/CharsetDeclaration.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {
constexpr const char *kOpenFailedTitle = "打开";
// reportFailure fills %1 with the path in native separators and %2 with the reason.
constexpr const char *kOpenFailedText = "无法打开文件“%1”：\n%2";
constexpr const char *kSaveFailedTitle = "保存";
constexpr const char *kSaveFailedText = "无法保存文件“%1”：\n%2";
// notice() fills %1 with the stray byte count and %2 with the line of the first.
constexpr const char *kStrayNotice = "%1 个无法解码的字节（第一个在第 %2 行），保存时原样写回";
constexpr const char *kDeclarationNotice = "页面声明的编码“%1”与文件的编码 %2 不符";
constexpr const char *kNoticeSeparator = "；";
constexpr const char *kChangedTitle = "保存";
constexpr const char *kChangedQuestion = "“%1”在打开之后已被其他程序修改。要覆盖这些修改吗？";
constexpr const char *kOverwrite = "覆盖";
constexpr const char *kCancel = "取消";
constexpr const char *kChangedNotice = "文件已被其他程序修改";
constexpr const char *kDeletedNotice = "文件已被删除";

// Pairs a menu choice with the FileEncoding it sets; only Utf8WithMark sets the second member of
// FileEncoding to true.
struct EncodingChoiceForm
{
    EncodingChoice choice;
    FileEncoding encoding;
};
// convertEncoding uses the entry it finds for a choice as it stands, so every EncodingChoice value
// needs a row here.
constexpr EncodingChoiceForm kEncodingChoices[] = {
    {EncodingChoice::Gbk, {Encoding::Gbk, false}},
    {EncodingChoice::Utf8, {Encoding::Utf8, false}},
    {EncodingChoice::Utf8WithMark, {Encoding::Utf8, true}},
};

// The longest line of UTF-8 text; CR, LF and CR LF all end a line.
qsizetype longestLine(QByteArrayView text)
{
    qsizetype longest = 0;
    qsizetype start = 0;
    // Example: "ab\r\ncde" gives 2 at the CR, 0 for the empty stretch between CR and LF, and 3 for
    // the tail after the loop, so 3.
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == '\n' || text[at] == '\r') {
            longest = std::max(longest, at - start);
            start = at + 1;
        }
    }
    return std::max(longest, text.size() - start);
}

// With the byte length, this is the baseline newDocument records for a new document's text.
quint32 checksumOf(QByteArrayView text)
{
    Fingerprint fingerprint;
    fingerprint.add(text);
    return fingerprint.value();
}

// Title and text are UTF-8 literals; the text's %1 and %2 take the native path and the reason.
void reportFailure(QWidget *parent, const char *title, const char *text, const QString &path,
                   const QString &reason)
{
    QMessageBox::critical(parent, QString::fromUtf8(title),
                          QString::fromUtf8(text).arg(QDir::toNativeSeparators(path), reason));
}
} // namespace

DocumentController::DocumentController(QWidget *window, SourceEditor &editor,
                                       FileDialog &fileDialog, const qint32 &modifiedFlag,
                                       const QString &recoveryFolder)
    : m_window(window), m_editor(editor), m_fileDialog(fileDialog), m_modifiedFlag(modifiedFlag),
      m_recoveryFolder(recoveryFolder),
      m_journal(std::make_unique<RecoveryJournal>(editor, recoveryFolder))
{
    // m_diskCheck is also the context object, so the connection ends when that member is destroyed
    // with the controller.
    QObject::connect(&m_diskCheck, &DiskChangeCheck::finished, &m_diskCheck,
                     [this](const DiskChangeCheck::Outcome &outcome) { takeDiskOutcome(outcome); });
}

DocumentController::~DocumentController() = default;

void DocumentController::takeStartUpPage()
{
    // The start-up text is recorded by its length and checksum, as a template's text is.
    m_journal->settle(newDocument());
}

void DocumentController::newHtml()
{
    startFromTemplate(kPageSkeleton);
}

void DocumentController::newAsp()
{
    startFromTemplate(kAspSkeleton);
}

void DocumentController::newCss()
{
    startFromTemplate(kCssSkeleton);
}

void DocumentController::open()
{
    // Stop leaves the document and the dialog untouched; a cancelled dialog also opens nothing.
    if (askToSaveChanges() == AfterPrompt::Stop)
        return;
    m_fileDialog.kind = FileDialog::Kind::Open;
    if (!m_fileDialog.show(m_window))
        return;
    openFile(m_fileDialog.fileName);
}

void DocumentController::openFile(const QString &path)
{
    // What a check under way finds would be said of the file the editor no longer holds.
    m_diskCheck.cancel();
    const SourceEditor::BusyScope busy(m_editor);
    LoadedDocument loaded = loadDocument(path, m_window);
    // A failed load is reported and nothing changes; a load that did not fail yet gave no document
    // ends silently.
    if (loaded.result.failed()) {
        reportFailure(m_window, kOpenFailedTitle, kOpenFailedText, path,
                      loaded.result.message(FileWork::Opening));
        return;
    }
    if (!loaded.document)
        return;
    {
        // The journal is paused only while the editor swaps documents; settle afterwards records
        // the new state.
        const RecoveryJournal::Pause pause(*m_journal);
        m_editor.adoptDocument(std::move(loaded.document), loaded.highlighted, loaded.encoding,
                               loaded.longLine, loaded.measure);
    }
    m_documentPath = path;
    m_diskStamp = loaded.stamp;
    // Cleared so the next disk check compares with the new stamp and may notice a change again.
    m_noticedChange = DiskChange::None;
    m_journal->settle(fileDocument());
    checkDeclaration();
}

bool DocumentController::openDropped(const QStringList &paths)
{
    // Only the first dropped path is opened; an empty list returns false before any question.
    if (paths.isEmpty() || askToSaveChanges() == AfterPrompt::Stop)
        return false;
    // As after Open, the next save dialog proposes the file.
    m_fileDialog.fileName = paths.constFirst();
    openFile(paths.constFirst());
    return true;
}

void DocumentController::save()
{
    // A document keeps no file name between commands, so Save asks where to write just as
    // Save As does.
    saveToChosenFile();
}

void DocumentController::saveAs()
{
    saveToChosenFile();
}

bool DocumentController::mayClose()
{
    // The logout question settled the text, and nothing changed since.
    if (m_logoutSettledAt == m_journal->changeCount())
        return true;
    // Until a logout has been answered the optional is empty and compares unequal, so the question
    // is asked.
    return askToSaveChanges() == AfterPrompt::GoOn;
}

void DocumentController::closed()
{
    m_journal->finish();
}

DocumentController::LogoutAnswer
DocumentController::answerLogout(const std::function<bool()> &mayAsk)
{
    // The journal is flushed before its unsaved state is read.
    m_journal->flush();
    if (m_journal->hasUnsavedText()) {
        // Asked, the session manager waits for the answer: not while a command runs.
        if (m_editor.isBusy() || !mayAsk()) {
            m_journal->keepForRecovery();
        } else {
            if (askToSaveChanges() == AfterPrompt::Stop)
                return LogoutAnswer::Cancel;
            // No: the text goes with the session. (Yes saved it, which settled it.)
            if (m_journal->hasUnsavedText())
                m_journal->discard();
        }
    }
    // Recorded on every path that lets the logout go, including text kept for recovery.
    m_logoutSettledAt = m_journal->changeCount();
    return LogoutAnswer::LetGo;
}

bool DocumentController::mayReplaceUnsavedText()
{
    // The question is asked only when the journal holds unsaved text.
    return !m_journal->hasUnsavedText() || askToSaveChanges() == AfterPrompt::GoOn;
}

bool DocumentController::adoptRecovered(const QByteArray &text, const JournalDocument &document,
                                        bool fileGone, FileDescriptor leftFile, QByteArray leftName)
{
    // Highlighting needs both limits; the fourth argument below is true only when a long line
    // alone turned it off.
    const bool highlighted =
        text.size() <= kHighlightingSizeLimit && longestLine(text) <= kHighlightingLineLimit;
    QsciScintillaBase factory;
    ScintillaDocument recovered = ScintillaDocument::create(factory, text.size(), highlighted);
    // Failing here returns before the disk check, the editor or the journal is touched.
    if (!recovered || !recovered.append(text))
        return false;
    // What a check under way finds would be said of the document the recovered text replaces.
    m_diskCheck.cancel();
    {
        const RecoveryJournal::Pause pause(*m_journal);
        m_editor.adoptDocument(std::move(recovered), highlighted, document.encoding,
                               highlighted ? false : text.size() <= kHighlightingSizeLimit);
        // The style Enter puts may differ from the first line break the text has left.
        m_editor.setNewLineBreak(document.lineBreak);
    }
    // With the file gone there is no path and no stamp, so checkDisk does nothing and mayOverwrite
    // asks nothing.
    m_documentPath = fileGone ? QString() : document.path;
    m_diskStamp = fileGone ? FileStamp() : document.stamp;
    m_noticedChange = DiskChange::None;
    // As after Open, the next save dialog proposes the file.
    m_fileDialog.fileName = m_documentPath;
    JournalDocument journaled = fileDocument();
    // Baseline None: the recovered text counts as unsaved, even when its file still exists.
    journaled.baseline = JournalBaseline::None;
    m_journal->beginRecovered(journaled, std::move(leftFile), std::move(leftName));
    checkDeclaration();
    return true;
}

JournalDocument DocumentController::fileDocument() const
{
    JournalDocument document;
    document.path = m_documentPath;
    document.encoding = m_editor.fileEncoding();
    document.lineBreak = m_editor.lineBreak();
    document.stamp = m_diskStamp;
    // A new document's text baseline is set by newDocument; here only a known path gives a file
    // baseline.
    document.baseline = m_documentPath.isEmpty() ? JournalBaseline::None : JournalBaseline::File;
    return document;
}

JournalDocument DocumentController::newDocument()
{
    JournalDocument document = fileDocument();
    document.baseline = JournalBaseline::Text;
    const QByteArrayView text = m_editor.utf8Text();
    document.baselineLength = text.size();
    document.baselineChecksum = checksumOf(text);
    return document;
}

AfterPrompt DocumentController::askToSaveChanges()
{
    // saveToChosenFile is handed over as the way to save when the user answers Yes.
    return SaveChangesPrompt(m_window, m_modifiedFlag, [this] { return saveToChosenFile(); });
}

void DocumentController::startFromTemplate(std::span<const char *const> pieces)
{
    if (askToSaveChanges() == AfterPrompt::Stop)
        return;
    // The document is left behind, so its path and stamp go and no disk check may report on it.
    m_diskCheck.cancel();
    m_documentPath.clear();
    m_diskStamp = {};
    {
        const RecoveryJournal::Pause pause(*m_journal);
        // A document shown without highlighting keeps no style bytes: a new one takes its place.
        if (m_editor.isHighlighted())
            m_editor.clear();
        else
            m_editor.adoptDocument({}, true);
        m_editor.setFileEncoding({});
        // CR LF matches the line breaks inside the template pieces.
        m_editor.convertLineBreaks(LineBreak::CrLf);
        m_editor.insertPieces(pieces);
    }
    m_journal->settle(newDocument());
    checkDeclaration();
}

bool DocumentController::saveToChosenFile()
{
    // A cancelled declaration question stops the save before the file dialog shows.
    if (!settleDeclaration())
        return false;
    m_fileDialog.kind = FileDialog::Kind::Save;
    const bool chosen = m_fileDialog.show(m_window);
    // The next save dialog proposes no name.
    const QString path = std::exchange(m_fileDialog.fileName, QString());
    return chosen && saveFile(path);
}

bool DocumentController::saveFile(const QString &path)
{
    // A check under way compares with the stamp the save replaces.
    m_diskCheck.cancel();
    // Refusing to overwrite returns before the editor is held busy or m_saving is set.
    if (!mayOverwrite(path))
        return false;
    const SourceEditor::BusyScope busy(m_editor);
    m_saving = true;
    // Example: count 5 before the write and 6 after means the user typed during the progress
    // dialog, so the journal only learns the new path and stamp and the text stays unsaved.
    const quint64 changesBefore = m_journal->changeCount();
    const SavedDocument saved = saveDocument(path, m_editor, m_window, m_saveProgressDelayMs);
    m_saving = false;
    if (saved.result.ok()) {
        m_documentPath = path;
        m_diskStamp = saved.stamp;
        m_noticedChange = DiskChange::None;
        // The file holds the text only when nothing changed while it was written.
        if (m_journal->changeCount() == changesBefore)
            m_journal->settle(fileDocument());
        else
            m_journal->setDocument(fileDocument());
        return true;
    }
    // A result neither ok nor failed returns false without a message.
    if (saved.result.failed())
        reportFailure(m_window, kSaveFailedTitle, kSaveFailedText, path,
                      saved.result.message(FileWork::Saving));
    return false;
}

bool DocumentController::mayOverwrite(const QString &path)
{
    // The comparison runs only when saving over the open file itself and its stamp is known; a
    // different path or a new document is written without a question.
    if (!m_diskStamp.known || m_documentPath.isEmpty() ||
        QFileInfo(path) != QFileInfo(m_documentPath))
        return true;
    std::optional<DiskChange> change;
    {
        // The window's events run while the file is read: commands wait meanwhile.
        const SourceEditor::BusyScope busy(m_editor);
        change = changeBeforeSaving(path, m_diskStamp, m_window, m_saveProgressDelayMs);
    }
    // No outcome means the user cancelled the comparison, which stops the save.
    if (!change)
        return false;
    // A deleted file holds nothing to lose: the save makes it again.
    if (*change != DiskChange::Changed)
        return true;
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kChangedTitle),
                    QString::fromUtf8(kChangedQuestion).arg(QDir::toNativeSeparators(path)),
                    QMessageBox::NoButton, m_window);
    QPushButton *overwrite = box.addButton(QString::fromUtf8(kOverwrite), QMessageBox::AcceptRole);
    // Cancel is the default; closing the box without a choice also refuses the overwrite.
    box.setDefaultButton(box.addButton(QString::fromUtf8(kCancel), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == overwrite;
}

void DocumentController::checkDisk()
{
    if (!m_diskStamp.known || m_documentPath.isEmpty())
        return;
    // A file that still looks as it did when its change was told is not read again.
    std::optional<FileStamp> told;
    // Only after a notice does the check receive the look that notice was about.
    if (m_noticedChange != DiskChange::None)
        told = m_noticedLook;
    m_diskCheck.start(m_documentPath, m_diskStamp, told);
}

void DocumentController::setDiskNoticeReady(std::function<void(const QString &)> diskNoticeReady)
{
    m_diskNoticeReady = std::move(diskNoticeReady);
}

void DocumentController::takeDiskOutcome(const DiskChangeCheck::Outcome &outcome)
{
    // The file looks as it did when its change was told: stamp and notice stay.
    if (outcome.sameLook)
        return;
    // Taking the new stamp makes the same change be noticed once; with None the stamp still moves
    // on, but nothing is told.
    m_diskStamp = outcome.stamp;
    m_noticedChange = outcome.change;
    m_noticedLook = outcome.look;
    const char *notice = nullptr;
    switch (m_noticedChange) {
    case DiskChange::Changed:
        notice = kChangedNotice;
        break;
    case DiskChange::Deleted:
        notice = kDeletedNotice;
        break;
    case DiskChange::None:
        return;
    }
    if (m_diskNoticeReady)
        m_diskNoticeReady(QString::fromUtf8(notice));
}

bool DocumentController::settleDeclaration()
{
    const std::vector<CharsetDeclaration> declarations =
        findCharsetDeclarations(m_editor.utf8Text());
    const Encoding encoding = m_editor.fileEncoding().encoding;
    // Only the first disagreeing declaration is shown; Correct fixes all of them.
    const CharsetDeclaration *wrong = firstDisagreement(declarations, encoding);
    if (!wrong)
        return true;
    switch (askToCorrectDeclaration(m_window, wrong->value, m_editor.fileEncoding(),
                                    declaredValueFor(*wrong, encoding),
                                    DeclarationMoment::Saving)) {
    case DeclarationAnswer::Correct:
        correctDeclarations();
        return true;
    case DeclarationAnswer::Keep:
        return true;
    case DeclarationAnswer::Cancel:
        break;
    }
    // Cancel makes the save stop.
    return false;
}

void DocumentController::correctDeclarations()
{
    const std::vector<CharsetDeclaration> declarations =
        findCharsetDeclarations(m_editor.utf8Text());
    const Encoding encoding = m_editor.fileEncoding().encoding;
    // One undo action, so a single undo restores every replaced value.
    m_editor.beginUndoAction();
    // From the last, so the places of the ones before stay as they were found.
    for (auto it = declarations.rbegin(); it != declarations.rend(); ++it) {
        if (declarationAgrees(*it, encoding))
            continue;
        const QByteArray value = declaredValueFor(*it, encoding);
        m_editor.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                               static_cast<unsigned long>(it->start), it->start + it->length);
        m_editor.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                               static_cast<unsigned long>(value.size()), value.constData());
    }
    m_editor.endUndoAction();
    // The notice is refreshed after the edit, as it must clear once every value agrees.
    checkDeclaration();
}

void DocumentController::checkDeclaration()
{
    const std::vector<CharsetDeclaration> declarations =
        findCharsetDeclarations(m_editor.utf8Text());
    const CharsetDeclaration *wrong =
        firstDisagreement(declarations, m_editor.fileEncoding().encoding);
    m_declarationNotice =
        wrong ? QString::fromUtf8(kDeclarationNotice)
                    .arg(QString::fromLatin1(wrong->value), encodingName(m_editor.fileEncoding()))
              : QString();
    // The callback is optional; with none set the notice is only stored.
    if (m_noticeChanged)
        m_noticeChanged();
}

void DocumentController::convertEncoding(EncodingChoice choice)
{
    const auto *form =
        std::find_if(std::begin(kEncodingChoices), std::end(kEncodingChoices),
                     [choice](const EncodingChoiceForm &entry) { return entry.choice == choice; });
    // The encoding is set before the search, so declarations are judged against the new form; Keep
    // leaves the text as it is.
    m_editor.setFileEncoding(form->encoding);
    const std::vector<CharsetDeclaration> declarations =
        findCharsetDeclarations(m_editor.utf8Text());
    const Encoding encoding = form->encoding.encoding;
    if (const CharsetDeclaration *wrong = firstDisagreement(declarations, encoding)) {
        if (askToCorrectDeclaration(m_window, wrong->value, form->encoding,
                                    declaredValueFor(*wrong, encoding),
                                    DeclarationMoment::Converting) == DeclarationAnswer::Correct)
            correctDeclarations();
    }
    // Run in every case, since the notice depends on the new encoding even when no question was
    // asked.
    checkDeclaration();
}

void DocumentController::convertLineBreaks(LineBreak lineBreak)
{
    // Line breaks only; the declaration notice does not depend on them.
    m_editor.convertLineBreaks(lineBreak);
}

QString DocumentController::notice()
{
    QStringList parts;
    // Stray bytes come first, then the declaration notice, joined by the separator; empty when
    // neither applies.
    if (const qsizetype strays = m_editor.strayByteCount(); strays > 0)
        parts << QString::fromUtf8(kStrayNotice).arg(strays).arg(m_editor.firstStrayLine());
    if (!m_declarationNotice.isEmpty())
        parts << m_declarationNotice;
    return parts.join(QString::fromUtf8(kNoticeSeparator));
}

void DocumentController::setNoticeChanged(std::function<void()> noticeChanged)
{
    m_noticeChanged = std::move(noticeChanged);
}
