#include "document/DocumentController.h"

DocumentController::DocumentController(QWidget *window, SourceEditor &editor,
                                       FileDialog &fileDialog, const qint32 &modifiedFlag)
    : m_window(window), m_editor(editor), m_fileDialog(fileDialog), m_modifiedFlag(modifiedFlag)
{
}

void DocumentController::newHtml() {}
void DocumentController::newAsp() {}
void DocumentController::newCss() {}
void DocumentController::open() {}
void DocumentController::save() {}
void DocumentController::saveAs() {}

bool DocumentController::mayClose()
{
    return true;
}
