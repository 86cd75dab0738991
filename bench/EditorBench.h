#pragma once

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QObject>
#include <QTimer>

#include <algorithm>

#include <benchmark/benchmark.h>

// Where in the document a benchmark puts the caret.
enum class Where { Start, Middle, End };

inline long caretPosition(SourceEditor &editor, Where where)
{
    const long length = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    switch (where) {
    case Where::Start:
        return 0;
    case Where::End:
        return length;
    case Where::Middle:
        break;
    }
    // The middle byte may fall inside a Chinese character.
    return editor.SendScintilla(SourceEditor::SCI_POSITIONBEFORE,
                                editor.SendScintilla(SourceEditor::SCI_POSITIONAFTER, length / 2));
}

// The longest time the window's events waited during the work between start() and stop(): a
// timer ticking every millisecond on the window's thread notes the largest gap between two of
// its ticks, or between the work's start or end and the nearest tick, over every stretch
// measured. It is the longest the window could neither repaint nor answer.
class LongestPause
{
public:
    LongestPause()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { noteTick(); });
    }

    void start()
    {
        m_tick.start();
        m_clock.start();
        m_lastTickNs = 0;
    }
    void stop()
    {
        noteTick();
        m_tick.stop();
    }
    double longestMs() const { return static_cast<double>(m_longestNs) / 1e6; }

private:
    void noteTick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastTickNs);
        m_lastTickNs = now;
    }

    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestNs = 0;
};

// Opens the file through the program's own code until its text is painted, once per iteration.
// "longest_pause_ms" is the longest the window's events waited in any of the opens.
inline void measureOpen(benchmark::State &state, const QString &path)
{
    EditorWindow window;
    window.show();
    QApplication::processEvents();
    LongestPause pause;
    for (auto _ : state) {
        pause.start();
        window.documents().openFile(path);
        window.editor()->viewport()->repaint();
        pause.stop();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    state.counters["highlighted"] = window.editor()->isHighlighted();
    state.counters["longest_pause_ms"] = pause.longestMs();
}

// Types one letter at the caret through the key event, as the user does.
inline void typeKey(SourceEditor &editor)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&editor, &press);
}

// One keystroke with its refresh and repaint per iteration, at the given place; the typed
// letters are taken away again afterwards, so the next benchmark finds the document unchanged.
inline void measureKeystrokes(benchmark::State &state, SourceEditor &editor, Where where)
{
    const long position = caretPosition(editor, where);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    editor.viewport()->repaint();

    long typed = 0;
    for (auto _ : state) {
        typeKey(editor);
        editor.viewport()->repaint();
        ++typed;
    }

    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, typed);
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
}

// Counts the paints of a widget, so a benchmark can show that its frames were drawn.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &widget) : QObject(&widget) { widget.installEventFilter(this); }
    long paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    long m_paints = 0;
};

// Lets the window show the frame after an event as the event loop does: the posted layout
// and update requests, then the paint of every changed widget (the status panes and the
// editor alike) and the flush of the window.
inline void showFrame()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// One keystroke per iteration as the shown window handles it: the key event, the status
// panes, the marks and the frame the window paints afterwards. The letters are taken away
// again afterwards. "frames" counts the editor's paints per keystroke: 1 when every
// keystroke was drawn.
inline void measureKeystrokesInWindow(benchmark::State &state, EditorWindow &window, Where where)
{
    SourceEditor &editor = *window.editor();
    const long position = caretPosition(editor, where);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    showFrame();
    auto *counter = new PaintCounter(*editor.viewport());

    long typed = 0;
    for (auto _ : state) {
        typeKey(editor);
        showFrame();
        ++typed;
    }
    state.counters["frames"] = double(counter->paints()) / double(std::max(1L, typed));
    delete counter;

    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, typed);
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
    showFrame();
}
