#pragma once

#include <QStringList>

// The places the live preview's module is looked for, in order: beside the program (so in the
// build folder) and at its installed place, found from the program's folder as the install
// rules lay them out (libexec/tivelle/ beside bin/).
QStringList previewModulePlaces();
