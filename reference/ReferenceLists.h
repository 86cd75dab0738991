#pragma once

#include "reference/ReferencePage.h"

#include <QString>

#include <functional>
#include <vector>

class QListWidget;
class QTabWidget;

// Fills the reference panel with its pages, each holding one list of items whose
// double-click hands the current item to insert, as the page's row says. Returns the lists
// in tab order.
std::vector<QListWidget *>
populateReferencePanel(QTabWidget &tabs, const std::function<void(const QString &)> &insert);

// Where page stands among the panel's tabs.
int referencePageIndex(ReferencePage page);
