#pragma once

#include "dialogs/DialogKind.h"

#include <functional>

class QTabWidget;
class SourceEditor;

// Fills the toolbar strip with its five pages of snippet buttons. Insert buttons insert
// into the editor; dialog buttons call openDialog.
void populateToolbarTabs(QTabWidget &tabs, SourceEditor &editor,
                         const std::function<void(DialogKind)> &openDialog);
