#pragma once

#include "platform/DesignedDialog.h"
#include "platform/WindowPlacement.h"

#include <QStringList>

class SourceEditor;

// The base of every element dialog: a modal designed window whose OK composes the element,
// inserts its pieces at the caret and closes; Cancel and the close box close without
// inserting.
class ElementDialog : public DesignedDialog
{
    Q_OBJECT

public:
    ElementDialog(const char *roleName, const char *caption, QSize outerSize, SourceEditor &editor);

    // The element text, one piece per InsertAtCaret call; empty inserts nothing.
    virtual QStringList compose() const = 0;

protected:
    SourceEditor &editor() const { return m_editor; }

    // OK composes, inserts and closes.
    void confirm() override;

    // Inserts the composed pieces at the caret.
    void insertComposition();
    // Inserts pieces one after another, each at the caret the previous one left.
    void insertPieces(const QStringList &pieces);

private:
    SourceEditor &m_editor;
};

// Opens a dialog of type D modally (no owner) over the editor's window and returns when it
// has closed.
template <typename D, typename... Args> void execElementDialog(SourceEditor &editor, Args &&...args)
{
    D dialog(editor, std::forward<Args>(args)...);
    placeOver(dialog, &editor);
    dialog.exec();
}
