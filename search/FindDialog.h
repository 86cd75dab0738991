#pragma once

#include "search/TextSearch.h"

#include <QDialog>

#include <memory>

class FindJob;
class InputBlock;
class MatchCounter;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;
class ReplaceAllJob;
class SourceEditor;

// "查找" and "替换": a tool window over the editor that stays open while the user edits (the main
// window's keys, F3 and Shift+F3 among them, go on working from it). What
// happened is said in its own line ("共 N 处", not found, replaced), never in a message box.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(SourceEditor &editor, QWidget *parent);
    ~FindDialog() override;

    // Shows the window for finding only, or with the replace controls; the search field takes
    // the selected text when it is on one line.
    void showFind();
    void showReplace();

    // F3 and Shift+F3: the next match after the selection or the one before it, with the
    // window's other options. Without a search text the window opens instead.
    void findForward();
    void findBackward();

    SearchOptions options() const;
    QString status() const;

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showMode(bool replacing);
    void findInDirection(bool backwards);
    void onFindClicked();
    void onReplaceClicked();
    // Finds the next match; afterNoMatch tells that Replace found no match to replace first.
    void startFind(const SearchOptions &search, bool afterNoMatch);
    void onFound(TextSearch::Outcome outcome);
    void onReplaceAllClicked();
    void onReplaceAllFinished(const TextSearch::ReplacedAll &replaced);
    void onSearchChanged();
    void onCounted(int count);
    void onCountStopped(TextSearch::Problem problem);
    void report(TextSearch::Outcome outcome, bool backwards);
    void showStatus();
    // A progress window with Cancel, shown once Replace All lasts over half a second; until
    // the job ends, input reaches that window alone.
    void showReplaceProgress();
    void onReplaceProgressed(double done);
    // The selected match in screen coordinates (its first line when it spans several).
    QRect selectionOnScreen() const;
    // Moves the window off the selected match when it covers it.
    void keepMatchInSight();

    SourceEditor &m_editor;
    MatchCounter *m_counter;
    FindJob *m_find;
    ReplaceAllJob *m_replaceAll;
    QProgressDialog *m_progress = nullptr;
    std::unique_ptr<InputBlock> m_inputBlock;
    QLineEdit *m_findField;
    QLineEdit *m_replaceField;
    QLabel *m_replaceLabel;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regularExpression;
    QCheckBox *m_backwards;
    QCheckBox *m_wrapAround;
    QPushButton *m_findButton;
    QPushButton *m_replaceButton;
    QPushButton *m_replaceAllButton;
    QLabel *m_status;
    bool m_findBackwards = false;
    bool m_findAfterNoMatch = false;
    QString m_countText;
    QString m_outcomeText;
};
