#include "checking/PageCheckRunner.h"

#include "checking/CheckHelperPath.h"
#include "checking/CheckProtocol.h"
#include "checking/PageCheckWindow.h"
#include "editor/SourceEditor.h"
#include "platform/WorkProgress.h"

#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>

#include <algorithm>
#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {

constexpr const char *kTitle = "检查网页";
constexpr const char *kProgressText = "正在检查网页...";
constexpr const char *kOutOfMemoryText = "内存不足，无法检查网页";
constexpr const char *kNoHelperText = "找不到检查网页的程序 tivelle-check，它应在：\n%1";
constexpr const char *kCannotStartText = "无法启动检查网页的程序 %1：%2";
constexpr const char *kSignalText = "信号 %1";
constexpr const char *kExitCodeText = "退出码 %1";
constexpr const char *kEndedText = "检查网页的程序意外结束（%1），网页没有检查。";
constexpr const char *kDamagedText = "检查网页的程序给出的结果不完整，网页没有检查。";

// The page goes to the helper in pieces of this size, each written once the pipe has taken
// most of the one before: the editor's own buffer is never copied whole.
constexpr qint64 kInputPiece = qint64(1) << 20;

quint64 halfTheMemory()
{
#ifdef Q_OS_UNIX
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return quint64(pages) * quint64(pageSize) / 2;
#endif
    return 0;
}

#ifdef Q_OS_UNIX
// Tidy's parser goes one call deeper per nested element; the check refuses pages nested more
// than 10,000 deep, and this leaves room for what slips past that count. The stack only grows
// into it as far as it is used.
constexpr rlim_t kHelperStackBytes = rlim_t(512) << 20;

// Runs in the helper's process between fork and exec: only calls that are safe there.
std::function<void()> helperLimits(quint64 memoryLimit)
{
    return [memoryLimit, editor = getpid()] {
#ifdef Q_OS_LINUX
        // The helper goes with the editor, however the editor ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != editor)
            _exit(CheckProtocol::kCutShortExit);
#endif
        // Out of memory, the helper fails instead of the machine. The limit counts the memory
        // it writes (its heap and other private memory), not the libraries it maps.
        if (memoryLimit > 0) {
            const rlimit memory{rlim_t(memoryLimit), rlim_t(memoryLimit)};
            setrlimit(RLIMIT_DATA, &memory);
        }
        rlimit stack{};
        if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY &&
            stack.rlim_cur < kHelperStackBytes) {
            stack.rlim_cur = std::min(kHelperStackBytes, stack.rlim_max);
            setrlimit(RLIMIT_STACK, &stack);
        }
    };
}
#endif

QString lastLine(const QByteArray &output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return QString::fromLocal8Bit(lines.constLast().trimmed());
}

// What went wrong when the helper ended without a result.
QString endingText(const QProcess &helper)
{
    if (helper.exitStatus() == QProcess::NormalExit &&
        helper.exitCode() == CheckProtocol::kOutOfMemoryExit)
        return QString::fromUtf8(kOutOfMemoryText);
    // A helper killed by a signal reports the signal as its code.
    const char *how = helper.exitStatus() == QProcess::CrashExit ? kSignalText : kExitCodeText;
    return QString::fromUtf8(kEndedText).arg(QString::fromUtf8(how).arg(helper.exitCode()));
}

} // namespace

PageCheckRunner::PageCheckRunner(SourceEditor &editor, QWidget *window)
    : m_editor(editor), m_window(window)
{
}

PageCheckWindow *PageCheckRunner::checkWindow() const
{
    return m_checkWindow;
}

qint64 PageCheckRunner::helperProcessId() const
{
    return m_helper ? m_helper->processId() : 0;
}

void PageCheckRunner::checkAndShow()
{
    std::optional<PageCheckResult> result = check();
    if (!result)
        return;
    if (!m_checkWindow)
        m_checkWindow = new PageCheckWindow(m_editor, m_window);
    m_checkWindow->showProblems(*result);
}

std::optional<PageCheckResult> PageCheckRunner::check()
{
    if (m_helper)
        return std::nullopt;
    // The text cannot change while the helper reads it, nor until the user has read what went
    // wrong.
    const SourceEditor::BusyScope busy(m_editor);
    QString failure;
    std::optional<PageCheckResult> result = runHelper(failure);
    if (!failure.isEmpty())
        QMessageBox::warning(m_window, QString::fromUtf8(kTitle), failure);
    return result;
}

void PageCheckRunner::cancel()
{
    if (!m_helper)
        return;
    m_cancelRequested = true;
    m_helper->kill();
}

std::optional<PageCheckResult> PageCheckRunner::runHelper(QString &failure)
{
    const QString program = checkHelperPath();
    if (program.isEmpty()) {
        failure = QString::fromUtf8(kNoHelperText).arg(checkHelperPlaces().join(u'\n'));
        return std::nullopt;
    }
    QProcess helper;
    helper.setProgram(program);
#ifdef Q_OS_UNIX
    helper.setChildProcessModifier(
        helperLimits(m_memoryLimit > 0 ? m_memoryLimit : halfTheMemory()));
#endif
    helper.start();
    if (!helper.waitForStarted(-1)) {
        failure = QString::fromUtf8(kCannotStartText).arg(program, helper.errorString());
        return std::nullopt;
    }
    m_helper = &helper;
    m_cancelRequested = false;
    m_pageLength = m_editor.length();
    m_sent = 0;
    const auto forget = qScopeGuard([this] { m_helper = nullptr; });
    helper.write(CheckProtocol::header(m_pageLength));

    WorkProgress progress(QString::fromUtf8(kTitle), QString::fromUtf8(kProgressText), m_window,
                          m_progressDelayMs);
    while (helper.state() != QProcess::NotRunning) {
        feed(helper);
        progress.processEvents();
        if (progress.wasCanceled() || m_cancelRequested) {
            helper.kill();
            helper.waitForFinished(-1);
            return std::nullopt;
        }
    }
    if (helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != CheckProtocol::kCheckedExit) {
        failure = endingText(helper);
        if (const QString said = lastLine(helper.readAllStandardError()); !said.isEmpty())
            failure += u'\n' + said;
        return std::nullopt;
    }
    std::optional<PageCheckResult> result =
        CheckProtocol::decodeResult(helper.readAllStandardOutput());
    if (!result)
        failure = QString::fromUtf8(kDamagedText);
    return result;
}

void PageCheckRunner::feed(QProcess &helper)
{
    if (m_inputHeld || m_sent == m_pageLength)
        return;
    // Nothing should shorten the text during the check; if something does, the helper gets a
    // page cut short and says so, and nothing is read beyond the text's end.
    if (m_editor.length() < m_pageLength) {
        m_sent = m_pageLength;
        helper.closeWriteChannel();
        return;
    }
    while (m_sent < m_pageLength && helper.bytesToWrite() < kInputPiece) {
        const qint64 size = std::min(kInputPiece, m_pageLength - m_sent);
        const auto *bytes = reinterpret_cast<const char *>(
            m_editor.SendScintilla(SourceEditor::SCI_GETRANGEPOINTER,
                                   static_cast<unsigned long>(m_sent), static_cast<long>(size)));
        // A helper that has gone (out of memory) takes no more.
        if (helper.write(bytes, size) < size) {
            m_sent = m_pageLength;
            return;
        }
        m_sent += size;
    }
    if (m_sent == m_pageLength)
        helper.closeWriteChannel();
}
