#pragma once

#include "dialogs/ElementDialog.h"

#include <QPointer>

class AddTextWindow;
class QLineEdit;
class QListWidget;
class QRadioButton;

// Which of "是" and "否" is selected for the password question.
enum class PasswordChoice { Unanswered, Password, Plain };

// "单行文本框": an input element; nothing when the password question is unanswered.
QStringList composeTextField(const QString &name, const QString &value, PasswordChoice choice);

// "多行文本框": the opening tag, one piece per initial line, then the closing tag.
QStringList composeTextArea(const QString &name, const QString &width, const QString &height,
                            const QStringList &lines);

// "文本框": two pages, a single-line field whose OK inserts and closes, and a text area whose
// OK inserts and keeps the dialog open. Its initial lines come from the AddTextWindow.
class TextFieldDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit TextFieldDialog(SourceEditor &editor);

    // The single-line field of the first page.
    QStringList compose() const override;

private:
    void insertTextArea();
    void openAddTextWindow();
    void deleteSelectedLine();

    QLineEdit *m_name;
    QLineEdit *m_value;
    QRadioButton *m_password;
    QRadioButton *m_plain;
    QLineEdit *m_areaName;
    QListWidget *m_lines;
    QLineEdit *m_width;
    QLineEdit *m_height;
    QPointer<AddTextWindow> m_addTextWindow;
};
