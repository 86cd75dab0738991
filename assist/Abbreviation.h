#pragma once

#include "assist/AbbreviationEngine.h"

class SourceEditor;

// "展开缩写": replaces the Emmet abbreviation before the caret with its expansion, in the
// document's line breaks and encoding name, indented as the caret's line, as one undoable
// edit; the caret goes to the first empty field. CSS abbreviations apply inside a <style>
// block and in a stylesheet document. Returns what happened; the text changes only when the
// status is Expanded.
AbbreviationResult::Status expandAbbreviation(SourceEditor &editor, AbbreviationEngine &engine,
                                              bool stylesheetDocument);

// What the status bar says when nothing was expanded; empty after an expansion.
QString abbreviationNotice(AbbreviationResult::Status status);

// Whether the byte position stands inside a <style> element: the nearest <style or </style
// before it, looked for no further back than reach bytes, is an opening one.
bool insideStyleBlock(SourceEditor &editor, long position, long reach = 1L << 20);
