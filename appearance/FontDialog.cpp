/*
 * Returns false without showing a dialog or touching either argument.
 */
#include "appearance/FontDialog.h"

#include "document/FileDialog.h"

bool showFontDialog(FileDialog &, QWidget *)
{
    return false;
}
