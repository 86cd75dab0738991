/*
 * Shows the open, save or font dialog chosen by kind and keeps the user's choice in the object's
 * public fields. File kinds use Qt's own, non-native dialog, preset with the converted filter and
 * the last file name; the font kind is handed to showFontDialog.
 */
#include "platform/FileDialog.h"

#include "platform/FontDialog.h"

#include <QFileDialog>
#include <QStringList>

FileDialog::FileDialog(QString filter) : m_filter(std::move(filter)) {}

bool FileDialog::show(QWidget *parent)
{
    if (kind == Kind::Font)
        return showFontDialog(*this, parent);

    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool opening = kind == Kind::Open;
    dialog.setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!m_filter.isEmpty())
        dialog.setNameFilter(toQtFilter(m_filter));
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    // A confirmed dialog with no selected file counts as cancelled, and fileName keeps its old
    // value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
    return true;
}

QString FileDialog::toQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are taken in pairs, and an odd last part with no pattern is dropped: "Text|*.txt;*.md"
    // becomes "Text (*.txt *.md)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries << QStringLiteral("%1 (%2)").arg(
            parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return entries.join(QStringLiteral(";;"));
}
