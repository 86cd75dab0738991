#pragma once

#include "actions/UserAction.h"
#include "assist/AbbreviationEngine.h"
#include "platform/FileDialog.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <vector>

class BrowserPreview;
class PageCheckRunner;
class CommandHold;
class Completion;
class DocumentController;
class FindDialog;
class FolderSearchWindow;
class FrameTiming;
class LivePreview;
class QListWidget;
class QMenu;
class QTabWidget;
class SourceEditor;
class StatusBar;

// The main window: toolbar strip, reference panel, source editor, status bar and menus.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget *parent = nullptr);
    ~EditorWindow() override;

    SourceEditor *editor() const { return m_editor; }
    StatusBar *statusPanes() const { return m_statusBar; }
    QTabWidget *toolbarTabs() const { return m_toolbarTabs; }
    QTabWidget *referenceTabs() const { return m_referenceTabs; }
    QMenu *contextMenu() const { return m_contextMenu; }
    FileDialog &fileDialog() { return m_fileDialog; }
    DocumentController &documents() { return *m_documents; }
    FindDialog &findDialog() { return *m_findDialog; }
    FolderSearchWindow &folderSearch() { return *m_folderSearch; }
    AbbreviationEngine &abbreviations() { return m_abbreviations; }
    BrowserPreview &preview() { return *m_preview; }
    PageCheckRunner &pageCheck() { return *m_pageCheck; }
    LivePreview &livePreview() { return *m_livePreview; }
    qint32 ModifiedFlag() const { return m_modifiedFlag; }

    // The Edit menu's item running this command (undo, cut, copy, paste, delete, select all).
    QAction *editMenuAction(Command command) const;

    // Does what a menu item or a toolbar button holding this action does; while another
    // command runs (opening, saving or replacing included), once that one is over.
    void run(const UserAction &action);

    // Offers the unsaved text windows of earlier runs left behind, once no command runs.
    void offerRecovery();
    // The program ends without the closing question (a request to stop): unsaved text is kept
    // for the next start, and a page check under way ends at once rather than hold the end.
    void prepareToStop();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createControls();
    void createMenus();
    void createFindKeys();
    void createFolderSearch();
    QMenu *createContextMenu(const QString &caption);
    void runAction(const UserAction &action);
    void runCommand(Command command);
    void showReferencePage(ReferencePage page);
    void expandAbbreviationAtCaret();
    void onCreated();
    void onTextChanged();
    void onEditorUpdated(int updated);
    void returnFocusToEditor(Command command);
    // The document's form and notices after the status panes.
    void showDocumentStatus();
    void onEditorRightButton(const QPoint &globalPos);
    void enableEditMenuItem(Command command, bool enabled);
    void onFilesDropped(const QStringList &paths);
    void openDropped(const QStringList &paths);
    // Tells the user that a command waits for the one that runs.
    void onCommandHeld();
    // Closes the window once nothing else runs; one close is held at most.
    void holdClose();
    void layoutPanels();

    SourceEditor *m_editor = nullptr;
    StatusBar *m_statusBar = nullptr;
    QTabWidget *m_toolbarTabs = nullptr;
    QTabWidget *m_referenceTabs = nullptr;
    std::vector<QListWidget *> m_lists; // the reference lists in tab order
    QMenu *m_contextMenu = nullptr;
    std::map<Command, QAction *> m_editMenuActions;
    FileDialog m_fileDialog;
    std::unique_ptr<DocumentController> m_documents;
    CommandHold *m_commands = nullptr;
    FindDialog *m_findDialog = nullptr;
    FolderSearchWindow *m_folderSearch = nullptr;
    Completion *m_completion = nullptr;
    FrameTiming *m_frameTiming = nullptr; // only when its logging rule is on
    std::unique_ptr<BrowserPreview> m_preview;
    std::unique_ptr<PageCheckRunner> m_pageCheck;
    std::unique_ptr<LivePreview> m_livePreview; // its module is loaded on first use
    AbbreviationEngine m_abbreviations;         // its script engine is made on first use
    qint32 m_modifiedFlag = 0;
    bool m_caretPanesPending = false;
    bool m_closing = false;   // the close handler runs
    bool m_closeHeld = false; // a close waits for the command that runs
};
