/*
 * Central launch point for the element dialogs, the time stamp and the About window.
 * openElementDialog maps each DialogKind to its dialog class and hands it to execElementDialog,
 * which builds it on the stack, places it over the editor and runs it modally. Only the image
 * dialog is given the caller's shared FileDialog; the other dialogs take just the editor.
 */
#include "dialogs/DialogLauncher.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/AnchorDialog.h"
#include "dialogs/BackgroundSoundDialog.h"
#include "dialogs/ButtonDialog.h"
#include "dialogs/CaptionDialog.h"
#include "dialogs/DateDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/EmailLinkDialog.h"
#include "dialogs/FlashDialog.h"
#include "dialogs/FormDialog.h"
#include "dialogs/HyperlinkDialog.h"
#include "dialogs/ImageDialog.h"
#include "dialogs/LabelDialog.h"
#include "dialogs/ScriptDialog.h"
#include "dialogs/StyleSheetLinkDialog.h"
#include "dialogs/TextFieldDialog.h"
#include "dialogs/TimeStamp.h"
#include "dialogs/VideoDialog.h"
#include "editor/SourceEditor.h"

// Each case blocks until its dialog closes. Whether anything is inserted depends on the dialog's
// OK or Cancel.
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
        // The extra argument is forwarded to ImageDialog's constructor after the editor.
        execElementDialog<ImageDialog>(editor, sharedFileDialog);
        break;
    case DialogKind::Script:
        execElementDialog<ScriptDialog>(editor);
        break;
    case DialogKind::Date:
        execElementDialog<DateDialog>(editor);
        break;
    case DialogKind::Video:
        execElementDialog<VideoDialog>(editor);
        break;
    case DialogKind::BackgroundSound:
        execElementDialog<BackgroundSoundDialog>(editor);
        break;
    case DialogKind::Flash:
        execElementDialog<FlashDialog>(editor);
        break;
    case DialogKind::TextField:
        execElementDialog<TextFieldDialog>(editor);
        break;
    case DialogKind::Label:
        execElementDialog<LabelDialog>(editor);
        break;
    case DialogKind::Button:
        execElementDialog<ButtonDialog>(editor);
        break;
    case DialogKind::Form:
        execElementDialog<FormDialog>(editor);
        break;
    case DialogKind::DropDown:
        execElementDialog<DropDownDialog>(editor);
        break;
    case DialogKind::Caption:
        execElementDialog<CaptionDialog>(editor);
        break;
    case DialogKind::StyleSheetLink:
        execElementDialog<StyleSheetLinkDialog>(editor);
        break;
    }
}

void insertTimeStamp(SourceEditor &editor)
{
    // The stored UTF-8 text is inserted as it stands, with no dialog.
    editor.InsertAtCaret(QString::fromUtf8(kTimeStampText));
}

// The dialog lives on the stack, and exec blocks until it is closed.
void openAboutDialog()
{
    AboutDialog dialog;
    dialog.exec();
}
