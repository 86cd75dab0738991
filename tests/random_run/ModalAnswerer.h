#pragma once

#include "Dice.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QAbstractButton;
class QDialog;
class QFileDialog;
class QMenu;
class QMessageBox;
class QWidget;

// Answers every modal dialog and pop-up menu that shows, at random: fields typed into, items
// picked, boxes ticked, buttons clicked, then OK, Cancel or the close box. File dialogs get
// paths in the documents folder, or are cancelled. A dialog gets a bounded number of answers
// before it is closed, so every step ends.
class ModalAnswerer : public QObject
{
public:
    // A save the answerer confirmed: the file, and the bytes the document had at that moment
    // in its own encoding.
    struct Save
    {
        QString path;
        QByteArray bytes;
    };

    ModalAnswerer(Dice &dice, QString sandbox, QString documents,
                  std::function<QByteArray()> documentBytes);

    // Something a user does while other work runs (a file dropped, F3, the close box): what it
    // is, and the deed itself, chosen at once and done later.
    struct Interruption
    {
        QString what;
        std::function<void()> deed;
    };
    void setInterruptions(std::function<Interruption()> choose)
    {
        m_interruption = std::move(choose);
    }
    // Clicks the button; now and then an interruption is queued so that it arrives while the
    // work the click starts (a replacement of every match, say) runs.
    void clickDuringWork(QAbstractButton &button);

    std::vector<Save> takeSaves() { return std::exchange(m_saves, {}); }
    // What went wrong with a dialog, such as a file dialog that starts outside the sandbox.
    QStringList takeProblems() { return std::exchange(m_problems, {}); }
    // What the answerer did since the last call, for the log of a failing run.
    QStringList takeLog() { return std::exchange(m_log, {}); }

    // One random answer to a dialog, modal or not: a field typed into, an item picked, a box
    // ticked, a button clicked, or the dialog closed.
    void answerDialog(QDialog &dialog);

private:
    void onTick();
    void answer(QWidget *widget);
    void answerFileDialog(QFileDialog &dialog);
    void answerMessageBox(QMessageBox &box);
    void answerMenu(QMenu &menu);
    void closeDialog(QDialog &dialog);
    QString chooseFile(bool saving);
    void maybeInterrupt();

    Dice &m_dice;
    QString m_sandbox;
    QString m_documents;
    std::function<QByteArray()> m_documentBytes;
    std::function<Interruption()> m_interruption;
    QTimer m_tick;
    QHash<QWidget *, int> m_answers;
    std::vector<Save> m_saves;
    QStringList m_problems;
    QStringList m_log;
    int m_fileNumber = 0;
    bool m_answerQueued = false;
};
