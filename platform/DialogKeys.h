#pragma once

class QDialog;

// The keyboard of a designed dialog: Enter presses its visible "确定" button unless a
// multi-line field takes the key as a new line; Esc closes it as "取消" does (QDialog's own);
// the first edit field has the focus when it opens.
void installDialogKeys(QDialog &dialog);
