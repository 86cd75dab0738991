/*
 * Asks whether to save a changed document before it is discarded, and turns the answer into go on
 * or stop for the caller.
 */
#include "document/SaveChangesPrompt.h"

#include <QMessageBox>

namespace {
constexpr const char *kTitle = "询问";
constexpr const char *kQuestion = "文件已经被修改，是否保存？";
} // namespace

AfterPrompt SaveChangesPrompt(QWidget *parent, qint32 modifiedFlag,
                              const std::function<bool()> &saveAs)
{
    // Any other flag value goes on without asking.
    if (modifiedFlag != 1)
        return AfterPrompt::GoOn;

    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kTitle), QString::fromUtf8(kQuestion),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        // Unsaved text is never discarded: a cancelled or failed save stops the caller.
        return saveAs() ? AfterPrompt::GoOn : AfterPrompt::Stop;
    case QMessageBox::No:
        return AfterPrompt::GoOn;
    // Cancel and closing the box both land here.
    default:
        return AfterPrompt::Stop;
    }
}
