#include "app/EditorWindow.h"

#include "app/MenuTable.h"
#include "app/StatusBar.h"
#include "appearance/EditorAppearance.h"
#include "appearance/Skin.h"
#include "dialogs/DialogLauncher.h"
#include "document/DocumentController.h"
#include "document/PageSkeleton.h"
#include "editing/EditCommands.h"
#include "editor/GbkByteCount.h"
#include "editor/SourceEditor.h"
#include "platform/OuterSizeFitter.h"
#include "reference/ReferenceLists.h"
#include "snippets/SnippetCatalogue.h"
#include "snippets/ToolbarTabs.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr const char *kNoHighlightingRemark = "文件较大，已关闭语法着色";
constexpr const char *kLongLineRemark = "文件中有很长的行，已关闭语法着色";
constexpr const char *kDocumentFilter = "web文件|*.html|asp文件|*.asp|css文件|*.css|所有文件|*.*";

// Layout constants: window width less 8, window height less the toolbar strip and 65,
// and the reference panel less 41 for its lists.
constexpr int kWidthMargin = 8;
constexpr int kHeightMargin = 65;
constexpr int kListMargin = 41;
constexpr QSize kDesignSize(702, 551);

struct ReferencePage
{
    const char *caption;
    int listNumber; // 列表框N
};
constexpr ReferencePage kReferencePages[] = {{"vb", 2}, {"html", 3}, {"ihtml", 1}, {"asp", 4}};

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
    createControls();
    createMenus();
    m_documents =
        std::make_unique<DocumentController>(this, *m_editor, m_fileDialog, m_modifiedFlag);
    move(50, 50);
    new OuterSizeFitter(*this, kDesignSize, OuterSizeFitter::Mode::Resizable);
    onCreated();
}

EditorWindow::~EditorWindow() = default;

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
    for (const auto &page : kReferencePages) {
        auto *pageWidget = new QWidget(m_referenceTabs);
        auto *list = new QListWidget(pageWidget);
        list->setObjectName(QStringLiteral("列表框%1").arg(page.listNumber));
        list->setGeometry(0, 0, 160, 378);
        list->setStyleSheet(
            QStringLiteral("QListWidget { color: rgb(128, 128, 0); background: black; }"));
        m_lists[page.listNumber - 1] = list;
        m_referenceTabs->addTab(pageWidget, QString::fromUtf8(page.caption));
    }

    m_editor = new SourceEditor(client);
    m_editor->setGeometry(160, 64, 536, 416);
    connect(m_editor, &SourceEditor::contentChanged, this, &EditorWindow::onTextChanged);
    connect(m_editor, &SourceEditor::SCN_UPDATEUI, this, &EditorWindow::onEditorUpdated);
    connect(m_editor, &SourceEditor::rightButtonReleased, this, &EditorWindow::onEditorRightButton);
    connect(m_editor, &SourceEditor::highlightingChanged, this, [this](bool highlighted) {
        const char *remark = m_editor->hasLongLine() ? kLongLineRemark : kNoHighlightingRemark;
        m_statusBar->setRemark(highlighted ? QString() : QString::fromUtf8(remark));
    });

    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);

    populateToolbarTabs(*m_toolbarTabs, *m_editor, [this](DialogKind kind) {
        openElementDialog(kind, *m_editor, m_fileDialog);
    });
    populateReferenceLists(*m_lists[1], *m_lists[2], *m_lists[0], *m_lists[3], *m_editor);
}

void EditorWindow::createMenus()
{
    // Menus by level: the level-0 menu, then the current submenu for level-2 rows.
    QMenu *levelMenus[2] = {nullptr, nullptr};
    bool inEditMenu = false;
    for (const MenuRow &row : menuTable()) {
        const QString caption = QString::fromUtf8(row.caption);
        if (row.level == 0) {
            const bool isContext = caption == QString::fromUtf8(kContextMenuCaption);
            auto *menu = isContext ? new QMenu(caption, this) : menuBar()->addMenu(caption);
            if (isContext) {
                menu->setObjectName(QStringLiteral("EditorContextMenu"));
                m_contextMenu = menu;
            }
            inEditMenu = caption == QStringLiteral("  编辑  ");
            levelMenus[0] = menu;
            levelMenus[1] = nullptr;
            continue;
        }
        QMenu *parentMenu = levelMenus[row.level - 1];
        if (caption == QLatin1String("-")) {
            parentMenu->addSeparator();
            continue;
        }
        if (row.command == Command::None) {
            levelMenus[1] = parentMenu->addMenu(caption);
            continue;
        }
        QAction *action = parentMenu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, &row] { runCommand(row); });
        if (inEditMenu)
            m_editMenuActions[row.command] = action;
    }
}

QAction *EditorWindow::editMenuAction(Command command) const
{
    const auto found = m_editMenuActions.find(command);
    return found == m_editMenuActions.end() ? nullptr : found->second;
}

void EditorWindow::runCommand(const MenuRow &row)
{
    SourceEditor &editor = *m_editor;
    switch (row.command) {
    case Command::None:
        break;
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
        break;
    case Command::Save:
        m_documents->save();
        break;
    case Command::SaveAs:
        m_documents->saveAs();
        break;
    case Command::Exit:
        close();
        break;
    case Command::Undo:
        EditCommands::undo(editor);
        break;
    case Command::Cut:
    case Command::ContextCut:
        EditCommands::cut(editor);
        break;
    case Command::Copy:
    case Command::ContextCopy:
        EditCommands::copy(editor);
        break;
    case Command::Paste:
    case Command::ContextPaste:
        EditCommands::paste(editor);
        break;
    case Command::Delete:
    case Command::ContextDelete:
        EditCommands::deleteSelection(editor);
        break;
    case Command::SelectAll:
        EditCommands::selectAll(editor);
        break;
    case Command::ContextSelectAll:
        EditCommands::contextSelectAll(editor);
        break;
    case Command::InsertSnippet:
        insertSnippet(editor, static_cast<SnippetId>(row.argument));
        break;
    case Command::OpenDialog:
        openElementDialog(static_cast<DialogKind>(row.argument), editor, m_fileDialog);
        break;
    case Command::InsertTimeStamp:
        insertTimeStamp(editor);
        break;
    case Command::ShowReferencePage:
        m_referenceTabs->setCurrentIndex(row.argument);
        break;
    case Command::EditorFont:
        ApplyEditorFont(editor, m_fileDialog);
        break;
    case Command::EditorBackground:
        openBackgroundDialog(editor);
        break;
    case Command::About:
        openAboutDialog();
        break;
    }
}

void EditorWindow::onCreated()
{
    ApplySkin(5);
    m_editor->insertPieces(kPageSkeleton);
}

void EditorWindow::onTextChanged()
{
    m_statusBar->setPaneText(7, formatKilobytes(m_editor->gbkSize()));
    m_statusBar->setPaneText(1, QString::number(m_editor->lines()));
    m_statusBar->setPaneText(3, QString::number(m_editor->caretLine()));
    m_modifiedFlag = 1;
    // The editor moves the caret only after it has reported the change; the caret line is
    // read again once the editor has settled.
    m_caretLinePending = true;
}

void EditorWindow::onEditorUpdated()
{
    if (!m_caretLinePending)
        return;
    m_caretLinePending = false;
    m_statusBar->setPaneText(3, QString::number(m_editor->caretLine()));
}

void EditorWindow::onEditorRightButton(const QPoint &globalPos)
{
    editMenuAction(Command::Undo)->setEnabled(m_editor->isModified());
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    editMenuAction(Command::Paste)->setEnabled(clipboard && clipboard->hasText());
    const bool hasSelection = m_editor->SelectionLength() != 0;
    for (Command command : {Command::Cut, Command::Copy, Command::Delete})
        editMenuAction(command)->setEnabled(hasSelection);
    m_contextMenu->exec(globalPos);
}

void EditorWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutPanels();
}

void EditorWindow::layoutPanels()
{
    const QSize outer = frameGeometry().size();
    const int toolbarWidth = outer.width() - kWidthMargin;
    const int editorWidth = outer.width() - m_referenceTabs->width() - kWidthMargin;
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
    if (m_documents->mayClose())
        event->accept();
    else
        event->ignore();
}
