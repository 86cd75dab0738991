#include "document/DocumentController.h"

#include "document/DocumentTemplates.h"
#include "document/PageSkeleton.h"
#include "editor/DocumentFile.h"
#include "editor/DocumentLoader.h"
#include "editor/SourceEditor.h"
#include "platform/FileDialog.h"

#include <QDir>
#include <QMessageBox>

#include <utility>

namespace {
constexpr const char *kOpenFailedTitle = "打开";
constexpr const char *kOpenFailedText = "无法打开文件“%1”：\n%2";
constexpr const char *kSaveFailedTitle = "保存";
constexpr const char *kSaveFailedText = "无法保存文件“%1”：\n%2";

void reportFailure(QWidget *parent, const char *title, const char *text, const QString &path,
                   const QString &reason)
{
    QMessageBox::critical(parent, QString::fromUtf8(title),
                          QString::fromUtf8(text).arg(QDir::toNativeSeparators(path), reason));
}
} // namespace

DocumentController::DocumentController(QWidget *window, SourceEditor &editor,
                                       FileDialog &fileDialog, const qint32 &modifiedFlag)
    : m_window(window), m_editor(editor), m_fileDialog(fileDialog), m_modifiedFlag(modifiedFlag)
{
}

void DocumentController::newHtml()
{
    startFromTemplate(kPageSkeleton);
}

void DocumentController::newAsp()
{
    startFromTemplate(kAspSkeleton);
}

void DocumentController::newCss()
{
    startFromTemplate(kCssSkeleton);
}

void DocumentController::open()
{
    if (askToSaveChanges() == AfterPrompt::Stop)
        return;
    m_fileDialog.kind = FileDialog::Kind::Open;
    if (!m_fileDialog.show(m_window))
        return;
    openFile(m_fileDialog.fileName);
}

void DocumentController::openFile(const QString &path)
{
    const LoadedDocument loaded = loadDocument(path, m_window);
    if (!loaded.error.isEmpty()) {
        reportFailure(m_window, kOpenFailedTitle, kOpenFailedText, path, loaded.error);
        return;
    }
    if (loaded.document)
        m_editor.adoptDocument(loaded.document, loaded.highlighted, loaded.longLine);
}

void DocumentController::save()
{
    saveToChosenFile();
}

void DocumentController::saveAs()
{
    saveToChosenFile();
}

bool DocumentController::mayClose()
{
    return askToSaveChanges() == AfterPrompt::GoOn;
}

AfterPrompt DocumentController::askToSaveChanges()
{
    return SaveChangesPrompt(m_window, m_modifiedFlag, [this] { return saveToChosenFile(); });
}

void DocumentController::startFromTemplate(std::span<const char *const> pieces)
{
    if (askToSaveChanges() == AfterPrompt::Stop)
        return;
    // A document shown without highlighting keeps no style bytes: a new one takes its place.
    if (m_editor.isHighlighted())
        m_editor.clear();
    else
        m_editor.adoptDocument(nullptr, true);
    m_editor.insertPieces(pieces);
}

bool DocumentController::saveToChosenFile()
{
    m_fileDialog.kind = FileDialog::Kind::Save;
    const bool chosen = m_fileDialog.show(m_window);
    // The next save dialog proposes no name.
    const QString path = std::exchange(m_fileDialog.fileName, QString());
    return chosen && saveFile(path);
}

bool DocumentController::saveFile(const QString &path)
{
    const QString failure = writeDocumentFile(path, m_editor.wholeText());
    if (failure.isEmpty())
        return true;
    reportFailure(m_window, kSaveFailedTitle, kSaveFailedText, path, failure);
    return false;
}
