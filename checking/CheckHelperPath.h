#pragma once

#include <QString>
#include <QStringList>

// The page check's helper program, tivelle-check: beside the editor's own program (so in the
// build folder) or at its installed place, found from the program's folder as the install
// rules lay them out (libexec/tivelle/ beside bin/), so an installed editor needs no run path
// or setting to find it. Empty when neither place holds it.
QString checkHelperPath();
// The places looked at, in order, to name them when none holds the helper.
QStringList checkHelperPlaces();
