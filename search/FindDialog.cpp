/*
 * Implements the tool window for find and replace over a SourceEditor. While the window is shown,
 * each change of the text or the options restarts a MatchCounter, whose count fills one half of
 * the status line. Find Next and Replace run a FindJob, whose outcome fills the other half, and
 * Replace All runs a ReplaceAllJob behind a progress window with the counter paused. Only one of
 * the find and replace-all jobs runs at a time, because each starter returns while either is
 * running. Results come back through signals, so a search's direction and mode are kept in members
 * until onFound.
 */
#include "search/FindDialog.h"

#include "editor/SourceEditor.h"
#include "platform/FieldLength.h"
#include "platform/ToolWindowControls.h"
#include "search/FindJob.h"
#include "search/InputBlock.h"
#include "search/MatchCounter.h"
#include "search/ReplaceAllJob.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr const char *kFindTitle = "查找";
constexpr const char *kReplaceTitle = "替换";
constexpr const char *kFindLabel = "查找内容：";
constexpr const char *kReplaceLabel = "替换为：";
constexpr const char *kCountText = "共 %1 处";
constexpr const char *kBadPatternText = "正则表达式有误";
constexpr const char *kTooComplexText = "正则表达式过于复杂，已停止查找";
constexpr const char *kNotFoundText = "找不到“%1”";
constexpr const char *kWrappedForwardText = "已从开头继续查找";
constexpr const char *kWrappedBackwardText = "已从末尾继续查找";
constexpr const char *kReplacedText = "已替换 %1 处";
constexpr const char *kNotReplacedText = "选中的不是匹配项，已查找下一处";
constexpr const char *kCancelledText = "已取消替换，文本未改变";
constexpr const char *kProgressTitle = "全部替换";
constexpr const char *kProgressText = "正在全部替换……";
constexpr const char *kOutOfMemoryText = "内存不足，已停止替换，文本未改变";
constexpr const char *kCancelText = "取消";
// Steps of the progress bar: fine enough that it moves for every few megabytes of a big page.
constexpr int kProgressSteps = 1000;
// Work that ends sooner shows no progress window at all.
constexpr int kProgressDelayMs = 500;
// Room left between a match and the window moved off it.
constexpr int kMatchMargin = 8;

// The order fixes the indices used in the constructor, from 0 (match case) to 4 (wrap around);
// only wrap around starts checked.
constexpr CheckBoxDesign kChecks[] = {
    {"matchCase", "区分大小写", false},         {"wholeWord", "全字匹配", false},
    {"regularExpression", "正则表达式", false}, {"backwards", "向上查找", false},
    {"wrapAround", "循环查找", true},
};

// The constructor takes these by index: find, replace, replace all, close.
constexpr ButtonDesign kButtons[] = {
    {"findNext", "查找下一个"}, {"replace", "替换"}, {"replaceAll", "全部替换"}, {"close", "关闭"}};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

FindDialog::FindDialog(SourceEditor &editor, QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_editor(editor), m_counter(new MatchCounter(editor, this)),
      m_find(new FindJob(editor, this)), m_replaceAll(new ReplaceAllJob(editor, this)),
      m_findField(new QLineEdit), m_replaceField(new QLineEdit),
      m_replaceLabel(new QLabel(text(kReplaceLabel))), m_status(new QLabel)
{
    setObjectName(QStringLiteral("FindDialog"));
    m_findField->setObjectName(QStringLiteral("findText"));
    m_replaceField->setObjectName(QStringLiteral("replaceText"));
    m_status->setObjectName(QStringLiteral("status"));

    // Every option box restarts the count through onSearchChanged when toggled.
    const std::vector<QCheckBox *> checks = createCheckBoxes(kChecks);
    for (QCheckBox *check : checks)
        connect(check, &QCheckBox::toggled, this, &FindDialog::onSearchChanged);
    m_matchCase = checks[0];
    m_wholeWord = checks[1];
    m_regularExpression = checks[2];
    m_backwards = checks[3];
    m_wrapAround = checks[4];

    auto *buttonColumn = new QVBoxLayout;
    const std::vector<QPushButton *> buttons = createButtonColumn(kButtons, *buttonColumn);
    m_findButton = buttons[0];
    m_replaceButton = buttons[1];
    m_replaceAllButton = buttons[2];
    // Enter in either field finds the next match.
    m_findButton->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(text(kFindLabel)), 0, 0);
    fields->addWidget(m_findField, 0, 1, 1, 3);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(m_replaceField, 1, 1, 1, 3);
    // The first three options share row 2; backwards and wrap around take row 3 below them.
    for (int i = 0; i < 3; ++i)
        fields->addWidget(checks[i], 2, i + 1);
    fields->addWidget(m_backwards, 3, 1);
    fields->addWidget(m_wrapAround, 3, 2);
    fields->addWidget(m_status, 4, 0, 1, 4);
    fields->setRowStretch(5, 1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttonColumn);

    connect(m_findField, &QLineEdit::textChanged, this, &FindDialog::onSearchChanged);
    connect(m_findButton, &QPushButton::clicked, this, &FindDialog::onFindClicked);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindDialog::onReplaceClicked);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindDialog::onReplaceAllClicked);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::close);
    connect(m_counter, &MatchCounter::counted, this, &FindDialog::onCounted);
    connect(m_counter, &MatchCounter::stopped, this, &FindDialog::onCountStopped);
    connect(m_find, &FindJob::finished, this, &FindDialog::onFound);
    connect(m_replaceAll, &ReplaceAllJob::progressed, this, &FindDialog::onReplaceProgressed);
    connect(m_replaceAll, &ReplaceAllJob::finished, this, &FindDialog::onReplaceAllFinished);
    // Called last, once the layout has made every field a child of the dialog, because only
    // children are found.
    allowAnyLength(*this);
}

FindDialog::~FindDialog() = default;

SearchOptions FindDialog::options() const
{
    SearchOptions options;
    options.text = m_findField->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.regularExpression = m_regularExpression->isChecked();
    options.backwards = m_backwards->isChecked();
    options.wrapAround = m_wrapAround->isChecked();
    return options;
}

QString FindDialog::status() const
{
    return m_status->text();
}

void FindDialog::showFind()
{
    showMode(false);
}

void FindDialog::showReplace()
{
    showMode(true);
}

void FindDialog::showMode(bool replacing)
{
    setWindowTitle(text(replacing ? kReplaceTitle : kFindTitle));
    for (QWidget *widget :
         {static_cast<QWidget *>(m_replaceLabel), static_cast<QWidget *>(m_replaceField),
          static_cast<QWidget *>(m_replaceButton), static_cast<QWidget *>(m_replaceAllButton)})
        widget->setVisible(replacing);
    // A selection without line breaks becomes the search text; any other leaves the field as it
    // was.
    const QString selected = m_editor.selectedText();
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) &&
        !selected.contains(QLatin1Char('\r')))
        m_findField->setText(selected);
    // Comes after the replace controls are shown or hidden, so the window takes the size of its
    // mode.
    adjustSize();
    show();
    raise();
    activateWindow();
    m_findField->setFocus();
    m_findField->selectAll();
    // The count restarts at each showing, since hiding stopped it.
    m_counter->start(options());
}

void FindDialog::hideEvent(QHideEvent *event)
{
    // A closed window counts nothing while the user types on, and replaces nothing more.
    m_counter->stop();
    m_replaceAll->cancel();
    QDialog::hideEvent(event);
}

void FindDialog::findForward()
{
    findInDirection(false);
}

void FindDialog::findBackward()
{
    findInDirection(true);
}

void FindDialog::findInDirection(bool backwards)
{
    // A save or a replacement under way holds the text: the key waits for nothing.
    if (m_editor.isBusy())
        return;
    // With no search text, the key opens the find window instead of searching.
    if (m_findField->text().isEmpty()) {
        showFind();
        return;
    }
    SearchOptions search = options();
    // The key's direction overrides the backwards box; the other options come from the window.
    search.backwards = backwards;
    startFind(search, false);
}

void FindDialog::onFindClicked()
{
    startFind(options(), false);
}

void FindDialog::onReplaceClicked()
{
    if (m_find->isRunning() || m_replaceAll->isRunning())
        return;
    const SearchOptions search = options();
    const TextSearch::Outcome replaced =
        TextSearch::replaceSelection(m_editor, search, m_replaceField->text());
    // A broken or too complex pattern is reported, and no search follows.
    if (replaced == TextSearch::Outcome::BadPattern ||
        replaced == TextSearch::Outcome::TooComplex) {
        report(replaced, search.backwards);
        return;
    }
    // Any outcome other than Found makes onFound show kNotReplacedText after the next search.
    startFind(search, replaced != TextSearch::Outcome::Found);
}

void FindDialog::startFind(const SearchOptions &search, bool afterNoMatch)
{
    if (m_find->isRunning() || m_replaceAll->isRunning())
        return;
    // Kept for onFound, which runs when the job's finished signal comes, by which time the options
    // may have changed.
    m_findBackwards = search.backwards;
    m_findAfterNoMatch = afterNoMatch;
    m_find->start(search);
}

void FindDialog::onFound(TextSearch::Outcome outcome)
{
    report(outcome, m_findBackwards);
    // After a Replace that replaced nothing, the not-replaced notice takes the place of the
    // search's own outcome text, unless the pattern failed.
    if (m_findAfterNoMatch && outcome != TextSearch::Outcome::BadPattern &&
        outcome != TextSearch::Outcome::TooComplex) {
        m_outcomeText = text(kNotReplacedText);
        showStatus();
    }
}

void FindDialog::onReplaceAllClicked()
{
    const SearchOptions search = options();
    // An empty search text replaces nothing, and no second job starts while one runs.
    if (search.text.isEmpty() || m_replaceAll->isRunning() || m_find->isRunning())
        return;
    // The count would stand for a half-replaced text: it starts again at the end.
    m_counter->pause();
    showReplaceProgress();
    m_replaceAll->start(search, m_replaceField->text());
}

void FindDialog::showReplaceProgress()
{
    // Parented to the dialog and deleted in onReplaceAllFinished; m_progress is null whenever no
    // replace-all runs.
    m_progress =
        new QProgressDialog(text(kProgressText), text(kCancelText), 0, kProgressSteps, this);
    // Not modal, so the window manager would offer to minimise and maximise it; a progress
    // window offers its caption and close button only, as before.
    m_progress->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint);
    m_progress->setWindowTitle(text(kProgressTitle));
    // Shown only if the job outlasts kProgressDelayMs; with autoClose and autoReset off, a full
    // bar neither hides nor resets it before the job ends.
    m_progress->setMinimumDuration(kProgressDelayMs);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    // Its input is held back by hand: a modal progress window would run the events inside
    // every setValue().
    m_inputBlock = std::make_unique<InputBlock>(m_progress);
    // Cancel in the progress window cancels the job.
    connect(m_progress, &QProgressDialog::canceled, m_replaceAll, &ReplaceAllJob::cancel);
    m_progress->setValue(0);
}

void FindDialog::onReplaceProgressed(double done)
{
    // done is a fraction: 0.4237 gives step 423 of 1000.
    if (m_progress)
        m_progress->setValue(static_cast<int>(done * kProgressSteps));
}

void FindDialog::onReplaceAllFinished(const TextSearch::ReplacedAll &replaced)
{
    // Input is let through again before the progress window goes.
    m_inputBlock.reset();
    if (m_progress) {
        // The window's own Cancel may have ended the job.
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // The counter resumes now that the text is whole again.
    m_counter->resume();
    if (replaced.problem != TextSearch::Problem::None) {
        // A problem such as lack of memory is shown the way a stopped count is.
        onCountStopped(replaced.problem);
        return;
    }
    m_outcomeText =
        replaced.cancelled ? text(kCancelledText) : text(kReplacedText).arg(replaced.count);
    showStatus();
}

void FindDialog::onSearchChanged()
{
    // Both halves of the status are stale once the search changes; a hidden window starts no
    // count.
    m_outcomeText.clear();
    m_countText.clear();
    showStatus();
    if (isVisible())
        m_counter->start(options());
}

void FindDialog::onCounted(int count)
{
    m_countText = text(kCountText).arg(count);
    showStatus();
}

void FindDialog::onCountStopped(TextSearch::Problem problem)
{
    m_outcomeText.clear();
    // A bad or too complex pattern replaces the count half, while lack of memory goes into the
    // outcome half and leaves the count as it was.
    switch (problem) {
    case TextSearch::Problem::BadPattern:
        m_countText = text(kBadPatternText);
        break;
    case TextSearch::Problem::OutOfMemory:
        m_outcomeText = text(kOutOfMemoryText);
        break;
    case TextSearch::Problem::None:
    case TextSearch::Problem::TooComplex:
        m_countText = text(kTooComplexText);
        break;
    }
    showStatus();
}

void FindDialog::report(TextSearch::Outcome outcome, bool backwards)
{
    switch (outcome) {
    // A match clears any earlier outcome text and moves the window off the match.
    case TextSearch::Outcome::Found:
        m_outcomeText.clear();
        keepMatchInSight();
        break;
    case TextSearch::Outcome::FoundAfterWrap:
        // The wrap notice names the end the search continued from, which depends on the direction.
        m_outcomeText = text(backwards ? kWrappedBackwardText : kWrappedForwardText);
        keepMatchInSight();
        break;
    case TextSearch::Outcome::NotFound:
        m_outcomeText = text(kNotFoundText).arg(m_findField->text());
        break;
    case TextSearch::Outcome::BadPattern:
        // Pattern errors are shown as stopped counts and return, since onCountStopped has already
        // redrawn the status.
        onCountStopped(TextSearch::Problem::BadPattern);
        return;
    case TextSearch::Outcome::TooComplex:
        onCountStopped(TextSearch::Problem::TooComplex);
        return;
    }
    showStatus();
}

void FindDialog::showStatus()
{
    QStringList parts;
    // The count comes first, then the outcome; an empty part is left out, so a count and a wrap
    // notice both show, joined by a comma.
    for (const QString &part : {m_countText, m_outcomeText})
        if (!part.isEmpty())
            parts << part;
    m_status->setText(parts.join(QStringLiteral("，")));
}

QRect FindDialog::selectionOnScreen() const
{
    using Sci = QsciScintillaBase;
    // The rectangle covers the selection's first line: from its start to its end when both are on
    // one line, else to the viewport's right edge.
    const long start = m_editor.SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long end = m_editor.SendScintilla(Sci::SCI_GETSELECTIONEND);
    const long line =
        m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const auto pointAt = [this](long position) {
        return QPoint(
            static_cast<int>(m_editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)),
            static_cast<int>(m_editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)));
    };
    const QPoint topLeft = pointAt(start);
    const bool oneLine =
        m_editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)) == line;
    const int right =
        oneLine ? std::max(pointAt(end).x(), topLeft.x() + 1) : m_editor.viewport()->width();
    const int height = static_cast<int>(
        m_editor.SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const QRect inViewport(topLeft, QPoint(right, topLeft.y() + height - 1));
    // Mapped to global coordinates so it can be compared with frameGeometry().
    return QRect(m_editor.viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

void FindDialog::keepMatchInSight()
{
    if (!isVisible())
        return;
    const QRect match = selectionOnScreen();
    const QRect frame = frameGeometry();
    // A window that does not cover the match stays where it is.
    if (!frame.intersects(match))
        return;
    const QRect room = screen() ? screen()->availableGeometry() : QRect();
    // Below the match when the window fits there, above it otherwise.
    int top = match.bottom() + 1 + kMatchMargin;
    // E.g. with a margin of 8 and a frame height of 200, a match bottom at 299 gives top 308,
    // which fits above a room bottom of 1079; a match bottom at 950 would give 959 + 200 = 1159
    // and sends the window above the match.
    if (room.isValid() && top + frame.height() > room.bottom() + 1)
        top = match.top() - kMatchMargin - frame.height();
    if (room.isValid())
        top = std::clamp(top, room.top(), std::max(room.top(), room.bottom() + 1 - frame.height()));
    // Only the vertical position changes.
    move(frame.left(), top);
}
