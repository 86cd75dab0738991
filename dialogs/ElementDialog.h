#pragma once

#include <QDialog>
#include <QStringList>

class FileDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class SourceEditor;

// The base of every element dialog: a fixed-size modal window built afresh at each opening,
// controls at absolute positions with their design names, OK composes and inserts the
// pieces then closes, Cancel and the close box close without inserting.
class ElementDialog : public QDialog
{
    Q_OBJECT

public:
    // roleName becomes the objectName; outerSize includes the frame and caption bar.
    ElementDialog(const char *roleName, const char *caption, QSize outerSize, SourceEditor &editor);

    // The element text, one piece per InsertAtCaret call; empty inserts nothing.
    virtual QStringList compose() const = 0;


protected:
    SourceEditor &editor() const { return m_editor; }

    // Builders: each places a named control at its design rectangle inside container
    // (the dialog itself or one of its group boxes).
    QGroupBox *addGroupBox(const char *name, QRect rect);
    QLabel *addLabel(QWidget *container, const char *name, const char *text, QRect rect);
    QLineEdit *addLineEdit(QWidget *container, const char *name, QRect rect,
                           const char *text = "");
    QPlainTextEdit *addTextArea(QWidget *container, const char *name, QRect rect);
    QComboBox *addComboBox(QWidget *container, const char *name, QRect rect,
                           const QStringList &items, bool editable = true);
    // A single-selection list shown in item order, opening with no item selected.
    QListWidget *addListBox(QWidget *container, const char *name, QRect rect,
                            const QStringList &items);
    QPushButton *addButton(QWidget *container, const char *name, const char *text, QRect rect);
    // OK composes, inserts and closes; Cancel closes.
    void addOkButton(const char *name, QRect rect);
    void addCancelButton(const char *name, QRect rect);

    // A "..." button: shows fileDialog as an open-file dialog and, when the user confirms,
    // writes the chosen path into field. A cancelled choice leaves the field as it was.
    QPushButton *addBrowseButton(QWidget *container, const char *name, QRect rect,
                                 FileDialog &fileDialog, QLineEdit *field);

    // Inserts the composed pieces at the caret.
    void insertComposition();

    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void fitOuterSize();

    SourceEditor &m_editor;
    QSize m_outerSize;
    bool m_sized = false;
};

// Opens a dialog of type D modally (no owner) and returns when it has closed.
template <typename D, typename... Args>
void execElementDialog(SourceEditor &editor, Args &&...args)
{
    D dialog(editor, std::forward<Args>(args)...);
    dialog.exec();
}
