#pragma once

#include "checking/PageCheck.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class SourceEditor;

// "网页检查": the problems of the last check, one row each in document order, over the main
// window and not modal. Activating a row (double-click, Enter) selects its place in the editor.
// Each row keeps its place while the text changes before it, until the next check or until
// another document is opened.
class PageCheckWindow : public QDialog
{
    Q_OBJECT

public:
    PageCheckWindow(SourceEditor &editor, QWidget *parent);

    void showProblems(const PageCheckResult &result);
    // The byte position in the editor that the row stands for now.
    qsizetype rowPosition(int row) const { return m_positions.at(row); }
    QListWidget *problemList() const { return m_list; }

private:
    void onTextModified(int position, int type, const char *text, int length, int, int, int, int,
                        int, int);
    void goToRow(QListWidgetItem *item);
    // Another document took the editor's place, or its whole text went: the rows point
    // nowhere, so the window goes until the next check.
    void forgetWhenReplaced();

    SourceEditor &m_editor;
    QLabel *m_summary;
    QListWidget *m_list;
    std::vector<qsizetype> m_positions;
    long m_document = 0; // the editor's document the rows belong to
};
