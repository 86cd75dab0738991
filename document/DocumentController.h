#pragma once

#include "document/EncodingChoice.h"
#include "document/RecoveryJournal.h"
#include "document/SaveChangesPrompt.h"
#include "editor/DiskChangeCheck.h"
#include "editor/DocumentSaver.h"
#include "editor/FileStamp.h"
#include "text/TextEncoding.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class FileDialog;
class QWidget;
class SourceEditor;

// The File menu's commands and the question before a changed document is discarded; the
// document's encoding and line breaks, and the page's declared charset.
class DocumentController
{
public:
    // Unsaved text is journaled into the recovery folder at folderPath.
    DocumentController(QWidget *window, SourceEditor &editor, FileDialog &fileDialog,
                       const qint32 &modifiedFlag,
                       const QString &recoveryFolder = recoveryFolderPath());
    ~DocumentController();

    void newHtml();
    void newAsp();
    void newCss();
    void open();
    void save();
    void saveAs();

    // What Open and Save do once a file is chosen: Open replaces the text with the file's,
    // Save writes the text; either reports why it cannot and then changes nothing. Save
    // returns false when it failed or was cancelled. Both hold the editor busy while the
    // window's events run meanwhile, so the window holds other commands back.
    void openFile(const QString &path);
    bool saveFile(const QString &path);
    // True while saveFile writes: the window's events run meanwhile.
    bool isSaving() const { return m_saving; }
    // How long a save runs before its progress dialog shows; tests shorten it.
    void setSaveProgressDelay(int milliseconds) { m_saveProgressDelayMs = milliseconds; }

    // Files dropped on the window: the first opens as Open opens a chosen file, after the
    // same question. Returns false when the question stopped it.
    bool openDropped(const QStringList &paths);

    // The file the text was last opened from or saved to; empty for a new document.
    const QString &documentPath() const { return m_documentPath; }

    // When the window becomes active: looks whether another program changed or deleted the
    // open file since it was opened or saved. The file is compared on a worker thread; once
    // that is done, diskNoticeReady hears what the user should be told, once for each change.
    // Nothing is reloaded. A newer check, an open or a save drops a check under way.
    void checkDisk();
    // True until every check started has ended, those dropped included.
    bool isCheckingDisk() const { return m_diskCheck.isBusy(); }
    void setDiskNoticeReady(std::function<void(const QString &)> diskNoticeReady);

    // The closing handler: true when the window may close.
    bool mayClose();
    // The window closed after the closing handler: its text is settled, and its journal goes
    // unless the program ends with the text kept for the next start.
    void closed();

    // The start-up page is in the editor: it counts as a new document.
    void takeStartUpPage();

    // The journal of the text not yet saved, and the folder journals are kept in.
    RecoveryJournal &journal() { return *m_journal; }
    const QString &recoveryFolder() const { return m_recoveryFolder; }

    // The session is ending (logout). With unsaved text, asks the save question when mayAsk()
    // grants it (it may wait for the session manager): Cancel, or Yes and a save that fails,
    // cancel the logout; No lets the text go. Without leave to ask, or while a command runs,
    // the text is kept for the next start. A close that follows asks nothing more unless the
    // text changes meanwhile.
    enum class LogoutAnswer { LetGo, Cancel };
    LogoutAnswer answerLogout(const std::function<bool()> &mayAsk);

    // Before recovered text replaces the document: true when nothing unsaved is in the way, or
    // the save question let it go.
    bool mayReplaceUnsavedText();
    // Makes text a journal gave back the document: its path (none when the file is gone),
    // encoding, byte-order mark and line breaks, unsaved. The journal left (its descriptor,
    // locked, and its name) goes once this window's journal holds the text. False when memory
    // ran out: nothing changed.
    bool adoptRecovered(const QByteArray &text, const JournalDocument &document, bool fileGone,
                        FileDescriptor leftFile, QByteArray leftName);

    // The next save writes the text in this form; a declared charset that then disagrees may
    // be corrected.
    void convertEncoding(EncodingChoice choice);
    void convertLineBreaks(LineBreak lineBreak);

    // What the user should know about the document beyond its form: stray bytes, a declared
    // charset that disagrees. Empty when there is nothing.
    QString notice();
    // Called when the notice may have changed other than through an edit of the text.
    void setNoticeChanged(std::function<void()> noticeChanged);

private:
    AfterPrompt askToSaveChanges();
    // What the journal records of the document as the disk or a template has it now.
    JournalDocument fileDocument() const;
    JournalDocument newDocument();
    void startFromTemplate(std::span<const char *const> pieces);
    // Save and Save As: asks for a file name every time; true when the text was written.
    bool saveToChosenFile();
    // Before a save: a declared charset that disagrees with the encoding is corrected or kept
    // as the user says. False when the user cancelled the save.
    bool settleDeclaration();
    // Replaces every disagreeing declaration's value in one undoable edit.
    void correctDeclarations();
    void checkDeclaration();
    // Before a save over the open file: false when another program changed the file since it
    // was opened or saved and the user does not want those changes overwritten, or when the
    // user cancelled the comparison, which reads the file behind the save's progress dialog.
    bool mayOverwrite(const QString &path);
    void takeDiskOutcome(const DiskChangeCheck::Outcome &outcome);

    QWidget *m_window;
    SourceEditor &m_editor;
    FileDialog &m_fileDialog;
    const qint32 &m_modifiedFlag;
    QString m_documentPath;
    // The open file as it was opened or last saved; what the last disk notice said of it.
    FileStamp m_diskStamp;
    DiskChange m_noticedChange = DiskChange::None;
    FileStamp m_noticedLook;
    DiskChangeCheck m_diskCheck;
    std::function<void(const QString &)> m_diskNoticeReady;
    QString m_declarationNotice;
    std::function<void()> m_noticeChanged;
    bool m_saving = false;
    int m_saveProgressDelayMs = kShowSaveProgressAfterMs;
    QString m_recoveryFolder;
    std::unique_ptr<RecoveryJournal> m_journal;
    // The logout question was answered (or could not be asked) when the journal had counted
    // this many changes.
    std::optional<quint64> m_logoutSettledAt;
};
