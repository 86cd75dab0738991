#pragma once

#include "assist/AbbreviationEngine.h"

class SourceEditor;

// "展开缩写": replaces the Emmet abbreviation before the caret with its expansion, in the
// document's line breaks and encoding name, indented as the caret's line, as one undoable
// edit; the caret goes to the first empty field. CSS abbreviations apply inside a <style>
// block and in a stylesheet document, and nothing is expanded inside a <script> block or ASP
// code. Returns what happened; the text changes only when the status is Expanded.
AbbreviationResult::Status expandAbbreviation(SourceEditor &editor, AbbreviationEngine &engine,
                                              bool stylesheetDocument);

// What the status bar says when nothing was expanded; empty after an expansion.
QString abbreviationNotice(AbbreviationResult::Status status);

// What the text at a byte position is, as far as abbreviations go, from what stands before it
// no further back than reach bytes: ASP code when the last <% is not closed yet; else script
// when the nearest <script or </script is an opening tag that has ended (a script's text may
// hold "<style>" in a string); else style when the same holds for <style; else markup.
enum class AbbreviationPlace { Markup, Style, Script, ServerCode };
AbbreviationPlace abbreviationPlace(SourceEditor &editor, long position, long reach = 1L << 20);
