/*
 * Builds a fixed-size dialog from a table of control rows. buildControls walks the rows in order
 * and finds each row's container by design name in m_controls. newControl creates the bare widget
 * by kind, and createControl names, places and wires it before it is stored under its name.
 * Because containers are found through m_controls, a container must come before any row that names
 * it. Tab pages are stored like other controls but skip naming and geometry, and the OK and Cancel
 * kinds are wired to confirm and reject.
 */
#include "platform/DesignedDialog.h"

#include "platform/ColorPicker.h"
#include "platform/DialogKeys.h"
#include "platform/FieldLength.h"
#include "platform/FileDialog.h"
#include "platform/OuterSizeFitter.h"
#include "platform/TabPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList texts(std::span<const char *const> items)
{
    QStringList list;
    list.reserve(qsizetype(items.size()));
    for (const char *item : items)
        list << text(item);
    return list;
}

QLabel *createLabel(const ControlRow &row, QWidget *container)
{
    auto *label = new QLabel(text(row.text), container);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// A label designed for one line keeps its text on one line: where the platform font is
// wider than the design font, the label grows to the right instead of breaking its text.
QRect labelRect(const QLabel &label, QRect rect)
{
    const QFontMetrics metrics = label.fontMetrics();
    // With a line spacing of 16, a rect 20 high counts as one line (under 32) and widens to the
    // text's advance if that is larger; a rect 40 high keeps its width and wraps.
    if (rect.height() < 2 * metrics.lineSpacing())
        rect.setWidth(qMax(rect.width(), metrics.horizontalAdvance(label.text())));
    return rect;
}

QGroupBox *createGroupBox(const ControlRow &row, QWidget *container)
{
    auto *box = new QGroupBox(container);
    // An empty design text leaves the title unset.
    if (*row.text)
        box->setTitle(text(row.text));
    return box;
}

QPlainTextEdit *createTextArea(QWidget *container)
{
    auto *edit = new QPlainTextEdit(container);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

QComboBox *createComboBox(const ControlRow &row, QWidget *container)
{
    auto *box = new QComboBox(container);
    box->setEditable(true);
    // The box keeps the text as typed: by default Qt swaps a typed text for an item that
    // differs only in case when the box loses focus.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->addItems(texts(row.items));
    // Index 0 is set only when there are items; with none, the box keeps its empty edit text.
    if (!row.items.empty())
        box->setCurrentIndex(0);
    return box;
}

QListWidget *createListBox(const ControlRow &row, QWidget *container)
{
    auto *list = new QListWidget(container);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(texts(row.items));
    // -1 clears the current row, so no item starts current or selected.
    list->setCurrentRow(-1);
    return list;
}

QPushButton *createButton(const ControlRow &row, QWidget *container)
{
    auto *button = new QPushButton(text(row.text), container);
    // A button with the focus then does not become the dialog's default and take Enter for itself.
    button->setAutoDefault(false);
    return button;
}

// Radio buttons sharing a container answer one question: one group per container.
QRadioButton *createRadioButton(const ControlRow &row, QWidget *container)
{
    auto *radio = new QRadioButton(text(row.text), container);
    // Only direct children are searched, so radios in a nested group box get that box's own group.
    auto *group = container->findChild<QButtonGroup *>(QString(), Qt::FindDirectChildrenOnly);
    if (!group)
        group = new QButtonGroup(container);
    group->addButton(radio);
    return radio;
}

TabPage *createTabPage(const ControlRow &row, QWidget *container)
{
    auto *tabs = qobject_cast<QTabWidget *>(container);
    Q_ASSERT(tabs);
    // The page is given the tab control itself, then added as a tab captioned with the row's text.
    auto *page = new TabPage(*tabs);
    tabs->addTab(page, text(row.text));
    return page;
}

// The bare control of a row inside its container; its name, place and wiring come after.
QWidget *newControl(const ControlRow &row, QWidget *container)
{
    switch (row.kind) {
    case ControlKind::GroupBox:
        return createGroupBox(row, container);
    case ControlKind::Label:
        return createLabel(row, container);
    case ControlKind::LineEdit:
        return new QLineEdit(text(row.text), container);
    case ControlKind::TextArea:
        return createTextArea(container);
    case ControlKind::ComboBox:
        return createComboBox(row, container);
    case ControlKind::ListBox:
        return createListBox(row, container);
    case ControlKind::RadioButton:
        return createRadioButton(row, container);
    case ControlKind::CheckBox:
        return new QCheckBox(text(row.text), container);
    case ControlKind::Button:
    case ControlKind::OkButton:
    case ControlKind::CancelButton:
        return createButton(row, container);
    case ControlKind::ColorPicker:
        return new ColorPicker(container);
    case ControlKind::TabControl:
        return new QTabWidget(container);
    case ControlKind::TabPage:
        return createTabPage(row, container);
    }
    return nullptr;
}

} // namespace

DesignedDialog::DesignedDialog(const char *roleName, const char *caption, QSize outerSize,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(text(roleName));
    setWindowTitle(text(caption));
    // Sized through the fitter with the outer size, which counts the frame and caption bar, rather
    // than through resize, which sets only the inner area.
    new OuterSizeFitter(*this, outerSize, OuterSizeFitter::Mode::Fixed);
    installDialogKeys(*this);
    // A dialog without a parent opens at a fixed spot and does not delete itself on close.
    if (!parent) {
        move(50, 50);
        return;
    }
    // A companion stands beside its dialog and is gone once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Eight pixels right of the parent's outer frame, level with its top edge.
    move(parent->frameGeometry().topRight() + QPoint(8, 0));
}

void DesignedDialog::buildControls(std::span<const ControlRow> design)
{
    for (const ControlRow &row : design) {
        // A null container means the dialog; otherwise the named container must already be in
        // m_controls, since value gives null for an unknown name.
        QWidget *container = row.container ? m_controls.value(text(row.container)) : this;
        Q_ASSERT(container);
        // A repeated design name replaces the earlier entry; the earlier widget stays in its
        // container.
        m_controls.insert(text(row.name), createControl(row, container));
    }
    // Called after the loop, when every control of the design already exists.
    allowAnyLength(*this);
}

QWidget *DesignedDialog::createControl(const ControlRow &row, QWidget *container)
{
    QWidget *widget = newControl(row, container);
    // A page has no design name of its own: the tab control places it.
    if (row.kind == ControlKind::TabPage)
        return widget;
    widget->setObjectName(text(row.name));
    // Only labels are widened; every other kind takes the design rectangle as it stands.
    const QRect rect = row.kind == ControlKind::Label
                           ? labelRect(*static_cast<QLabel *>(widget), row.rect)
                           : row.rect;
    widget->setGeometry(rect);
    // Inside a tab page the control is also handed to the page with its top-left, since its design
    // position counts from the tab control.
    if (auto *page = qobject_cast<TabPage *>(container))
        page->place(widget, rect.topLeft());
    if (row.kind == ControlKind::OkButton)
        connect(static_cast<QPushButton *>(widget), &QPushButton::clicked, this,
                &DesignedDialog::confirm);
    if (row.kind == ControlKind::CancelButton)
        connect(static_cast<QPushButton *>(widget), &QPushButton::clicked, this, &QDialog::reject);
    return widget;
}

void DesignedDialog::confirm()
{
    accept();
}

void DesignedDialog::browseWith(const char *button, FileDialog &fileDialog, QLineEdit *field)
{
    // The lambda keeps a reference to fileDialog and the field pointer, so both must outlive the
    // button.
    connect(control<QPushButton>(button), &QPushButton::clicked, this, [this, &fileDialog, field] {
        // Set on each click, so the dialog opens for opening even if its kind was changed in
        // between.
        fileDialog.kind = FileDialog::Kind::Open;
        if (fileDialog.show(this))
            field->setText(fileDialog.fileName);
    });
}

QStringList DesignedDialog::rowTexts(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

void DesignedDialog::removeSelectedRow(QListWidget &list)
{
    const QList<QListWidgetItem *> selected = list.selectedItems();
    if (selected.isEmpty())
        return;
    // Deleting the item takes it out of the list; only the first selected item goes, which under
    // single selection is the only one.
    delete selected.constFirst();
    // The view selects a neighbour of the removed row; a second Delete must remove nothing.
    list.clearSelection();
}
