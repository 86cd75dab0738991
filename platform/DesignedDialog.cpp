#include "platform/DesignedDialog.h"

#include "platform/DialogKeys.h"
#include "platform/FileDialog.h"
#include "platform/OuterSizeFitter.h"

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

namespace {
// Gives a new control its design name and rectangle.
template <typename W> W *placed(W *widget, const char *name, QRect rect)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(rect);
    return widget;
}
} // namespace

DesignedDialog::DesignedDialog(const char *roleName, const char *caption, QSize outerSize,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QString::fromUtf8(roleName));
    setWindowTitle(QString::fromUtf8(caption));
    new OuterSizeFitter(*this, outerSize, OuterSizeFitter::Mode::Fixed);
    installDialogKeys(*this);
    if (!parent) {
        move(50, 50);
        return;
    }
    // A companion stands beside its dialog and is gone once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    move(parent->frameGeometry().topRight() + QPoint(8, 0));
}

QGroupBox *DesignedDialog::addGroupBox(QWidget *container, const char *name, QRect rect)
{
    auto *box = placed(new QGroupBox(container), name, rect);
    return box;
}

QLabel *DesignedDialog::addLabel(QWidget *container, const char *name, const char *text, QRect rect)
{
    auto *label = new QLabel(QString::fromUtf8(text), container);
    label->setObjectName(QString::fromUtf8(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // A label designed for one line keeps its text on one line: where the platform font is
    // wider than the design font, the label grows to the right instead of breaking its text.
    const QFontMetrics metrics = label->fontMetrics();
    if (rect.height() < 2 * metrics.lineSpacing())
        rect.setWidth(qMax(rect.width(), metrics.horizontalAdvance(label->text())));
    label->setGeometry(rect);
    return label;
}

QLineEdit *DesignedDialog::addLineEdit(QWidget *container, const char *name, QRect rect,
                                       const char *text)
{
    auto *edit = placed(new QLineEdit(QString::fromUtf8(text), container), name, rect);
    return edit;
}

QPlainTextEdit *DesignedDialog::addTextArea(QWidget *container, const char *name, QRect rect)
{
    auto *edit = placed(new QPlainTextEdit(container), name, rect);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

QComboBox *DesignedDialog::addComboBox(QWidget *container, const char *name, QRect rect,
                                       const QStringList &items, bool editable)
{
    auto *box = placed(new QComboBox(container), name, rect);
    box->setEditable(editable);
    // The box keeps the text as typed: by default Qt swaps a typed text for an item that
    // differs only in case when the box loses focus.
    if (editable)
        box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->addItems(items);
    if (!items.isEmpty())
        box->setCurrentIndex(0);
    return box;
}

QListWidget *DesignedDialog::addListBox(QWidget *container, const char *name, QRect rect,
                                        const QStringList &items)
{
    auto *list = placed(new QListWidget(container), name, rect);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(items);
    list->setCurrentRow(-1);
    return list;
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
    delete selected.constFirst();
    // The view selects a neighbour of the removed row; a second Delete must remove nothing.
    list.clearSelection();
}

QRadioButton *DesignedDialog::addRadioButton(QWidget *container, const char *name, const char *text,
                                             QRect rect)
{
    auto *radio = placed(new QRadioButton(QString::fromUtf8(text), container), name, rect);
    return radio;
}

QCheckBox *DesignedDialog::addCheckBox(QWidget *container, const char *name, const char *text,
                                       QRect rect)
{
    auto *box = placed(new QCheckBox(QString::fromUtf8(text), container), name, rect);
    return box;
}

QPushButton *DesignedDialog::addButton(QWidget *container, const char *name, const char *text,
                                       QRect rect)
{
    auto *button = placed(new QPushButton(QString::fromUtf8(text), container), name, rect);
    button->setAutoDefault(false);
    return button;
}

void DesignedDialog::addCancelButton(QWidget *container, const char *name, QRect rect)
{
    QPushButton *cancel = addButton(container, name, "取消", rect);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton *DesignedDialog::addBrowseButton(QWidget *container, const char *name, QRect rect,
                                             FileDialog &fileDialog, QLineEdit *field)
{
    QPushButton *button = addButton(container, name, "...", rect);
    connect(button, &QPushButton::clicked, this, [this, &fileDialog, field] {
        fileDialog.kind = FileDialog::Kind::Open;
        if (fileDialog.show(this))
            field->setText(fileDialog.fileName);
    });
    return button;
}
