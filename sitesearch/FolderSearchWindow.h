#pragma once

#include "sitesearch/FolderReplace.h"
#include "sitesearch/FolderSearch.h"

#include <QDialog>
#include <QTimer>

#include <deque>
#include <functional>
#include <thread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SourceEditor;

// "在文件夹中查找": finds and replaces across the files of a folder tree, each file in its own
// encoding, in a tool window that stays open while the user edits. Results come in while the
// search goes on; a replacement changes only the matches' bytes of the checked files, and the
// last one can be taken back until the program ends.
class FolderSearchWindow : public QDialog
{
    Q_OBJECT

public:
    // Opens a file through the window's Open flow (the save question first); calls opened once
    // the file is the open document, and nothing when the user cancelled or it failed.
    using Opener = std::function<void(const QString &path, std::function<void()> opened)>;

    FolderSearchWindow(SourceEditor &editor, std::function<QString()> documentPath, Opener opener,
                       QWidget *parent);
    ~FolderSearchWindow() override;

    // Shows the window; the search field takes the selected text when it is on one line.
    void showWindow();

    QString status() const;
    bool isSearching() const { return m_search->isRunning() || !m_unshown.empty(); }
    bool isReplacing() const { return m_replaceWorker.joinable(); }
    // Workers a search starts; tests choose how many.
    void setSearchThreads(int threads) { m_threads = threads; }
    // Rows listed at most; tests make it small.
    void setRowLimit(int rows) { m_rowLimit = rows; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    // What the window keeps of a file with matches, beside its row.
    struct FileEntry
    {
        QString path;
        QString relative;
        FileStamp stamp;
        bool openDocument = false;
        int count = 0;
    };

    SearchOptions options() const;
    void onBrowse();
    void onFindAll();
    void onBatch(const FolderSearchBatch &batch);
    void showPending();
    void onSearchFinished(const FolderSearch::Outcome &outcome);
    void onReplaceAll();
    void askAndReplace();
    void onReplaced(ReplaceOutcome outcome, int editorMatches);
    void onUndo();
    void onUndone(const UndoOutcome &outcome);
    void onStop();
    void onActivated(QTreeWidgetItem *item);
    void addFile(FileFound file);
    void addLeftOut(const std::vector<LeftOutFile> &files);
    // Says how a replacement or its undo ended, with the files it left alone listed.
    void reportFinished(QString said, const std::vector<LeftOutFile> &leftOut);
    void clearResults();
    void showSearchStatus(bool ended);
    void updateButtons();
    // Replaces every match in the editor's text as one undo step: the count replaced.
    int replaceInEditor(const SearchOptions &search, const QString &replacement);
    bool isOpenDocument(const QString &path) const;

    SourceEditor &m_editor;
    std::function<QString()> m_documentPath;
    Opener m_opener;
    FolderSearch *m_search;
    QLineEdit *m_folder;
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QLineEdit *m_filter;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QCheckBox *m_regularExpression;
    QCheckBox *m_subfolders;
    QPushButton *m_findAll;
    QPushButton *m_replaceAll;
    QPushButton *m_undo;
    QPushButton *m_stop;
    QTreeWidget *m_results;
    QTreeWidgetItem *m_leftOutRow = nullptr;
    QLabel *m_status;
    QTimer m_showTimer;

    std::vector<FileEntry> m_files;
    // Files found but not yet in the tree: a big batch goes in over several turns.
    std::deque<FileFound> m_unshown;
    SearchOptions m_searched;
    bool m_searchDone = false;
    bool m_replaceAfterSearch = false;
    FolderSearch::Outcome m_outcome;
    int m_foundFiles = 0;
    qint64 m_foundMatches = 0;
    int m_searchedFiles = 0;
    int m_leftOutCount = 0;
    int m_threads = 0;
    int m_rowLimit = 100000;

    std::jthread m_replaceWorker;
    std::vector<ReplacedFile> m_lastReplacement;
};
