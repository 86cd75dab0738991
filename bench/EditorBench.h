#pragma once

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"

#include <QApplication>
#include <QFile>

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

// Opens the file through the program's own code until its text is painted, once per iteration.
inline void measureOpen(benchmark::State &state, const QString &path)
{
    EditorWindow window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.documents().openFile(path);
        window.editor()->viewport()->repaint();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    state.counters["highlighted"] = window.editor()->isHighlighted();
}
