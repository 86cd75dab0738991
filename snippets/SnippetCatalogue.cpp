#include "snippets/SnippetCatalogue.h"

void insertSnippet(SourceEditor &, SnippetId)
{
}
