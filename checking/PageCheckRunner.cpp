#include "checking/PageCheckRunner.h"

#include "checking/PageCheckWindow.h"
#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"
#include "platform/WorkProgress.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <atomic>

namespace {
constexpr const char *kProgressTitle = "检查网页";
constexpr const char *kProgressText = "正在检查网页...";
// Tidy's parser goes one call deeper per nested element: a page of 200,000 nested <div>s
// overflows a thread's usual 8 MB. The room is only reserved; the pages a check touches are
// what it uses.
constexpr uint kWorkerStackBytes = 1024u * 1024 * 1024;
} // namespace

// What a worker reads and writes. Shared, since a cancelled check's worker goes on alone
// until tidy is done: tidy cannot be stopped half-way.
struct PageCheckRunner::Work
{
    QByteArray text;
    PageCheckResult result;
    bool failed = false;
    std::atomic_bool finished = false;
};

PageCheckRunner::PageCheckRunner(SourceEditor &editor, QWidget *window)
    : m_editor(editor), m_window(window)
{
}

PageCheckRunner::~PageCheckRunner()
{
    for (auto &[worker, work] : m_workers)
        worker->wait();
}

PageCheckWindow *PageCheckRunner::checkWindow() const
{
    return m_checkWindow;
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
    joinFinished();
    const SourceEditor::BusyScope busy(m_editor);
    auto work = std::make_shared<Work>();
    work->text.resize(m_editor.length());
    m_editor.copyUtf8Text(work->text.data());

    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    std::unique_ptr<QThread> worker(QThread::create([work, events] {
        WorkerGate::pass();
        try {
            work->result = checkPage(work->text);
        } catch (const std::bad_alloc &) {
            work->failed = true;
        }
        work->text.clear();
        work->finished = true;
        events->wakeUp();
    }));
    worker->setStackSize(kWorkerStackBytes);
    worker->start();
    m_workers.emplace_back(std::move(worker), work);

    WorkProgress progress(QString::fromUtf8(kProgressTitle), QString::fromUtf8(kProgressText),
                          m_window, m_progressDelayMs);
    while (!work->finished) {
        progress.processEvents();
        if (progress.wasCanceled())
            return std::nullopt;
    }
    joinFinished();
    if (work->failed)
        return std::nullopt;
    return std::move(work->result);
}

void PageCheckRunner::joinFinished()
{
    std::erase_if(m_workers, [](auto &entry) {
        if (!entry.second->finished)
            return false;
        entry.first->wait();
        return true;
    });
}
