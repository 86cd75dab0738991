/*
 * Shows the problems of a page check as list rows under a summary line, keeps each row's byte
 * position in step with edits to the editor's text, and moves the editor's selection to a row's
 * place when the row is activated. showProblems fills the rows and m_positions in the same order
 * and records the editor's document pointer. onTextModified shifts the positions on each insert or
 * delete. forgetWhenReplaced empties and hides the window once the pointer differs or the text is
 * empty. goToRow reads the shifted position of the activated row.
 */
#include "checking/PageCheckWindow.h"

#include "editor/SourceEditor.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char *kTitle = "网页检查";
// Filled by rowText in order: line, column, level word, message.
constexpr const char *kRowText = "第 %1 行 第 %2 列  %3  %4";
constexpr const char *kErrorText = "错误";
constexpr const char *kWarningText = "警告";
constexpr const char *kSummaryText = "共 %1 个问题（错误 %2 个，警告 %3 个）";
constexpr const char *kNoProblemsText = "没有发现问题";
// Takes the number of problems listed; used in place of the summary when result.complete is false.
constexpr const char *kIncompleteText = "问题太多，只列出网页前面部分的 %1 个问题";
constexpr QSize kInitialSize(560, 240);
// A tag at the row's place is selected whole, up to this many bytes.
constexpr qsizetype kLongestTag = 4096;
// How many display lines goToRow leaves above the place's line when it scrolls.
constexpr long kLinesAbovePlace = 3;

QString rowText(const PageProblem &problem)
{
    // Any level other than Error is shown with the warning word.
    const char *level = problem.level == ProblemLevel::Error ? kErrorText : kWarningText;
    return QString::fromUtf8(kRowText)
        .arg(problem.line)
        .arg(problem.column)
        .arg(QString::fromUtf8(level), problem.message);
}

QString summaryText(const std::vector<PageProblem> &problems)
{
    if (problems.empty())
        return QString::fromUtf8(kNoProblemsText);
    // Warnings are counted as the rest: 5 problems with 2 errors give the numbers 5, 2 and 3.
    const auto errors = std::ranges::count(problems, ProblemLevel::Error, &PageProblem::level);
    return QString::fromUtf8(kSummaryText)
        .arg(problems.size())
        .arg(errors)
        .arg(qsizetype(problems.size()) - errors);
}

} // namespace

PageCheckWindow::PageCheckWindow(SourceEditor &editor, QWidget *parent)
    : QDialog(parent), m_editor(editor), m_summary(new QLabel(this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("PageCheckWindow"));
    setWindowTitle(QString::fromUtf8(kTitle));
    m_summary->setObjectName(QStringLiteral("summary"));
    m_list->setObjectName(QStringLiteral("problems"));
    m_list->setUniformItemSizes(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list);
    resize(kInitialSize);
    // Over the lower part of the editor, so the places it selects stay in sight above it.
    move(parent->x() + parent->width() / 5, parent->y() + parent->height() * 3 / 5);
    connect(m_list, &QListWidget::itemActivated, this, &PageCheckWindow::goToRow);
    // Every insert and delete reaches onTextModified, so positions stay current; contentChanged
    // lets the window notice a replaced document.
    connect(&m_editor, &SourceEditor::SCN_MODIFIED, this, &PageCheckWindow::onTextModified);
    connect(&m_editor, &SourceEditor::contentChanged, this, &PageCheckWindow::forgetWhenReplaced);
}

void PageCheckWindow::showProblems(const PageCheckResult &result)
{
    const std::vector<PageProblem> &problems = result.problems;
    m_list->clear();
    m_positions.clear();
    // Row i of the list and m_positions[i] are the same problem, which goToRow and rowPosition
    // rely on.
    m_positions.reserve(problems.size());
    QStringList rows;
    rows.reserve(qsizetype(problems.size()));
    for (const PageProblem &problem : problems) {
        rows += rowText(problem);
        m_positions.push_back(problem.position);
    }
    m_list->addItems(rows);
    // Compared by forgetWhenReplaced to tell whether another document has since taken the editor's
    // place.
    m_document = m_editor.SendScintilla(SourceEditor::SCI_GETDOCPOINTER);
    m_summary->setText(result.complete ? summaryText(problems)
                                       : QString::fromUtf8(kIncompleteText).arg(problems.size()));
    // The first row starts out current, so Enter goes to the first problem at once.
    if (!rows.isEmpty())
        m_list->setCurrentRow(0);
    show();
    raise();
    activateWindow();
    m_list->setFocus(Qt::OtherFocusReason);
}

void PageCheckWindow::onTextModified(int position, int type, const char *, int length, int, int,
                                     int, int, int, int)
{
    // An insertion at or before a place pushes it on: place 100 with 5 bytes inserted at 100
    // becomes 105; an insertion at 120 leaves it.
    if (type & SourceEditor::SC_MOD_INSERTTEXT) {
        for (qsizetype &place : m_positions) {
            if (place >= position)
                place += length;
        }
    } else if (type & SourceEditor::SC_MOD_DELETETEXT) {
        // Deleting 10 bytes at 50: place 70 becomes 60, place 55 inside the deleted range falls to
        // 50, place 40 stays.
        for (qsizetype &place : m_positions) {
            if (place >= position + length)
                place -= length;
            else if (place > position)
                place = position;
        }
    }
}

void PageCheckWindow::forgetWhenReplaced()
{
    // Kept while nothing is listed, or while the text is non-empty and still the same document.
    if (m_positions.empty() ||
        (m_editor.length() > 0 &&
         m_editor.SendScintilla(SourceEditor::SCI_GETDOCPOINTER) == m_document))
        return;
    m_list->clear();
    m_positions.clear();
    hide();
}

void PageCheckWindow::goToRow(QListWidgetItem *item)
{
    const int row = m_list->row(item);
    // Ignores items with no stored position.
    if (row < 0 || row >= int(m_positions.size()))
        return;
    const long length = m_editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    // Clamped so a place never lies beyond the current text.
    const long place = std::min<long>(m_positions[row], length);
    long end = place;
    // When the place is a '<', the selection reaches the first '>' on the same line within
    // kLongestTag bytes; otherwise, or when none is found there, it stays empty at the place.
    if (m_editor.SendScintilla(SourceEditor::SCI_GETCHARAT, place) == '<') {
        const long lineEnd = m_editor.SendScintilla(
            SourceEditor::SCI_GETLINEENDPOSITION,
            m_editor.SendScintilla(SourceEditor::SCI_LINEFROMPOSITION, place));
        for (long at = place + 1; at < std::min<long>(lineEnd, place + kLongestTag); ++at) {
            if (m_editor.SendScintilla(SourceEditor::SCI_GETCHARAT, at) == '>') {
                end = at + 1;
                break;
            }
        }
    }
    // The caret at the place itself, so the status panes show its line and column.
    m_editor.SendScintilla(SourceEditor::SCI_SETSEL, end, place);
    // The place a few lines from the top, clear of this window over the editor's lower part.
    const long line = m_editor.SendScintilla(SourceEditor::SCI_LINEFROMPOSITION, place);
    // A display line rather than a document line, so folded or wrapped lines above it are counted
    // as they are shown.
    const long shown = m_editor.SendScintilla(SourceEditor::SCI_VISIBLEFROMDOCLINE, line);
    m_editor.SendScintilla(SourceEditor::SCI_SETFIRSTVISIBLELINE,
                           std::max(0L, shown - kLinesAbovePlace));
    m_editor.SendScintilla(SourceEditor::SCI_SCROLLCARET);
    // Focus goes back to the editor so typing continues at the selected place.
    m_editor.window()->activateWindow();
    m_editor.setFocus(Qt::OtherFocusReason);
}
