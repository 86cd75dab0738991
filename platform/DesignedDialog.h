#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QRect>

#include <span>

class FileDialog;
class QLineEdit;
class QListWidget;

// The kinds of control a dialog's design places.
enum class ControlKind {
    GroupBox,    // text: its title, usually none
    Label,       // a label designed for one line keeps its text on one line
    LineEdit,    // text: the opening text
    TextArea,    // multi-line, no wrapping
    ComboBox,    // editable, keeping typed text as typed; items, the first one current
    ListBox,     // single selection; items in order, none selected
    RadioButton, // the radio buttons of one container form one exclusive group
    CheckBox,
    Button,       // wired by the dialog
    OkButton,     // confirms: confirm()
    CancelButton, // closes without doing anything else
    ColorPicker,
    TabControl,
    TabPage, // text: its tab caption; its controls are placed relative to the tab control
};

// One control of a dialog's design: what it is, its design name, its text, its rectangle in
// its container and the design name of that container (a group box, a tab page or, when
// null, the dialog itself). A container comes before the controls it holds.
struct ControlRow
{
    ControlKind kind;
    const char *name;
    const char *text = "";
    QRect rect = {};
    const char *container = nullptr;
    std::span<const char *const> items = {};
};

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
    // Creates the controls of the design, in order.
    void buildControls(std::span<const ControlRow> design);

    // The control of the design with this name. A name the design lacks, or a control of
    // another kind, is a fault of the dialog's code: debug builds stop at it.
    template <typename W> W *control(const char *name) const
    {
        auto *found = qobject_cast<W *>(m_controls.value(QString::fromUtf8(name)));
        Q_ASSERT_X(found, "DesignedDialog::control", name);
        return found;
    }

    // What the OK button does; by default it closes the dialog as accepted.
    virtual void confirm();

    // The button shows fileDialog as an open-file dialog and, when the user confirms, writes
    // the chosen path into field. A cancelled choice leaves the field as it was.
    void browseWith(const char *button, FileDialog &fileDialog, QLineEdit *field);

    // The texts of a list box's rows, top to bottom.
    static QStringList rowTexts(const QListWidget &list);
    // Removes the selected row, if any; afterwards no row is selected.
    static void removeSelectedRow(QListWidget &list);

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

private:
    QWidget *createControl(const ControlRow &row, QWidget *container);

    QHash<QString, QWidget *> m_controls; // by design name, tab pages included
};
