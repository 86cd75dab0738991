#pragma once

class QWidget;

// Lifts the length limit of every single-line field under root, the fields of editable
// drop-down boxes included. Qt's default cuts a field at 32,767 characters without a word, and
// a pasted data: address is often longer.
void allowAnyLength(QWidget &root);
