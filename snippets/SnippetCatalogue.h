#pragma once

#include "snippets/SnippetId.h"

class SourceEditor;

// Inserts the entry's pieces, one InsertAtCaret call per piece, in order.
void insertSnippet(SourceEditor &editor, SnippetId id);
