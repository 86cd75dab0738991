#pragma once

class QListWidget;
class SourceEditor;

// Fills the four reference lists and binds their double-click insertion.
void populateReferenceLists(QListWidget &vbList, QListWidget &htmlList, QListWidget &ihtmlList,
                            QListWidget &aspList, SourceEditor &editor);
