/*
 * Asks for a line, or a line and column, in an input dialog, then moves the caret there. While
 * typing, the validator admits only digits, blanks and one colon. parseLinePlace then requires a
 * complete place, and goToPlace clamps it to the text.
 */
#include "editing/GoToLine.h"

#include "editor/SourceEditor.h"
#include "platform/FieldLength.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <limits>

namespace {
constexpr const char *kTitle = "转到行";
constexpr const char *kLabel = "行号（1 - %1，也可写作“行:列”）：";
constexpr const char *kPlacePattern = R"(^\s*(\d+)\s*(?::\s*(\d+)\s*)?$)";
// What the field lets the user type on the way to a place.
constexpr const char *kTypingPattern = R"(\s*\d*\s*(:\s*\d*\s*)?)";

using Sci = QsciScintillaBase;
} // namespace

std::optional<LinePlace> parseLinePlace(const QString &text)
{
    // Static, so the pattern is compiled once. Group 1 holds the line and group 2 the optional
    // column.
    static const QRegularExpression pattern(QString::fromUtf8(kPlacePattern));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Numbers too long for a line count stand for "far beyond the end".
    const auto number = [](const QString &digits) {
        bool ok = false;
        const long value = digits.toLong(&ok);
        // A digit run too long for toLong becomes the largest long, which goToPlace clamps to the
        // last line or the line's end.
        return ok ? value : std::numeric_limits<long>::max();
    };
    LinePlace place;
    place.line = number(match.captured(1));
    if (match.hasCaptured(2))
        place.column = number(match.captured(2));
    return place;
}

void goToPlace(SourceEditor &editor, LinePlace place)
{
    const long lastLine = editor.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    const long line = std::clamp(place.line - 1, 0L, lastLine);
    const long lineStart = editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineEnd = editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    // Characters rather than bytes, so stepping by column with SCI_POSITIONRELATIVE never ends
    // inside a multi-byte character.
    const long characters = editor.SendScintilla(Sci::SCI_COUNTCHARACTERS,
                                                 static_cast<unsigned long>(lineStart), lineEnd);
    const long column = std::clamp(place.column - 1, 0L, characters);
    const long position = editor.SendScintilla(Sci::SCI_POSITIONRELATIVE,
                                               static_cast<unsigned long>(lineStart), column);
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    editor.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

void askAndGoToLine(SourceEditor &editor, QWidget *parent)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("GoToLineDialog"));
    dialog.setWindowTitle(QString::fromUtf8(kTitle));
    dialog.setLabelText(QString::fromUtf8(kLabel).arg(editor.lines()));
    dialog.setTextValue(QString::number(editor.caretLine()));
    if (auto *field = dialog.findChild<QLineEdit *>())
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QString::fromUtf8(kTypingPattern)), field));
    allowAnyLength(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Text the validator lets through but parsing rejects, such as "12:", leaves the caret where
    // it was.
    if (const std::optional<LinePlace> place = parseLinePlace(dialog.textValue()))
        goToPlace(editor, *place);
    editor.setFocus();
}
