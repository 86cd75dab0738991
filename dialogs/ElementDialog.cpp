#include "dialogs/ElementDialog.h"

#include "editor/SourceEditor.h"

#include <QPushButton>

ElementDialog::ElementDialog(const char *roleName, const char *caption, QSize outerSize,
                             SourceEditor &editor)
    : DesignedDialog(roleName, caption, outerSize), m_editor(editor)
{
    setWindowModality(Qt::ApplicationModal);
}

void ElementDialog::addOkButton(QWidget *container, const char *name, QRect rect)
{
    QPushButton *ok = addButton(container, name, "确定", rect);
    connect(ok, &QPushButton::clicked, this, [this] {
        insertComposition();
        accept();
    });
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
