/*
 * Builds the folder search tool window and drives a FolderSearch, a background replacement and its
 * undo from it. Find All packs the fields and the editor's current text into a request; batches
 * are counted at once, but their files wait in m_unshown and enter the tree about kRowsPerTurn
 * rows per turn through a zero-interval timer. Each file row keeps its index into m_files and each
 * match row its byte range, which serve replacement and jumping to a match. Replace All searches
 * again when the rows no longer fit the fields, asks, replaces the open document in the editor and
 * the other checked files on m_replaceWorker, whose result comes back through a queued call. The
 * last replacement can then be undone on the same worker slot.
 */
#include "sitesearch/FolderSearchWindow.h"

#include "editor/SourceEditor.h"
#include "platform/FieldLength.h"
#include "platform/ToolWindowControls.h"
#include "search/TextSearch.h"
#include "sitesearch/MatchMarkDelegate.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr const char *kTitle = "在文件夹中查找";
constexpr const char *kFolderLabel = "文件夹：";
constexpr const char *kBrowseCaption = "浏览...";
constexpr const char *kFindLabel = "查找内容：";
constexpr const char *kReplaceLabel = "替换为：";
constexpr const char *kFilterLabel = "文件类型：";
constexpr const char *kDefaultFilter =
    "*.htm *.html *.shtml *.asp *.aspx *.php *.jsp *.css *.js *.xml *.txt";
// Filled in order with files found, matches, files searched and files skipped by showSearchStatus.
constexpr const char *kFoundText = "在 %1 个文件中找到 %2 处（搜索了 %3 个文件，跳过 %4 个）";
constexpr const char *kSearchingText = "正在搜索：";
constexpr const char *kRowsCutText = "；列表只显示前 %1 处";
constexpr const char *kStoppedText = "；已停止";
constexpr const char *kBadPatternText = "正则表达式有误";
constexpr const char *kFolderProblemText = "无法读取文件夹“%1”：%2";
constexpr const char *kNoFilesText = "文件夹中没有符合“%1”的文件";
constexpr const char *kConfirmText = "将在 %1 个文件中替换 %2 处。要继续吗？";
constexpr const char *kNothingCheckedText = "没有勾选要替换的文件";
constexpr const char *kReplacingText = "正在替换……";
constexpr const char *kReplacedText = "已在 %1 个文件中替换 %2 处";
constexpr const char *kUndoingText = "正在撤消替换……";
constexpr const char *kUndoneText = "已撤消替换：恢复了 %1 个文件";
constexpr const char *kLeftOutText = "，跳过 %1 个";
constexpr const char *kLeftOutRowText = "跳过的文件";
constexpr const char *kLeftOutFileText = "%1：%2";
// Filled by addFile with the relative path, the encoding's name and the match count.
constexpr const char *kFileRowText = "%1 · %2 · %3 处";
// Filled with line and column; the shown line text follows it directly.
constexpr const char *kMatchRowText = "第 %1 行 第 %2 列：";

// Rows put into the tree in one turn of the window's events: a turn stays far below 0.1 s.
constexpr int kRowsPerTurn = 1500;

// File rows keep their index into m_files, -1 for the skipped files' row; match rows keep their
// byte range.
constexpr int kFileIndexRole = Qt::UserRole;
constexpr int kMatchStartRole = Qt::UserRole + 1;
constexpr int kMatchEndRole = Qt::UserRole + 2;

// The constructor takes the check boxes, and likewise the buttons below, by position, so the order
// of these entries matters.
constexpr CheckBoxDesign kChecks[] = {
    {"matchCase", "区分大小写", false},
    {"wholeWord", "全字匹配", false},
    {"regularExpression", "正则表达式", false},
    {"subfolders", "包含子文件夹", true},
};

constexpr ButtonDesign kButtons[] = {
    {"findAll", "查找全部"},
    {"replaceAll", "全部替换"},
    {"undoReplace", "撤消替换"},
    {"stop", "停止"},
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Only the options the window sets are compared; folder, filter and subfolders are not, so
// changing them does not make Replace All search again.
bool sameSearch(const SearchOptions &a, const SearchOptions &b)
{
    return a.text == b.text && a.matchCase == b.matchCase && a.wholeWord == b.wholeWord &&
           a.regularExpression == b.regularExpression;
}

} // namespace

FolderSearchWindow::FolderSearchWindow(SourceEditor &editor, std::function<QString()> documentPath,
                                       Opener opener, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_editor(editor), m_documentPath(std::move(documentPath)), m_opener(std::move(opener)),
      m_search(new FolderSearch(this)), m_folder(new QLineEdit), m_find(new QLineEdit),
      m_replace(new QLineEdit), m_filter(new QLineEdit(text(kDefaultFilter))),
      m_results(new QTreeWidget), m_status(new QLabel)
{
    setObjectName(QStringLiteral("FolderSearchWindow"));
    setWindowTitle(text(kTitle));
    m_folder->setObjectName(QStringLiteral("folderPath"));
    m_find->setObjectName(QStringLiteral("findText"));
    m_replace->setObjectName(QStringLiteral("replaceText"));
    m_filter->setObjectName(QStringLiteral("fileFilter"));
    m_results->setObjectName(QStringLiteral("results"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    // By position, in the order of kChecks.
    const std::vector<QCheckBox *> checks = createCheckBoxes(kChecks);
    m_matchCase = checks[0];
    m_wholeWord = checks[1];
    m_regularExpression = checks[2];
    m_subfolders = checks[3];

    // Enter on a result row jumps to it; no button takes Enter for itself.
    auto *buttonColumn = new QVBoxLayout;
    const std::vector<QPushButton *> buttons = createButtonColumn(kButtons, *buttonColumn);
    m_findAll = buttons[0];
    m_replaceAll = buttons[1];
    m_undo = buttons[2];
    m_stop = buttons[3];

    auto *browse = new QPushButton(text(kBrowseCaption));
    browse->setObjectName(QStringLiteral("browse"));
    browse->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(text(kFolderLabel)), 0, 0);
    fields->addWidget(m_folder, 0, 1, 1, 3);
    fields->addWidget(browse, 0, 4);
    fields->addWidget(new QLabel(text(kFindLabel)), 1, 0);
    fields->addWidget(m_find, 1, 1, 1, 4);
    fields->addWidget(new QLabel(text(kReplaceLabel)), 2, 0);
    fields->addWidget(m_replace, 2, 1, 1, 4);
    fields->addWidget(new QLabel(text(kFilterLabel)), 3, 0);
    fields->addWidget(m_filter, 3, 1, 1, 4);
    // The four check boxes share row 4, under the fields.
    for (int i = 0; i < 4; ++i)
        fields->addWidget(checks[std::size_t(i)], 4, i + 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(2, 1);
    fields->setColumnStretch(3, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttonColumn);

    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    // The delegate marks each match from the roles addFile sets.
    m_results->setItemDelegate(new MatchMarkDelegate(m_results));
    m_results->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_results->header()->setStretchLastSection(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_status);
    allowAnyLength(*this);
    resize(720, 520);

    // A zero-interval single shot: showPending runs once pending events have been handled.
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(0);
    connect(&m_showTimer, &QTimer::timeout, this, &FolderSearchWindow::showPending);
    connect(browse, &QPushButton::clicked, this, &FolderSearchWindow::onBrowse);
    connect(m_find, &QLineEdit::returnPressed, this, &FolderSearchWindow::onFindAll);
    connect(m_findAll, &QPushButton::clicked, this, &FolderSearchWindow::onFindAll);
    connect(m_replaceAll, &QPushButton::clicked, this, &FolderSearchWindow::onReplaceAll);
    connect(m_undo, &QPushButton::clicked, this, &FolderSearchWindow::onUndo);
    connect(m_stop, &QPushButton::clicked, this, &FolderSearchWindow::onStop);
    connect(m_results, &QTreeWidget::itemActivated, this, &FolderSearchWindow::onActivated);
    connect(m_search, &FolderSearch::batchReady, this, &FolderSearchWindow::onBatch);
    connect(m_search, &FolderSearch::finished, this, &FolderSearchWindow::onSearchFinished);
    updateButtons();
}

FolderSearchWindow::~FolderSearchWindow()
{
    // The worker must not hand its outcome to a window half gone.
    if (m_replaceWorker.joinable()) {
        // The stop token lets the replacement end early, so the join need not wait for all the
        // files.
        m_replaceWorker.request_stop();
        m_replaceWorker.join();
    }
}

void FolderSearchWindow::showWindow()
{
    // Filled only the first time: the open document's folder, or the home folder when there is
    // none.
    if (m_folder->text().isEmpty()) {
        const QString document = m_documentPath();
        m_folder->setText(QDir::toNativeSeparators(
            document.isEmpty() ? QDir::homePath() : QFileInfo(document).absolutePath()));
    }
    const QString selected = m_editor.selectedText();
    // A selection spanning lines is not taken, since the search field holds one line.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) &&
        !selected.contains(QLatin1Char('\r')))
        m_find->setText(selected);
    show();
    raise();
    activateWindow();
    m_find->setFocus();
    m_find->selectAll();
}

QString FolderSearchWindow::status() const
{
    return m_status->text();
}

void FolderSearchWindow::hideEvent(QHideEvent *event)
{
    // A closed window works no more: the search stops with what it found, a replacement
    // after the file it is writing.
    m_search->stop();
    // Only a request: the worker still ends and reports through onReplaced, and the window's
    // thread does not block on it here.
    if (m_replaceWorker.joinable())
        m_replaceWorker.request_stop();
    QDialog::hideEvent(event);
}

SearchOptions FolderSearchWindow::options() const
{
    SearchOptions options;
    options.text = m_find->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.regularExpression = m_regularExpression->isChecked();
    return options;
}

void FolderSearchWindow::onBrowse()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_folder->text());
    // A cancelled dialog returns an empty string and leaves the field as it was.
    if (!folder.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(folder));
}

void FolderSearchWindow::onFindAll()
{
    if (isReplacing() || m_find->text().isEmpty())
        return;
    // Stopping reports the old search first, and clearResults then wipes what that report set.
    m_search->stop();
    clearResults();
    FolderSearchRequest request;
    request.listing = {QDir::fromNativeSeparators(m_folder->text()), m_filter->text(),
                       m_subfolders->isChecked()};
    request.options = options();
    request.rowLimit = m_rowLimit;
    request.threads = m_threads;
    // The editor's text is copied now, so edits made while searching are not seen by this search.
    request.openDocument.path = m_documentPath();
    if (!request.openDocument.path.isEmpty()) {
        request.openDocument.utf8 = m_editor.utf8Text().toByteArray();
        request.openDocument.encoding = m_editor.fileEncoding();
    }
    // The options the rows belong to; a replacement uses these, not the fields as they are then.
    m_searched = request.options;
    m_searchDone = false;
    m_search->start(request);
    // A bad pattern or empty text finishes inside start, and its status must not be overwritten
    // with the searching one.
    if (m_search->isRunning())
        showSearchStatus(false);
    updateButtons();
}

void FolderSearchWindow::clearResults()
{
    m_results->clear();
    // clear deleted the skipped files' row, so the pointer is reset with it.
    m_leftOutRow = nullptr;
    // Cleared with the tree because file rows hold indices into it.
    m_files.clear();
    m_unshown.clear();
    m_outcome = {};
    m_foundFiles = 0;
    m_foundMatches = 0;
    m_searchedFiles = 0;
    m_leftOutCount = 0;
}

void FolderSearchWindow::onBatch(const FolderSearchBatch &batch)
{
    // Counted at once, so the status is right even while rows still wait to be shown.
    m_searchedFiles += batch.searched;
    for (const FileFound &file : batch.files) {
        ++m_foundFiles;
        m_foundMatches += file.count;
        m_unshown.push_back(file);
    }
    addLeftOut(batch.leftOut);
    if (!m_unshown.empty())
        m_showTimer.start();
    showSearchStatus(false);
}

void FolderSearchWindow::showPending()
{
    // Each file counts its match rows plus its own row and is never split, so a turn may go past
    // the limit. Example: files of 1000 and 800 rows give 1001, then 1802, and the turn ends.
    int rows = 0;
    // Updates are off while inserting, so the tree repaints once per turn, not per row.
    m_results->setUpdatesEnabled(false);
    while (!m_unshown.empty() && rows < kRowsPerTurn) {
        rows += int(m_unshown.front().rows.size()) + 1;
        addFile(std::move(m_unshown.front()));
        m_unshown.pop_front();
    }
    m_results->setUpdatesEnabled(true);
    if (!m_unshown.empty())
        m_showTimer.start();
}

void FolderSearchWindow::addFile(FileFound file)
{
    const int index = int(m_files.size());
    m_files.push_back({file.path, file.relative, file.stamp, file.openDocument, file.count});
    auto *row = new QTreeWidgetItem;
    row->setText(
        0, text(kFileRowText).arg(file.relative, encodingName(file.encoding)).arg(file.count));
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    // Checked by default; askAndReplace replaces only checked files.
    row->setCheckState(0, Qt::Checked);
    row->setData(0, kFileIndexRole, index);
    QList<QTreeWidgetItem *> children;
    children.reserve(qsizetype(file.rows.size()));
    for (const MatchRow &match : file.rows) {
        auto *child = new QTreeWidgetItem;
        const QString place = text(kMatchRowText).arg(match.line).arg(match.column);
        child->setText(0, place + match.shown.text);
        // Shifted by the prefix length, because the delegate marks within the row's whole text.
        child->setData(0, MatchMarkDelegate::kMarkStartRole,
                       int(place.size()) + match.shown.markStart);
        child->setData(0, MatchMarkDelegate::kMarkLengthRole, match.shown.markLength);
        child->setData(0, kMatchStartRole, qlonglong(match.range.start));
        child->setData(0, kMatchEndRole, qlonglong(match.range.end));
        children.push_back(child);
    }
    row->addChildren(children);
    // The skipped files stay the last row.
    const int at =
        m_leftOutRow ? m_results->topLevelItemCount() - 1 : m_results->topLevelItemCount();
    m_results->insertTopLevelItem(at, row);
}

void FolderSearchWindow::addLeftOut(const std::vector<LeftOutFile> &files)
{
    if (files.empty())
        return;
    if (!m_leftOutRow) {
        // Made only when the first skipped file arrives, at the tree's end; its index -1 makes
        // askAndReplace and onActivated pass it by.
        m_leftOutRow = new QTreeWidgetItem(m_results, {text(kLeftOutRowText)});
        m_leftOutRow->setData(0, kFileIndexRole, -1);
    }
    QList<QTreeWidgetItem *> children;
    for (const LeftOutFile &file : files)
        children.push_back(
            new QTreeWidgetItem({text(kLeftOutFileText).arg(file.relative, file.reason)}));
    m_leftOutRow->addChildren(children);
    m_leftOutCount += int(files.size());
    // The title shows the running total.
    m_leftOutRow->setText(0, text(kLeftOutRowText) + QStringLiteral("（%1）").arg(m_leftOutCount));
}

void FolderSearchWindow::showSearchStatus(bool ended)
{
    QString said = text(kFoundText)
                       .arg(m_foundFiles)
                       .arg(m_foundMatches)
                       .arg(m_searchedFiles)
                       .arg(m_leftOutCount);
    if (m_outcome.rowsCut)
        said += text(kRowsCutText).arg(m_rowLimit);
    if (ended && m_outcome.stopped)
        said += text(kStoppedText);
    // Prefixed with the searching text until the search ends; the stopped note is added only at
    // the end.
    m_status->setText(ended ? said : text(kSearchingText) + said);
}

void FolderSearchWindow::onSearchFinished(const FolderSearch::Outcome &outcome)
{
    m_outcome = outcome;
    // Taken first, so every early return below clears the flag too.
    const bool replaceNext = std::exchange(m_replaceAfterSearch, false);
    updateButtons();
    if (outcome.badPattern) {
        m_status->setText(text(kBadPatternText));
        return;
    }
    if (!outcome.folderProblem.isEmpty()) {
        m_status->setText(text(kFolderProblemText).arg(m_folder->text(), outcome.folderProblem));
        return;
    }
    // Nothing the filter let through, and the search was not stopped early.
    if (outcome.listed == 0 && !outcome.stopped) {
        m_status->setText(text(kNoFilesText).arg(m_filter->text()));
        return;
    }
    // Stopped rows are incomplete, so a later Replace All must search again.
    m_searchDone = !outcome.stopped;
    showSearchStatus(true);
    if (replaceNext && m_searchDone)
        askAndReplace();
}

void FolderSearchWindow::onStop()
{
    m_search->stop();
}

void FolderSearchWindow::onReplaceAll()
{
    if (isReplacing() || m_find->text().isEmpty())
        return;
    // The rows must be those of what the fields say now.
    if (!m_searchDone || !sameSearch(m_searched, options())) {
        // onSearchFinished replaces once this new search finishes unstopped; a search that fails
        // to start clears the flag without replacing.
        m_replaceAfterSearch = true;
        onFindAll();
        return;
    }
    askAndReplace();
}

void FolderSearchWindow::askAndReplace()
{
    // Every found file needs its row, and its check state, before the counting below.
    while (!m_unshown.empty()) {
        addFile(std::move(m_unshown.front()));
        m_unshown.pop_front();
    }
    std::vector<ReplaceTarget> targets;
    bool inEditor = false;
    int files = 0;
    qint64 matches = 0;
    for (int i = 0; i < m_results->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = m_results->topLevelItem(i);
        const int index = row->data(0, kFileIndexRole).toInt();
        // Skips the skipped files' row and unchecked files.
        if (index < 0 || row->checkState(0) != Qt::Checked)
            continue;
        const FileEntry &file = m_files[std::size_t(index)];
        ++files;
        matches += file.count;
        // The open document is replaced in the editor, not on disk, keeping its unsaved edits and
        // putting the change in the editor's undo history.
        if (file.openDocument)
            inEditor = true;
        else
            targets.push_back({file.path, file.relative, file.stamp});
    }
    if (files == 0) {
        m_status->setText(text(kNothingCheckedText));
        return;
    }
    const auto answer =
        QMessageBox::question(this, text(kTitle), text(kConfirmText).arg(files).arg(matches),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    const SearchOptions search = m_searched;
    const QString replacement = m_replace->text();
    // Done on the window's thread before the worker starts.
    const int editorMatches = inEditor ? replaceInEditor(search, replacement) : 0;
    // The stored byte ranges no longer fit the replaced files.
    clearResults();
    m_status->setText(text(kReplacingText));
    // The worker owns copies of all it needs; the jthread's stop token lets hideEvent and the
    // destructor stop it.
    m_replaceWorker = std::jthread([this, targets = std::move(targets), search, replacement,
                                    editorMatches](std::stop_token stop) {
        ReplaceOutcome outcome = replaceInFiles(targets, search, replacement, stop);
        // Posted back queued, so onReplaced runs on the window's thread.
        QMetaObject::invokeMethod(
            this,
            [this, outcome = std::move(outcome), editorMatches]() mutable {
                onReplaced(std::move(outcome), editorMatches);
            },
            Qt::QueuedConnection);
    });
    updateButtons();
}

int FolderSearchWindow::replaceInEditor(const SearchOptions &search, const QString &replacement)
{
    MatchQuery query;
    query.options = search;
    query.replacement = replacement;
    // Searches the editor's current text, not the stored rows, so edits made since the search are
    // covered; with a replacement set, each match carries its replacement text.
    const TextMatches found = findMatches(m_editor.utf8Text(), query);
    if (found.problem != SearchEngine::Problem::None || found.matches.empty())
        return 0;
    // Back to front, so each match's place stays where the search found it; one undo step.
    m_editor.beginUndoAction();
    for (auto match = found.matches.rbegin(); match != found.matches.rend(); ++match)
        TextSearch::replaceRange(m_editor, match->range, match->replacement);
    m_editor.endUndoAction();
    return found.count;
}

void FolderSearchWindow::onReplaced(ReplaceOutcome outcome, int editorMatches)
{
    // The worker posts as its last step, so the join is short; resetting the thread makes
    // isReplacing false.
    m_replaceWorker.join();
    m_replaceWorker = {};
    // The open document counts as one more file when anything was replaced in it.
    const int files = outcome.files + (editorMatches > 0 ? 1 : 0);
    reportFinished(text(kReplacedText).arg(files).arg(outcome.matches + editorMatches),
                   outcome.leftOut);
    // A replacement that changed nothing leaves the earlier undo data in place.
    if (!outcome.replaced.empty())
        m_lastReplacement = std::move(outcome.replaced);
    updateButtons();
}

void FolderSearchWindow::onUndo()
{
    if (isReplacing() || m_search->isRunning() || m_lastReplacement.empty())
        return;
    m_search->stop();
    clearResults();
    m_status->setText(text(kUndoingText));
    // The undo data moves into the worker and the member is cleared, so a replacement can be
    // undone only once.
    m_replaceWorker = std::jthread([this, replaced = std::move(m_lastReplacement)] {
        const UndoOutcome outcome = undoReplacement(replaced);
        QMetaObject::invokeMethod(
            this, [this, outcome] { onUndone(outcome); }, Qt::QueuedConnection);
    });
    m_lastReplacement.clear();
    updateButtons();
}

void FolderSearchWindow::onUndone(const UndoOutcome &outcome)
{
    // Same handshake as onReplaced: join, then reset so isReplacing turns false.
    m_replaceWorker.join();
    m_replaceWorker = {};
    reportFinished(text(kUndoneText).arg(outcome.restored), outcome.leftOut);
    updateButtons();
}

void FolderSearchWindow::reportFinished(QString said, const std::vector<LeftOutFile> &leftOut)
{
    if (!leftOut.empty())
        said += text(kLeftOutText).arg(leftOut.size());
    addLeftOut(leftOut);
    // Expanded so the files left alone are visible at once.
    if (m_leftOutRow)
        m_leftOutRow->setExpanded(true);
    m_status->setText(said);
    // The tree no longer holds search rows, so the next Replace All searches first.
    m_searchDone = false;
}

void FolderSearchWindow::updateButtons()
{
    const bool searching = m_search->isRunning();
    const bool replacing = isReplacing();
    // Find All stays usable while searching, since it stops the old search and starts again.
    m_findAll->setEnabled(!replacing);
    m_replaceAll->setEnabled(!replacing && !searching);
    m_undo->setEnabled(!replacing && !searching && !m_lastReplacement.empty());
    m_stop->setEnabled(searching);
}

bool FolderSearchWindow::isOpenDocument(const QString &path) const
{
    const QString document = m_documentPath();
    return !document.isEmpty() &&
           QFileInfo(document).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
}

void FolderSearchWindow::onActivated(QTreeWidgetItem *item)
{
    // Only match rows act: file rows have no parent.
    QTreeWidgetItem *fileRow = item ? item->parent() : nullptr;
    if (!fileRow)
        return;
    const int index = fileRow->data(0, kFileIndexRole).toInt();
    // Lines under the skipped files' row lead nowhere.
    if (index < 0)
        return;
    const FileEntry &file = m_files[std::size_t(index)];
    const MatchRange range{long(item->data(0, kMatchStartRole).toLongLong()),
                           long(item->data(0, kMatchEndRole).toLongLong())};
    // The selection may run later, after the opener has opened the file, so the editor is held
    // through a QPointer.
    QPointer<SourceEditor> editor(&m_editor);
    const auto select = [editor, range] {
        if (!editor)
            return;
        // The range is clamped to the current text, which may be shorter than the one searched.
        const long length = long(editor->utf8Text().size());
        TextSearch::selectMatch(*editor,
                                {std::min(range.start, length), std::min(range.end, length)});
    };
    // The open document is selected at once; another file is opened first, and the opener calls
    // select only once it is open.
    if (file.openDocument || isOpenDocument(file.path))
        select();
    else
        m_opener(file.path, select);
}
