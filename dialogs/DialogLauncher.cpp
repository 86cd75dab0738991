#include "dialogs/DialogLauncher.h"

#include "app/SourceEditor.h"
#include "dialogs/AnchorDialog.h"
#include "dialogs/DateDialog.h"
#include "dialogs/EmailLinkDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "dialogs/ImageDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/TimeStamp.h"

void openElementDialog(DialogKind kind, SourceEditor &editor, FileDialog &sharedFileDialog)
{
    switch (kind) {
    case DialogKind::Hyperlink:
        execElementDialog<HyperlinkDialog>(editor);
        break;
    case DialogKind::EmailLink:
        execElementDialog<EmailLinkDialog>(editor);
        break;
    case DialogKind::Anchor:
        execElementDialog<AnchorDialog>(editor);
        break;
    case DialogKind::Image:
        execElementDialog<ImageDialog>(editor, sharedFileDialog);
        break;
    case DialogKind::Script:
        execElementDialog<ScriptDialog>(editor);
        break;
    case DialogKind::Date:
        execElementDialog<DateDialog>(editor);
        break;
    default:
        break;
    }
}

void insertTimeStamp(SourceEditor &editor)
{
    editor.InsertAtCaret(QString::fromUtf8(kTimeStampText));
}

void openAboutDialog() {}
