#pragma once

#include "actions/UserAction.h"

#include <functional>

class QTabWidget;

// Fills the toolbar strip with its five pages of snippet buttons; a click hands the button's
// action to run.
void populateToolbarTabs(QTabWidget &tabs, const std::function<void(const UserAction &)> &run);
