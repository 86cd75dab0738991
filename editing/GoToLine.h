#pragma once

#include <QString>

#include <optional>

class QWidget;
class SourceEditor;

// A place typed as "line" or "line:column", both counted from 1.
struct LinePlace
{
    long line = 1;
    long column = 1;
};

// Reads "12", "12:5" (blanks around the parts allowed); nothing for any other text.
std::optional<LinePlace> parseLinePlace(const QString &text);

// Puts the caret at the place, a line or column beyond the text taken as its last one, and
// scrolls it into view.
void goToPlace(SourceEditor &editor, LinePlace place);

// "转到行...": asks for the place, over parent, and goes there.
void askAndGoToLine(SourceEditor &editor, QWidget *parent);
