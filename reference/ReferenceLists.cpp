#include "reference/ReferenceLists.h"

void populateReferenceLists(QListWidget &, QListWidget &, QListWidget &, QListWidget &,
                            SourceEditor &)
{
}
