#pragma once

#include <QDialog>
#include <QPointer>

class FileDialog;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// A fixed-size window built from its design: no minimise or maximise box, controls at
// absolute positions carrying their design names, built afresh at each opening.
class DesignedDialog : public QDialog
{
    Q_OBJECT

public:
    // roleName becomes the objectName; outerSize includes the frame and caption bar.
    // A parent makes the window a companion that its parent's modality does not block.
    DesignedDialog(const char *roleName, const char *caption, QSize outerSize,
                   QWidget *parent = nullptr);

protected:
    // Builders: each places a named control at its design rectangle inside container
    // (the dialog itself, one of its group boxes or a tab page).
    QGroupBox *addGroupBox(const char *name, QRect rect) { return addGroupBox(this, name, rect); }
    QGroupBox *addGroupBox(QWidget *container, const char *name, QRect rect);
    QLabel *addLabel(QWidget *container, const char *name, const char *text, QRect rect);
    QLineEdit *addLineEdit(QWidget *container, const char *name, QRect rect, const char *text = "");
    QPlainTextEdit *addTextArea(QWidget *container, const char *name, QRect rect);
    QComboBox *addComboBox(QWidget *container, const char *name, QRect rect,
                           const QStringList &items, bool editable = true);
    // A single-selection list shown in item order, opening with no item selected.
    QListWidget *addListBox(QWidget *container, const char *name, QRect rect,
                            const QStringList &items = {});
    QRadioButton *addRadioButton(QWidget *container, const char *name, const char *text,
                                 QRect rect);
    QCheckBox *addCheckBox(QWidget *container, const char *name, const char *text, QRect rect);
    QPushButton *addButton(QWidget *container, const char *name, const char *text, QRect rect);
    // The texts of a list box's rows, top to bottom.
    static QStringList rowTexts(const QListWidget &list);
    // Removes the selected row, if any; afterwards no row is selected.
    static void removeSelectedRow(QListWidget &list);

    // Cancel closes without doing anything else.
    void addCancelButton(const char *name, QRect rect) { addCancelButton(this, name, rect); }
    void addCancelButton(QWidget *container, const char *name, QRect rect);

    // A "..." button: shows fileDialog as an open-file dialog and, when the user confirms,
    // writes the chosen path into field. A cancelled choice leaves the field as it was.
    QPushButton *addBrowseButton(QWidget *container, const char *name, QRect rect,
                                 FileDialog &fileDialog, QLineEdit *field);

    // Shows the one companion window of this kind, creating it when none is open. A
    // companion is a child of this dialog, so this dialog's modality does not block it
    // and it goes when this dialog goes.
    template <typename W, typename... Args> void showCompanion(QPointer<W> &window, Args &&...args)
    {
        if (!window || !window->isVisible())
            window = new W(std::forward<Args>(args)..., this);
        window->show();
        window->raise();
        window->activateWindow();
    }
};
