/*
 * Asks whether to rewrite a page's declared encoding when it disagrees with the encoding used for
 * saving or produced by a conversion. The box's title, wording, buttons and the meaning of closing
 * it depend on the moment. The clicked standard button is mapped to a DeclarationAnswer.
 */
#include "document/DeclarationQuestion.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {
constexpr const char *kSavingTitle = "保存";
constexpr const char *kSavingText = "页面声明的编码是“%1”，而文件将以 %2 保存。\n"
                                    "要把声明改为“%3”再保存吗？";
constexpr const char *kConvertingTitle = "编码";
constexpr const char *kConvertingText = "页面声明的编码是“%1”，与转换后的编码 %2 不符。\n"
                                        "要把声明改为“%3”吗？";
constexpr const char *kCorrect = "改正声明";
constexpr const char *kKeepSaving = "照原样保存";
constexpr const char *kKeepConverting = "不改";
constexpr const char *kCancel = "取消";
} // namespace

DeclarationAnswer askToCorrectDeclaration(QWidget *parent, const QByteArray &declared,
                                          FileEncoding encoding, const QByteArray &corrected,
                                          DeclarationMoment moment)
{
    const bool saving = moment == DeclarationMoment::Saving;
    // The declared and corrected names arrive as bytes and are read as Latin-1; the middle value
    // is the encoding's display name.
    const QString text = QString::fromUtf8(saving ? kSavingText : kConvertingText)
                             .arg(QString::fromLatin1(declared), encodingName(encoding),
                                  QString::fromLatin1(corrected));
    // Only saving gets a Cancel button; after a conversion the box offers just the two choices.
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (saving)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question,
                    QString::fromUtf8(saving ? kSavingTitle : kConvertingTitle), text, buttons,
                    parent);
    // Yes is the default button, so Enter corrects the declaration.
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8(kCorrect));
    box.button(QMessageBox::No)->setText(QString::fromUtf8(saving ? kKeepSaving : kKeepConverting));
    if (saving)
        box.button(QMessageBox::Cancel)->setText(QString::fromUtf8(kCancel));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return DeclarationAnswer::Correct;
    case QMessageBox::No:
        return DeclarationAnswer::Keep;
    default:
        // Closing the box: no save, and after a conversion nothing changed.
        return saving ? DeclarationAnswer::Cancel : DeclarationAnswer::Keep;
    }
}
