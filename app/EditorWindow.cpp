/*
 * Builds the main window and sends menu items, toolbar buttons, find keys, reference-list clicks
 * and dropped files through CommandHold, so a command asked for while another runs waits for it.
 * Construction order matters. createControls makes the editor, the command hold and the status
 * bar. createMenus builds every menu from the flat menu table. The DocumentController comes only
 * after them, since it takes the editor and the file dialog. Editor signals keep the status panes
 * current, and each content change sets m_modifiedFlag. Close, activation and drop events are
 * handled so that questions and disk checks run outside the event that raised them.
 */
#include "app/EditorWindow.h"

#include "app/FrameTiming.h"
#include "app/MenuTable.h"
#include "app/StatusBar.h"
#include "appearance/EditorAppearance.h"
#include "appearance/Skin.h"
#include "assist/Abbreviation.h"
#include "assist/Completion.h"
#include "checking/PageCheckRunner.h"
#include "checking/TagMatchMarks.h"
#include "dialogs/DialogLauncher.h"
#include "document/BrowserPreview.h"
#include "document/CommandHold.h"
#include "document/DocumentController.h"
#include "document/PageSkeleton.h"
#include "document/RecoveryOffer.h"
#include "document/SessionLogout.h"
#include "editing/EditCommands.h"
#include "editing/GoToLine.h"
#include "editor/SourceEditor.h"
#include "platform/OuterSizeFitter.h"
#include "reference/ReferenceLists.h"
#include "search/FindDialog.h"
#include "sitesearch/FolderSearchWindow.h"
#include "snippets/SnippetCatalogue.h"
#include "snippets/ToolbarTabs.h"
#include "text/GbkByteCount.h"
#include "webpreview/LivePreview.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>

#include <algorithm>
#include <functional>

namespace {

// Shown as the status remark when the editor turns highlighting off and reports no long line; the
// remark below replaces it when hasLongLine() is true.
constexpr const char *kNoHighlightingRemark = "文件较大，已关闭语法着色";
constexpr const char *kLongLineRemark = "文件中有很长的行，已关闭语法着色";
// %1 is the first dropped path in native separators and %2 how many were left out, so dropping
// three files gives 2.
constexpr const char *kOnlyFirstOpenedNotice = "一次只能打开一个文件：已打开“%1”，其余 %2 个未打开";
// Shown whenever CommandHold reports that a command is waiting for the one running.
constexpr const char *kHeldNotice = "正在处理文档，此操作将在完成后执行";
// %1 receives the reason carried by RecoveryJournal::writeFailed.
constexpr const char *kJournalFailedNotice = "无法写入恢复文件：%1";

// Keys of the find window that have no menu item.
struct FindKey
{
    // Text parsed by QKeySequence, in the same form as the menu table's shortcuts.
    const char *shortcut;
    // Called on the window's FindDialog when the key is pressed.
    void (FindDialog::*run)();
};
// Each entry becomes an action added to the window itself, so the key works without a menu item to
// carry it.
constexpr FindKey kFindKeys[] = {{"F3", &FindDialog::findForward},
                                 {"Shift+F3", &FindDialog::findBackward}};
// Descriptions and patterns alternate, separated by '|'; handed to FileDialog when the window is
// built.
constexpr const char *kDocumentFilter = "web文件|*.html|asp文件|*.asp|css文件|*.css|所有文件|*.*";

// Layout constants: window width less 8, window height less the toolbar strip and 65,
// and the reference panel less 41 for its lists.
constexpr int kWidthMargin = 8;
// Subtracted from the outer frame height together with the toolbar strip's height to give the
// editor's height and the reference panel's height.
constexpr int kHeightMargin = 65;
// Each reference list is this much shorter than the reference panel it sits in.
constexpr int kListMargin = 41;
constexpr QSize kDesignSize(702, 551);

// Commands after which typing goes on in the text: the file commands and the dialogs.
constexpr Command kCommandsEndingInEditor[] = {
    Command::NewHtml, Command::NewAsp,     Command::NewCss,     Command::Open,
    Command::Save,    Command::SaveAs,     Command::EditorFont, Command::EditorBackground,
    Command::About,   Command::LivePreview};

// Calls the one overload of a visitor that takes the alternative held.
template <typename... Handlers> struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};

// Shared by both tab bars; the size is set in pixels, not points.
QFont tabHeaderFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

EditorWindow::EditorWindow(QWidget *parent)
    : QMainWindow(parent), m_fileDialog(QString::fromUtf8(kDocumentFilter))
{
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowTitle(QStringLiteral("Tivelle网页编辑器 1.0"));
    // Must run first: the menus, the find keys and the DocumentController all use the editor made
    // here.
    createControls();
    createMenus();
    createFindKeys();
    // showDocumentStatus tests m_documents for null because editor signals connected in
    // createControls can fire before this assignment.
    m_documents =
        std::make_unique<DocumentController>(this, *m_editor, m_fileDialog, m_modifiedFlag);
    m_documents->setNoticeChanged([this] { showDocumentStatus(); });
    createFolderSearch();
    m_documents->setDiskNoticeReady(
        [this](const QString &notice) { m_statusBar->showPassingNotice(notice); });
    // A failed recovery write shows up as a passing notice carrying the journal's reason.
    connect(&m_documents->journal(), &RecoveryJournal::writeFailed, this,
            [this](const QString &reason) {
                m_statusBar->showPassingNotice(QString::fromUtf8(kJournalFailedNotice).arg(reason));
            });
    answerLogoutRequests(this, *m_documents);
    connect(m_editor, &SourceEditor::formatChanged, this, &EditorWindow::showDocumentStatus);
    m_preview = std::make_unique<BrowserPreview>();
    m_pageCheck = std::make_unique<PageCheckRunner>(*m_editor, this);
    // The path is read through the callback each time it is needed, so the preview follows later
    // Open and Save As calls.
    m_livePreview = std::make_unique<LivePreview>(this, *m_editor,
                                                  [this] { return m_documents->documentPath(); });
    setAcceptDrops(true);
    move(50, 50);
    new OuterSizeFitter(*this, kDesignSize, OuterSizeFitter::Mode::Resizable);
    // Runs last because takeStartUpPage needs m_documents, which exists only from this point.
    onCreated();
}

EditorWindow::~EditorWindow() = default;

// Places the panels at fixed design coordinates: a toolbar strip 696 by 64 at the top, a reference
// panel 160 wide from y 64, and the editor to its right from x 160. layoutPanels later changes
// only their sizes.
void EditorWindow::createControls()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    m_toolbarTabs = new QTabWidget(client);
    m_toolbarTabs->setObjectName(QStringLiteral("新选择夹1"));
    m_toolbarTabs->setGeometry(0, 0, 696, 64);
    m_toolbarTabs->tabBar()->setFont(tabHeaderFont());

    m_referenceTabs = new QTabWidget(client);
    m_referenceTabs->setObjectName(QStringLiteral("新选择夹2"));
    m_referenceTabs->setTabPosition(QTabWidget::South);
    m_referenceTabs->setGeometry(0, 64, 160, 419);
    m_referenceTabs->tabBar()->setFont(tabHeaderFont());
    // The callback reads m_commands only when a list is clicked, so creating the hold a few lines
    // further down is early enough.
    m_lists = populateReferencePanel(*m_referenceTabs, [this](const QString &text) {
        m_commands->run([this, text] { m_editor->InsertAtCaret(text); });
    });

    m_editor = new SourceEditor(client);
    new TagMatchMarks(*m_editor);
    m_commands = new CommandHold(*m_editor, this);
    m_completion = new Completion(*m_editor);
    connect(m_commands, &CommandHold::commandHeld, this, &EditorWindow::onCommandHeld);
    m_editor->setGeometry(160, 64, 536, 416);
    // Null unless its log category is enabled; runCommand checks for null before using it.
    m_frameTiming = FrameTiming::installOn(*m_editor, *m_editor->viewport());
    connect(m_editor, &SourceEditor::contentChanged, this, &EditorWindow::onTextChanged);
    connect(m_editor, &SourceEditor::SCN_UPDATEUI, this, &EditorWindow::onEditorUpdated);
    connect(m_editor, &SourceEditor::rightButtonReleased, this, &EditorWindow::onEditorRightButton);
    // Opened once the drop is over: the save question must not run inside the drag.
    connect(m_editor, &SourceEditor::filesDropped, this, &EditorWindow::onFilesDropped,
            Qt::QueuedConnection);
    // Turning highlighting on clears the remark with an empty string; turning it off picks the
    // remark that matches the cause.
    connect(m_editor, &SourceEditor::highlightingChanged, this, [this](bool highlighted) {
        const char *remark = m_editor->hasLongLine() ? kLongLineRemark : kNoHighlightingRemark;
        m_statusBar->setRemark(highlighted ? QString() : QString::fromUtf8(remark));
    });

    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);

    // Toolbar buttons call run() just as menu items do, so the page-check guard and the command
    // hold apply to them too.
    populateToolbarTabs(*m_toolbarTabs, [this](const UserAction &action) { run(action); });
}

// Builds the menus by walking the table in order. A level-0 row starts a menu bar entry or the
// context menu. A level-1 row without an action opens a submenu that takes the level-2 rows after
// it. A "-" caption adds a separator, and any other row adds an item. For example, the New submenu
// row has no action, so the three New rows at level 2 land inside it.
void EditorWindow::createMenus()
{
    // Menus by level: the level-0 menu, then the current submenu for level-2 rows.
    QMenu *levelMenus[2] = {nullptr, nullptr};
    MenuRole role = MenuRole::Plain;
    for (const MenuRow &row : menuTable()) {
        const QString caption = QString::fromUtf8(row.caption);
        if (row.level == 0) {
            // The role set here holds for every row until the next level-0 row.
            role = row.role;
            levelMenus[0] = role == MenuRole::Context ? createContextMenu(caption)
                                                      : menuBar()->addMenu(caption);
            // A new menu starts with no submenu open, so the table has to place a submenu row
            // before any level-2 row of that menu.
            levelMenus[1] = nullptr;
            continue;
        }
        // Level 1 rows go into the current menu and level 2 rows into the most recent submenu.
        QMenu *parentMenu = levelMenus[row.level - 1];
        if (caption == QLatin1String("-")) {
            parentMenu->addSeparator();
            continue;
        }
        if (!row.action) {
            levelMenus[1] = parentMenu->addMenu(caption);
            continue;
        }
        QAction *action = parentMenu->addAction(caption);
        if (row.shortcut)
            action->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
        const UserAction &rowAction = *row.action;
        // The reference stays valid because the rows live in a static constexpr array for the
        // whole run.
        connect(action, &QAction::triggered, this, [this, &rowAction] { run(rowAction); });
        // Only commands under the Edit role are recorded, keyed by command, so the context menu's
        // rows with the same commands do not replace them.
        if (const auto *command = std::get_if<Command>(&rowAction);
            command && role == MenuRole::Edit)
            m_editMenuActions[*command] = action;
    }
}

// F3 and Shift+F3 run through the command hold like menu commands, so they also wait while a
// document is being opened or saved.
void EditorWindow::createFindKeys()
{
    m_findDialog = new FindDialog(*m_editor, this);
    for (const FindKey &key : kFindKeys) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromUtf8(key.shortcut)));
        // m_findDialog is bound when the key is pressed, then called as a queued command.
        connect(action, &QAction::triggered, this,
                [this, run = key.run] { m_commands->run(std::bind_front(run, m_findDialog)); });
        addAction(action);
    }
}

// The folder search gets the current path through a callback and opens other files by way of the
// same openDropped path that dragged files use.
void EditorWindow::createFolderSearch()
{
    // A match in another file opens as Open opens a file, after the same question, once no
    // other command runs.
    auto opener = [this](const QString &path, std::function<void()> opened) {
        m_commands->run([this, path, opened = std::move(opened)] {
            // The match is shown only if the open went through and the document now open is the
            // path asked for; declining the save question or a failed open shows nothing.
            if (m_documents->openDropped({path}) && m_documents->documentPath() == path)
                opened();
        });
    };
    m_folderSearch = new FolderSearchWindow(
        *m_editor, [this] { return m_documents->documentPath(); }, std::move(opener), this);
}

QMenu *EditorWindow::createContextMenu(const QString &caption)
{
    m_contextMenu = new QMenu(caption, this);
    m_contextMenu->setObjectName(QStringLiteral("EditorContextMenu"));
    return m_contextMenu;
}

// Null when the Edit menu in the table has no row for this command.
QAction *EditorWindow::editMenuAction(Command command) const
{
    const auto found = m_editMenuActions.find(command);
    return found == m_editMenuActions.end() ? nullptr : found->second;
}

// Apart from a page check already under way, every action is handed to the command hold.
void EditorWindow::run(const UserAction &action)
{
    // The check under way shows its result: another one waiting behind it would only repeat it.
    if (const auto *command = std::get_if<Command>(&action);
        command && *command == Command::CheckPage && m_pageCheck->isChecking())
        return;
    // The action is captured by value because the lambda may run after this call has returned.
    m_commands->run([this, action] { runAction(action); });
}

void EditorWindow::offerRecovery()
{
    // The leading :: reaches the free function of that name rather than this member.
    m_commands->run([this] { ::offerRecovery(this, *m_documents, m_documents->recoveryFolder()); });
}

// The journal is asked to keep its text before the page check is cancelled.
void EditorWindow::prepareToStop()
{
    m_documents->journal().keepForRecovery();
    m_pageCheck->cancel();
}

void EditorWindow::runAction(const UserAction &action)
{
    // Each alternative of UserAction has its own handler, so adding an alternative without a
    // handler fails to compile.
    std::visit(Overloaded{
                   [this](Command command) { runCommand(command); },
                   [this](SnippetId id) { insertSnippet(*m_editor, id); },
                   [this](DialogKind kind) {
                       // After an element dialog closes, focus goes back to the editor so typing
                       // continues in the text.
                       openElementDialog(kind, *m_editor, m_fileDialog);
                       m_editor->setFocus(Qt::OtherFocusReason);
                   },
                   [this](ReferencePage page) { showReferencePage(page); },
                   [this](EncodingChoice choice) { m_documents->convertEncoding(choice); },
                   [this](LineBreak style) { m_documents->convertLineBreaks(style); },
               },
               action);
}

void EditorWindow::runCommand(Command command)
{
    SourceEditor &editor = *m_editor;
    switch (command) {
    case Command::NewHtml:
        m_documents->newHtml();
        break;
    case Command::NewAsp:
        m_documents->newAsp();
        break;
    case Command::NewCss:
        m_documents->newCss();
        break;
    case Command::Open:
        m_documents->open();
        // The next frame is marked as the first frame of an opened document, and only when timing
        // is installed.
        if (m_frameTiming)
            m_frameTiming->documentOpened();
        break;
    case Command::Save:
        m_documents->save();
        break;
    case Command::SaveAs:
        m_documents->saveAs();
        break;
    // Goes through closeEvent, which handles busy, nested and refused closes.
    case Command::Exit:
        close();
        break;
    case Command::Undo:
        EditCommands::undo(editor);
        break;
    case Command::Cut:
        EditCommands::cut(editor);
        break;
    case Command::Copy:
        EditCommands::copy(editor);
        break;
    case Command::Paste:
        EditCommands::paste(editor);
        break;
    case Command::Delete:
        EditCommands::deleteSelection(editor);
        break;
    case Command::SelectAll:
        EditCommands::selectAll(editor);
        break;
    case Command::ContextSelectAll:
        EditCommands::contextSelectAll(editor);
        break;
    case Command::InsertTimeStamp:
        insertTimeStamp(editor);
        break;
    case Command::EditorFont:
        ApplyEditorFont(editor, m_fileDialog);
        break;
    case Command::EditorBackground:
        openBackgroundDialog(editor);
        break;
    case Command::About:
        openAboutDialog(this);
        break;
    case Command::Find:
        m_findDialog->showFind();
        break;
    case Command::Replace:
        m_findDialog->showReplace();
        break;
    case Command::GoToLine:
        askAndGoToLine(editor, this);
        break;
    // The preview gets the text in the editor with its encoding, not the file on disk.
    case Command::PreviewInBrowser:
        m_preview->show(editor.wholeText(), m_documents->documentPath(), editor.fileEncoding(),
                        this);
        break;
    case Command::CompleteTag:
        // The completion list is told whether the current path names a stylesheet.
        m_completion->show(isStyleSheetName(m_documents->documentPath()));
        break;
    case Command::CheckPage:
        m_pageCheck->checkAndShow();
        break;
    case Command::ExpandAbbreviation:
        expandAbbreviationAtCaret();
        break;
    case Command::FolderSearch:
        m_folderSearch->showWindow();
    case Command::LivePreview:
        m_livePreview->show();
        break;
    }
    // Runs after every command, whichever case ran.
    returnFocusToEditor(command);
}

void EditorWindow::expandAbbreviationAtCaret()
{
    // The test ignores case, so "Main.CSS" counts as a stylesheet, and a document without a path
    // does not.
    const bool stylesheet =
        m_documents->documentPath().endsWith(QStringLiteral(".css"), Qt::CaseInsensitive);
    const QString notice =
        abbreviationNotice(expandAbbreviation(*m_editor, m_abbreviations, stylesheet));
    // An empty notice means there is nothing to report, so the status bar is left unchanged.
    if (!notice.isEmpty())
        m_statusBar->showPassingNotice(notice);
}

void EditorWindow::returnFocusToEditor(Command command)
{
    // Commands not in the list, such as Cut or Find, leave focus where they put it.
    if (std::ranges::find(kCommandsEndingInEditor, command) != std::end(kCommandsEndingInEditor))
        m_editor->setFocus(Qt::OtherFocusReason);
}

void EditorWindow::showReferencePage(ReferencePage page)
{
    m_referenceTabs->setCurrentIndex(referencePageIndex(page));
}

void EditorWindow::onCreated()
{
    ApplySkin(5);
    // The editor holds the skeleton page before takeStartUpPage runs.
    m_editor->insertPieces(kPageSkeleton);
    m_documents->takeStartUpPage();
}

void EditorWindow::onTextChanged()
{
    // The size pane counts encoded bytes, so 1536 bytes read "1.5k".
    m_statusBar->setPaneText(StatusBar::kSizePane, formatKilobytes(m_editor->encodedSize()));
    m_statusBar->setPaneText(StatusBar::kLineCountPane, QString::number(m_editor->lines()));
    m_statusBar->setPaneText(StatusBar::kCaretLinePane, QString::number(m_editor->caretLine()));
    // Once set the flag stays set, through Save, New and Open alike: the question before
    // a document goes errs on the side of asking.
    m_modifiedFlag = 1;
    // The editor moves the caret only after it has reported the change; the caret panes are
    // read again once the editor has settled.
    m_caretPanesPending = true;
    // The format pane is refreshed on each change because it is read from the editor itself.
    showDocumentStatus();
}

// Called from editor signals as well, including before m_documents exists, hence the null check on
// the notice.
void EditorWindow::showDocumentStatus()
{
    m_statusBar->setDocumentFormat(formatName(m_editor->fileEncoding(), m_editor->lineBreak()));
    if (m_documents)
        m_statusBar->setNotice(m_documents->notice());
}

void EditorWindow::onEditorUpdated(int updated)
{
    // Returns early only when neither the selection moved nor a content change is waiting; typing
    // sets the pending flag, so the next update refreshes line and column even without the
    // selection bit.
    if (!(updated & SourceEditor::SC_UPDATE_SELECTION) && !m_caretPanesPending)
        return;
    m_caretPanesPending = false;
    m_statusBar->setPaneText(StatusBar::kCaretLinePane, QString::number(m_editor->caretLine()));
    m_statusBar->setPaneText(StatusBar::kCaretColumnPane, QString::number(m_editor->caretColumn()));
}

// Refreshes the enabled state of the Edit items before the context menu opens. QMenu::exec blocks
// until the menu closes.
void EditorWindow::onEditorRightButton(const QPoint &globalPos)
{
    // Undo is offered only while the editor reports a modification.
    enableEditMenuItem(Command::Undo, m_editor->isModified());
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    // Paste is offered only when the clipboard holds text; a null mime data counts as empty.
    enableEditMenuItem(Command::Paste, clipboard && clipboard->hasText());
    // Cut, Copy and Delete all need a non-empty selection.
    const bool hasSelection = m_editor->SelectionLength() != 0;
    for (Command command : {Command::Cut, Command::Copy, Command::Delete})
        enableEditMenuItem(command, hasSelection);
    m_contextMenu->exec(globalPos);
}

void EditorWindow::enableEditMenuItem(Command command, bool enabled)
{
    // The context menu shows the Edit menu's own items; a menu table without the item leaves
    // nothing to enable.
    QAction *action = editMenuAction(command);
    // Stops debug builds when the Edit menu lacks the item; in release builds the null check below
    // alone handles it.
    Q_ASSERT_X(action, "EditorWindow::enableEditMenuItem", "the Edit menu lacks the command");
    if (action)
        action->setEnabled(enabled);
}

void EditorWindow::onFilesDropped(const QStringList &paths)
{
    // Dropped paths are captured by value, since the open may run later, once the running command
    // ends.
    m_commands->run([this, paths] { openDropped(paths); });
}

void EditorWindow::openDropped(const QStringList &paths)
{
    // The notice appears only when the open went through and more than one path was dropped.
    if (m_documents->openDropped(paths) && paths.size() > 1)
        m_statusBar->showPassingNotice(QString::fromUtf8(kOnlyFirstOpenedNotice)
                                           .arg(QDir::toNativeSeparators(paths.constFirst()))
                                           .arg(paths.size() - 1));
}

void EditorWindow::onCommandHeld()
{
    m_statusBar->showPassingNotice(QString::fromUtf8(kHeldNotice));
}

// Coming back to the window, the user hears of what another program did to the open file, once
// the file has been compared away from this thread.
void EditorWindow::changeEvent(QEvent *event)
{
    // The base class handles the event first, whatever its type.
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // What was typed before the user turned to another window is on the disk.
    if (!isActiveWindow())
        m_documents->journal().flush();
    // The disk is checked only when the window becomes active and the editor is not busy with an
    // open, save or replace.
    if (!isActiveWindow() || m_editor->isBusy())
        return;
    m_documents->checkDisk();
}

void EditorWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

// Resizes the panels to the outer frame size without moving them.
void EditorWindow::layoutPanels()
{
    const QSize outer = frameGeometry().size();
    const int toolbarWidth = outer.width() - kWidthMargin;
    const int editorWidth = outer.width() - m_referenceTabs->width() - kWidthMargin;
    // For example, a 710 by 600 frame with the 64-high toolbar strip and the 160-wide panel gives
    // a toolbar 702 wide, an editor 542 by 471, and lists 430 high.
    const int editorHeight = outer.height() - m_toolbarTabs->height() - kHeightMargin;
    const int referenceHeight = editorHeight;
    const int listHeight = referenceHeight - kListMargin;

    // Sizes below zero show nothing rather than wrap around.
    m_toolbarTabs->resize(std::max(0, toolbarWidth), m_toolbarTabs->height());
    m_editor->resize(std::max(0, editorWidth), std::max(0, editorHeight));
    m_referenceTabs->resize(m_referenceTabs->width(), std::max(0, referenceHeight));
    for (QListWidget *list : m_lists)
        list->resize(list->width(), std::max(0, listHeight));
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // A close asked for during a close's own question or save: that close goes on by itself.
    if (m_closing) {
        // Ignoring keeps the window; the close that is already asking decides the outcome.
        event->ignore();
        return;
    }
    // A page check is not worth keeping the window for: it ends at once.
    m_pageCheck->cancel();
    // Opening, saving and replacing hold the window and the text until they end; a close
    // asked for meanwhile comes back once they and the command around them are over.
    if (m_editor->isBusy()) {
        event->ignore();
        holdClose();
        return;
    }
    bool mayClose = false;
    {
        // The Running guard lasts only for the question; m_closing marks the span in which a
        // nested close request is ignored.
        const CommandHold::Running running(*m_commands);
        m_closing = true;
        mayClose = m_documents->mayClose();
        m_closing = false;
    }
    event->setAccepted(mayClose);
    if (!mayClose) {
        // A refused close calls release() on the hold; an accepted close below calls clear()
        // instead.
        m_commands->release();
        return;
    }
    // What waited was meant for the window that now closes.
    m_commands->clear();
    // The held close's lambda, which would reset this flag, went with the cleared commands, so the
    // flag is reset here.
    m_closeHeld = false;
    // Told only after the close has been accepted.
    m_documents->closed();
}

void EditorWindow::holdClose()
{
    // A second close requested while one is held adds nothing more to the queue.
    if (m_closeHeld)
        return;
    m_closeHeld = true;
    // The flag is reset before close() runs, so a closeEvent that finds the editor still busy can
    // hold a fresh close.
    m_commands->run([this] {
        m_closeHeld = false;
        close();
    });
}

void EditorWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted only when droppedFiles finds at least one path.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    // The path then goes through onFilesDropped, so the open also waits in the command hold.
    event->acceptProposedAction();
    // Opened once the drop is over: the save question must not run inside the drag.
    QMetaObject::invokeMethod(
        this, [this, paths] { onFilesDropped(paths); }, Qt::QueuedConnection);
}
