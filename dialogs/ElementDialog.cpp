#include "dialogs/ElementDialog.h"

#include "app/SourceEditor.h"
#include "document/FileDialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

ElementDialog::ElementDialog(const char *roleName, const char *caption, QSize outerSize,
                             SourceEditor &editor)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_editor(editor), m_outerSize(outerSize)
{
    setObjectName(QString::fromUtf8(roleName));
    setWindowTitle(QString::fromUtf8(caption));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(outerSize);
    move(50, 50);
}

QGroupBox *ElementDialog::addGroupBox(const char *name, QRect rect)
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(rect);
    return box;
}

QLabel *ElementDialog::addLabel(QWidget *container, const char *name, const char *text, QRect rect)
{
    auto *label = new QLabel(QString::fromUtf8(text), container);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No wrapping: a caption a few pixels wider than its box keeps to one line (its last
    // full-width colon stays readable) instead of breaking into a clipped second line.
    return label;
}

QLineEdit *ElementDialog::addLineEdit(QWidget *container, const char *name, QRect rect,
                                      const char *text)
{
    auto *edit = new QLineEdit(QString::fromUtf8(text), container);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(rect);
    return edit;
}

QPlainTextEdit *ElementDialog::addTextArea(QWidget *container, const char *name, QRect rect)
{
    auto *edit = new QPlainTextEdit(container);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(rect);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}

QComboBox *ElementDialog::addComboBox(QWidget *container, const char *name, QRect rect,
                                      const QStringList &items, bool editable)
{
    auto *box = new QComboBox(container);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(rect);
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

QListWidget *ElementDialog::addListBox(QWidget *container, const char *name, QRect rect,
                                       const QStringList &items)
{
    auto *list = new QListWidget(container);
    list->setObjectName(QString::fromUtf8(name));
    list->setGeometry(rect);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(items);
    list->setCurrentRow(-1);
    return list;
}

QPushButton *ElementDialog::addButton(QWidget *container, const char *name, const char *text,
                                      QRect rect)
{
    auto *button = new QPushButton(QString::fromUtf8(text), container);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    return button;
}

void ElementDialog::addOkButton(const char *name, QRect rect)
{
    QPushButton *ok = addButton(this, name, "确定", rect);
    connect(ok, &QPushButton::clicked, this, [this] {
        insertComposition();
        accept();
    });
}

void ElementDialog::addCancelButton(const char *name, QRect rect)
{
    QPushButton *cancel = addButton(this, name, "取消", rect);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton *ElementDialog::addBrowseButton(QWidget *container, const char *name, QRect rect,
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

void ElementDialog::insertComposition()
{
    for (const QString &piece : compose())
        m_editor.InsertAtCaret(piece);
}

void ElementDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitOuterSize();
}

void ElementDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    fitOuterSize();
}

void ElementDialog::fitOuterSize()
{
    if (m_sized)
        return;
    // The design size is the outer size. The frame is known once the window manager has
    // framed the window, which on X11 happens after the show: it moves the window then.
    const QSize frame = frameGeometry().size() - size();
    if (frame.isNull())
        return;
    m_sized = true;
    setFixedSize(m_outerSize - frame);
}
