#pragma once

#include "dialogs/ElementDialog.h"

class QLineEdit;

// <a name="name"></a> as one piece.
QStringList composeAnchor(const QString &name);

// "命名标记": a named anchor.
class AnchorDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit AnchorDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QLineEdit *m_name = nullptr;
};
