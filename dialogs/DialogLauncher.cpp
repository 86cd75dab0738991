#include "dialogs/DialogLauncher.h"

#include "dialogs/AboutDialog.h"
#include "dialogs/BackgroundSoundDialog.h"
#include "dialogs/ButtonDialog.h"
#include "dialogs/CaptionDialog.h"
#include "dialogs/DropDownDialog.h"
#include "dialogs/FlashDialog.h"
#include "dialogs/FormDialog.h"
#include "dialogs/LabelDialog.h"
#include "dialogs/StyleSheetLinkDialog.h"
#include "dialogs/TextFieldDialog.h"
#include "dialogs/VideoDialog.h"

void openElementDialog(DialogKind kind, SourceEditor &editor, FileDialog &)
{
    switch (kind) {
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
    default:
        break;
    }
}

void insertTimeStamp(SourceEditor &) {}

void openAboutDialog()
{
    AboutDialog dialog;
    dialog.exec();
}
