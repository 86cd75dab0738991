#pragma once

#include "app/Command.h"
#include "platform/FileDialog.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

class DocumentController;
class QListWidget;
class QMenu;
class QTabWidget;
class SourceEditor;
class StatusBar;
struct MenuRow;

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
    qint32 ModifiedFlag() const { return m_modifiedFlag; }

    // The Edit menu's item running this command (undo, cut, copy, paste, delete, select all).
    QAction *editMenuAction(Command command) const;

    // Runs a menu row's command, as choosing its item does.
    void runCommand(const MenuRow &row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenus();
    void onCreated();
    void onTextChanged();
    // The document's form and notices after the status panes.
    void showDocumentStatus();
    void onEditorUpdated();
    void onEditorRightButton(const QPoint &globalPos);
    void layoutPanels();

    SourceEditor *m_editor = nullptr;
    StatusBar *m_statusBar = nullptr;
    QTabWidget *m_toolbarTabs = nullptr;
    QTabWidget *m_referenceTabs = nullptr;
    std::array<QListWidget *, 4> m_lists{}; // 列表框1 … 列表框4
    QMenu *m_contextMenu = nullptr;
    std::map<Command, QAction *> m_editMenuActions;
    FileDialog m_fileDialog;
    std::unique_ptr<DocumentController> m_documents;
    qint32 m_modifiedFlag = 0;
    bool m_caretLinePending = false;
};
