#pragma once

#include "dialogs/ElementDialog.h"

class QComboBox;
class QPlainTextEdit;

// The opening line for language, the content line and "</script>". A language that is not
// exactly one of the four known names (case counts) gives no pieces at all.
QStringList composeScript(const QString &language, const QString &content);

// "脚本设置": a script block in JavaScript, JavaScript1.1, JavaScript1.2 or VBScript.
class ScriptDialog : public ElementDialog
{
    Q_OBJECT

public:
    explicit ScriptDialog(SourceEditor &editor);

    QStringList compose() const override;

private:
    QComboBox *m_language = nullptr;
    QPlainTextEdit *m_content = nullptr;
};
