/*
 * Shared base of the element dialogs. It stores the editor that compose's pieces go into, and OK
 * runs compose, inserts the result and closes.
 */
#include "dialogs/ElementDialog.h"

#include "editor/SourceEditor.h"

ElementDialog::ElementDialog(const char *roleName, const char *caption, QSize outerSize,
                             SourceEditor &editor)
    : DesignedDialog(roleName, caption, outerSize), m_editor(editor)
{
    // Application modality blocks input to every other window, the editor included, while the
    // dialog is open.
    setWindowModality(Qt::ApplicationModal);
}

void ElementDialog::confirm()
{
    // Inserting before accept lets compose read the controls while the dialog is still open.
    insertComposition();
    accept();
}

void ElementDialog::insertComposition()
{
    insertPieces(compose());
}

void ElementDialog::insertPieces(const QStringList &pieces)
{
    for (const QString &piece : pieces)
        m_editor.InsertAtCaret(piece);
}
