#include "appearance/EditorAppearance.h"

void ApplyEditorFont(SourceEditor &, FileDialog &)
{
}

void openBackgroundDialog(SourceEditor &)
{
}
