#include "dialogs/DialogLauncher.h"

void openElementDialog(DialogKind, SourceEditor &, FileDialog &)
{
}

void insertTimeStamp(SourceEditor &)
{
}

void openAboutDialog()
{
}
