// 在文件夹中查找/替换: a fixture tree of pages in every encoding the editor reads, beside the
// things a folder search must leave out, searched, replaced and put back.

#include "DialogDriver.h"
#include "OrdinaryUser.h"
#include "TestSupport.h"
#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"
#include "sitesearch/FolderReplace.h"
#include "sitesearch/FolderSearch.h"
#include "sitesearch/FolderSearchWindow.h"
#include "sitesearch/SkipReasons.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>

using namespace Qt::StringLiterals;
using TestSupport::AsOrdinaryUser;

namespace {

// The fixture's pages, bytes written out: 中文 is D6 D0 CE C4 in GBK, E4 B8 AD E6 96 87 in
// UTF-8 and 2D 4E 87 65 in UTF-16LE; 你好 is C4 E3 BA C3 and 页 D2 B3 in GBK.
const std::map<QString, QByteArray> kPages = {
    // GBK, CR LF.
    {u"gbk.htm"_s, "<p>\xc4\xe3\xba\xc3</p>\r\n<p>\xd6\xd0\xce\xc4\xd2\xb3</p>\r\n"_ba},
    // UTF-8 with a mark, LF.
    {u"u8bom.html"_s, "\xef\xbb\xbf<b>\xe4\xb8\xad\xe6\x96\x87</b>\n"_ba},
    // UTF-8 without a mark, LF, the match after a tab and blanks.
    {u"u8.html"_s, "a\n\t  x\xe4\xb8\xad\xe6\x96\x87\n"_ba},
    // UTF-16LE with a mark.
    {u"u16.htm"_s, "\xff\xfe"
                   "a\x00\r\x00\n\x00\x2d\x4e\x87\x65"_ba},
    // UTF-16LE with a mark and Chinese alone: not a NUL byte in it.
    {u"u16cjk.htm"_s, "\xff\xfe\x2d\x4e\x87\x65"_ba},
    // GBK with CR LF, LF and CR mixed, no break at the end.
    {u"mixed.txt"_s, "a\r\nb\n\xd6\xd0\xce\xc4\rc\r\n\xd6\xd0\xce\xc4"_ba},
    // GBK with a stray byte on either side of the match.
    {u"stray.htm"_s, "x\x80\xd6\xd0\xce\xc4\xff\r\n"_ba},
    // GBK without a match.
    {u"plain.htm"_s, "<p>\xc4\xe3\xba\xc3</p>\r\n"_ba},
    // NUL bytes and no UTF-16 mark.
    {u"bin.htm"_s, "\xd6\xd0\xce\xc4\x00\x00\x01\x02"_ba},
    // Not named by the filter.
    {u"other.dat"_s, "\xd6\xd0\xce\xc4"_ba},
    {u"sub/deep.htm"_s, "\xe4\xb8\xad\xe6\x96\x87"_ba},
    {u".hidden/h.htm"_s, "\xe4\xb8\xad\xe6\x96\x87"_ba},
    // Readable by no one but root.
    {u"locked.htm"_s, "\xe4\xb8\xad\xe6\x96\x87"_ba},
};

// What a search of 中文 lists: the file rows, then each match row under its file.
const QStringList kFoundRows = {
    u"gbk.htm · GBK · 1 处"_s,           u"  第 2 行 第 3 列：<p>中文页</p>"_s,
    u"mixed.txt · GBK · 2 处"_s,         u"  第 3 行 第 0 列：中文"_s,
    u"  第 5 行 第 0 列：中文"_s,        u"stray.htm · GBK · 1 处"_s,
    u"  第 1 行 第 2 列：xx80中文xff"_s, u"sub/deep.htm · UTF-8 · 1 处"_s,
    u"  第 1 行 第 0 列：中文"_s,        u"u16.htm · UTF-16LE · 1 处"_s,
    u"  第 2 行 第 0 列：中文"_s,        u"u16cjk.htm · UTF-16LE · 1 处"_s,
    u"  第 1 行 第 0 列：中文"_s,        u"u8.html · UTF-8 · 1 处"_s,
    u"  第 2 行 第 4 列：x中文"_s,       u"u8bom.html · UTF-8 BOM · 1 处"_s,
    u"  第 1 行 第 3 列：<b>中文</b>"_s,
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

qint64 modifiedNs(const QString &path)
{
    struct stat info
    {
    };
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Puts the file's time an hour back, so a rewrite shows even on a coarse clock.
void ageFile(const QString &path)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

// The fixture tree in a fresh folder others may enter, with a pipe, a link that loops, a link
// that leads nowhere and a second link to a folder.
struct Fixture
{
    QTemporaryDir dir;
    QString root;

    Fixture() : root(dir.path() + u"/site"_s)
    {
        QDir().mkpath(root);
        for (const auto &[name, bytes] : kPages) {
            writeBytes(path(name), bytes);
            ageFile(path(name));
        }
        for (const QString &folder : {dir.path(), root, path(u"sub"_s), path(u".hidden"_s)})
            chmod(QFile::encodeName(folder).constData(), 0755);
        for (const auto &[name, bytes] : kPages)
            chmod(QFile::encodeName(path(name)).constData(), name == "locked.htm"_L1 ? 0 : 0644);
        mkfifo(QFile::encodeName(path(u"pipe.htm"_s)).constData(), 0644);
        QFile::link(root, path(u"loop"_s));
        QFile::link(path(u"sub"_s), path(u"zlink"_s));
        QFile::link(path(u"missing.htm"_s), path(u"gone.htm"_s));
    }
    QString path(const QString &name) const { return root + u'/' + name; }
    // Root reads the file no one may read: a test that runs as root goes without it.
    void dropLocked() const { QFile::remove(path(u"locked.htm"_s)); }
};

struct Collected
{
    std::vector<FileFound> files;
    std::map<QString, QString> leftOut;
    int searched = 0;
    FolderSearch::Outcome outcome;
    bool finished = false;
};

void collect(FolderSearch &search, Collected &into)
{
    QObject::connect(
        &search, &FolderSearch::batchReady, &search, [&into](const FolderSearchBatch &batch) {
            into.files.insert(into.files.end(), batch.files.begin(), batch.files.end());
            for (const LeftOutFile &file : batch.leftOut)
                into.leftOut[file.relative] = file.reason;
            into.searched += batch.searched;
        });
    QObject::connect(&search, &FolderSearch::finished, &search,
                     [&into](const FolderSearch::Outcome &outcome) {
                         into.outcome = outcome;
                         into.finished = true;
                     });
}

FolderSearchRequest requestFor(const QString &root, const QString &pattern, bool regular = false)
{
    FolderSearchRequest request;
    request.listing = {root, u"*.htm *.html *.txt"_s, true};
    request.options.text = pattern;
    request.options.regularExpression = regular;
    request.threads = 2;
    return request;
}

// The file rows and, indented, their match rows, files in the order of their names.
QStringList rowsOf(std::vector<FileFound> files)
{
    std::ranges::sort(files, {}, &FileFound::relative);
    QStringList rows;
    for (const FileFound &file : files) {
        rows
            << u"%1 · %2 · %3 处"_s.arg(file.relative, encodingName(file.encoding)).arg(file.count);
        for (const MatchRow &row : file.rows)
            rows << u"  第 %1 行 第 %2 列：%3"_s.arg(row.line).arg(row.column).arg(row.shown.text);
    }
    return rows;
}

QStringList treeRows(QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *file = tree->topLevelItem(i);
        rows << file->text(0);
        for (int j = 0; j < file->childCount(); ++j)
            rows << u"  "_s + file->child(j)->text(0);
    }
    return rows;
}

template <typename W = QWidget> W *child(QWidget *parent, const char *name)
{
    W *found = parent->findChild<W *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

} // namespace

class FolderSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void findsInEveryEncoding_data();
    void findsInEveryEncoding();
    void replacesOnlyTheMatchBytesAndUndoes();
    void listsAtMostTheRowLimit();
    void badInputIsSaid_data();
    void badInputIsSaid();
    void stopAndCloseEndTheSearch();
    void openDocumentIsReplacedInTheEditorOnly();
    void jumpGoesThroughTheSaveQuestion();
    void cleanup();
};

void FolderSearchTest::cleanup()
{
    WorkerGate::open();
    for (QWidget *window : TestSupport::visibleTopLevels())
        window->close();
}

void FolderSearchTest::findsInEveryEncoding_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regular");
    QTest::newRow("Chinese literal") << u"中文"_s << false;
    QTest::newRow("regular expression") << u"[中]文(?!\\d)"_s << true;
}

void FolderSearchTest::findsInEveryEncoding()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regular);
    Fixture fixture;
    Collected found;
    {
        // As an ordinary user, so the file only its owner may read is unreadable.
        AsOrdinaryUser nobody;
        FolderSearch search;
        collect(search, found);
        search.start(requestFor(fixture.root, pattern, regular));
        QTRY_VERIFY(found.finished);
    }
    QCOMPARE(rowsOf(found.files), kFoundRows);
    QVERIFY(!found.outcome.stopped);
    // plain.htm is searched too; the files left out are not.
    QCOMPARE(found.searched, 9);
    const auto reason = [](const char *utf8) { return QString::fromUtf8(utf8); };
    QCOMPARE(found.leftOut.at(u"bin.htm"_s), reason(SkipReasons::kBinary));
    QCOMPARE(found.leftOut.at(u"pipe.htm"_s), reason(SkipReasons::kNotRegular));
    QCOMPARE(found.leftOut.at(u"loop"_s), reason(SkipReasons::kLinkLoop));
    QCOMPARE(found.leftOut.at(u"zlink"_s), reason(SkipReasons::kLinkSeen));
    QCOMPARE(found.leftOut.at(u".hidden"_s), reason(SkipReasons::kHiddenFolder));
    QVERIFY(found.leftOut.at(u"gone.htm"_s).startsWith(u"链接指向的位置无法读取："_s));
    QVERIFY2(found.leftOut.at(u"locked.htm"_s).startsWith(u"无法读取："_s),
             qPrintable(found.leftOut.at(u"locked.htm"_s)));
    QCOMPARE(found.leftOut.size(), std::size_t(7));
}

void FolderSearchTest::replacesOnlyTheMatchBytesAndUndoes()
{
    Fixture fixture;
    fixture.dropLocked();
    Collected found;
    FolderSearch search;
    collect(search, found);
    search.start(requestFor(fixture.root, u"中文"_s));
    QTRY_VERIFY(found.finished);
    std::vector<ReplaceTarget> targets;
    for (const FileFound &file : found.files)
        targets.push_back({file.path, file.relative, file.stamp});
    const qint64 plainTime = modifiedNs(fixture.path(u"plain.htm"_s));
    // Another program changes a file after the search.
    const QByteArray changed = kPages.at(u"u8.html"_s) + "more\n";
    writeBytes(fixture.path(u"u8.html"_s), changed);

    SearchOptions options;
    options.text = u"中文"_s;
    // 替换: CC E6 BB BB in GBK, E6 9B BF E6 8D A2 in UTF-8, FF 66 62 63 in UTF-16LE.
    const ReplaceOutcome replaced = replaceInFiles(targets, options, u"替换"_s, {});
    const std::map<QString, QByteArray> expected = {
        {u"gbk.htm"_s, "<p>\xc4\xe3\xba\xc3</p>\r\n<p>\xcc\xe6\xbb\xbb\xd2\xb3</p>\r\n"_ba},
        {u"u8bom.html"_s, "\xef\xbb\xbf<b>\xe6\x9b\xbf\xe6\x8d\xa2</b>\n"_ba},
        {u"u8.html"_s, changed},
        {u"u16cjk.htm"_s, "\xff\xfe\xff\x66\x62\x63"_ba},
        {u"u16.htm"_s, "\xff\xfe"
                       "a\x00\r\x00\n\x00\xff\x66\x62\x63"_ba},
        {u"mixed.txt"_s, "a\r\nb\n\xcc\xe6\xbb\xbb\rc\r\n\xcc\xe6\xbb\xbb"_ba},
        {u"stray.htm"_s, "x\x80\xcc\xe6\xbb\xbb\xff\r\n"_ba},
        {u"plain.htm"_s, kPages.at(u"plain.htm"_s)},
        {u"sub/deep.htm"_s, "\xe6\x9b\xbf\xe6\x8d\xa2"_ba},
        {u"bin.htm"_s, kPages.at(u"bin.htm"_s)},
    };
    for (const auto &[name, bytes] : expected)
        QCOMPARE(bytesOf(fixture.path(name)).toHex(' '), bytes.toHex(' '));
    QCOMPARE(modifiedNs(fixture.path(u"plain.htm"_s)), plainTime);
    QCOMPARE(replaced.files, 7);
    QCOMPARE(replaced.matches, 8);
    QCOMPARE(replaced.leftOut.size(), std::size_t(1));
    QCOMPARE(replaced.leftOut[0].relative, u"u8.html"_s);
    QCOMPARE(replaced.leftOut[0].reason, QString::fromUtf8(SkipReasons::kChangedSinceSearch));

    // Another program changes a replaced file: the undo leaves that one alone.
    writeBytes(fixture.path(u"sub/deep.htm"_s), "mine"_ba);
    const UndoOutcome undone = undoReplacement(replaced.replaced);
    QCOMPARE(undone.restored, 6);
    QCOMPARE(undone.leftOut.size(), std::size_t(1));
    QCOMPARE(undone.leftOut[0].reason, QString::fromUtf8(SkipReasons::kChangedSinceReplace));
    for (const QString &name : {u"gbk.htm"_s, u"u8bom.html"_s, u"u16.htm"_s, u"u16cjk.htm"_s,
                                u"mixed.txt"_s, u"stray.htm"_s})
        QCOMPARE(bytesOf(fixture.path(name)).toHex(' '), kPages.at(name).toHex(' '));
    QCOMPARE(bytesOf(fixture.path(u"sub/deep.htm"_s)), "mine"_ba);
}

void FolderSearchTest::listsAtMostTheRowLimit()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.htm"_s), "x x x\r\nx x\r\n"_ba);
    writeBytes(dir.filePath(u"b.htm"_s), "x x x\r\n"_ba);
    Collected found;
    FolderSearch search;
    collect(search, found);
    FolderSearchRequest request = requestFor(dir.path(), u"x"_s);
    request.rowLimit = 4;
    search.start(request);
    QTRY_VERIFY(found.finished);
    QVERIFY(found.outcome.rowsCut);
    int rows = 0;
    int count = 0;
    for (const FileFound &file : found.files) {
        rows += int(file.rows.size());
        count += file.count;
    }
    QCOMPARE(rows, 4);
    QCOMPARE(count, 8);
}

void FolderSearchTest::badInputIsSaid_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regular");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("status");
    QTest::newRow("bad expression") << "" << u"中("_s << true << "" << u"正则表达式有误"_s;
    QTest::newRow("missing folder")
        << "/nonexistent/site" << u"x"_s << false << "" << u"无法读取文件夹“/nonexistent/site”："_s;
    QTest::newRow("no file fits") << "" << u"x"_s << false << u"*.nothing"_s
                                  << u"文件夹中没有符合“*.nothing”的文件"_s;
    QTest::newRow("endless backtracking") << "" << u"(a*)*b"_s << true << "" << u"跳过 1 个"_s;
}

void FolderSearchTest::badInputIsSaid()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(bool, regular);
    QFETCH(QString, filter);
    QFETCH(QString, status);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"a.htm"_s), QByteArray(20000, 'a') + "xb\r\n");
    EditorWindow window;
    FolderSearchWindow &search = window.folderSearch();
    search.showWindow();
    child<QLineEdit>(&search, "folderPath")->setText(folder.isEmpty() ? dir.path() : folder);
    child<QLineEdit>(&search, "findText")->setText(pattern);
    child<QCheckBox>(&search, "regularExpression")->setChecked(regular);
    if (!filter.isEmpty())
        child<QLineEdit>(&search, "fileFilter")->setText(filter);
    child<QPushButton>(&search, "findAll")->click();
    QTRY_VERIFY(!search.isSearching());
    QVERIFY2(search.status().contains(status), qPrintable(search.status()));
    // An empty pattern starts nothing and says nothing.
    child<QLineEdit>(&search, "findText")->clear();
    const QString before = search.status();
    child<QPushButton>(&search, "findAll")->click();
    QVERIFY(!search.isSearching());
    QCOMPARE(search.status(), before);
}

void FolderSearchTest::stopAndCloseEndTheSearch()
{
    Fixture fixture;
    fixture.dropLocked();
    EditorWindow window;
    FolderSearchWindow &search = window.folderSearch();
    for (const bool closing : {false, true}) {
        search.showWindow();
        child<QLineEdit>(&search, "folderPath")->setText(fixture.root);
        child<QLineEdit>(&search, "findText")->setText(u"中文"_s);
        WorkerGate::close();
        child<QPushButton>(&search, "findAll")->click();
        QVERIFY(search.isSearching());
        QVERIFY(child<QPushButton>(&search, "stop")->isEnabled());
        if (closing)
            search.close();
        else
            child<QPushButton>(&search, "stop")->click();
        // Ended at once, the workers still held at the gate.
        QVERIFY(!search.isSearching());
        QVERIFY2(search.status().endsWith(u"；已停止"_s), qPrintable(search.status()));
        WorkerGate::open();
    }
    // A search after a stop runs to its end.
    search.showWindow();
    child<QPushButton>(&search, "findAll")->click();
    QTRY_VERIFY(!search.isSearching());
    QCOMPARE(search.status(), u"在 8 个文件中找到 9 处（搜索了 9 个文件，跳过 6 个）"_s);
}

void FolderSearchTest::openDocumentIsReplacedInTheEditorOnly()
{
    Fixture fixture;
    fixture.dropLocked();
    EditorWindow window;
    window.show();
    window.documents().openFile(fixture.path(u"gbk.htm"_s));
    QTRY_COMPARE(window.documents().documentPath(), fixture.path(u"gbk.htm"_s));
    SourceEditor &editor = *window.editor();
    // An unsaved edit: a second match the disk does not have.
    editor.SendScintilla(SourceEditor::SCI_DOCUMENTEND);
    editor.InsertAtCaret(u"中文"_s);
    const QString edited = editor.text();

    FolderSearchWindow &search = window.folderSearch();
    search.showWindow();
    QCOMPARE(child<QLineEdit>(&search, "folderPath")->text(), fixture.root);
    child<QLineEdit>(&search, "findText")->setText(u"中文"_s);
    child<QLineEdit>(&search, "replaceText")->setText(u"替换"_s);
    child<QCheckBox>(&search, "subfolders")->setChecked(false);
    child<QPushButton>(&search, "findAll")->click();
    QTRY_VERIFY(!search.isSearching());
    auto *results = child<QTreeWidget>(&search, "results");
    QVERIFY(treeRows(results).contains(u"gbk.htm · GBK · 2 处"_s));
    QVERIFY(treeRows(results).contains(u"  第 3 行 第 0 列：中文"_s));
    // Only the open document stays checked.
    for (int i = 0; i < results->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = results->topLevelItem(i);
        if (row->childCount() > 0 && !row->text(0).startsWith(u"gbk.htm"_s) &&
            !row->text(0).startsWith(u"跳过"_s))
            row->setCheckState(0, Qt::Unchecked);
    }
    QString question;
    const QString faults = DialogDriver::runAnswering(
        [&] {
            child<QPushButton>(&search, "replaceAll")->click();
            QTRY_VERIFY(!search.isReplacing());
        },
        {{u"question"_s, DialogDriver::noting(&question, DialogDriver::press(QMessageBox::Yes))}});
    QCOMPARE(faults, QString());
    QCOMPARE(question, u"将在 1 个文件中替换 2 处。要继续吗？"_s);
    QCOMPARE(search.status(), u"已在 1 个文件中替换 2 处"_s);
    QCOMPARE(bytesOf(fixture.path(u"gbk.htm"_s)), kPages.at(u"gbk.htm"_s));
    QCOMPARE(bytesOf(fixture.path(u"mixed.txt"_s)), kPages.at(u"mixed.txt"_s));
    QString replacedText = edited;
    replacedText.replace(u"中文"_s, u"替换"_s);
    QCOMPARE(editor.text(), replacedText);
    // One undo step takes it back.
    editor.undo();
    QCOMPARE(editor.text(), edited);
}

void FolderSearchTest::jumpGoesThroughTheSaveQuestion()
{
    Fixture fixture;
    fixture.dropLocked();
    EditorWindow window;
    window.show();
    FolderSearchWindow &search = window.folderSearch();
    search.showWindow();
    child<QLineEdit>(&search, "folderPath")->setText(fixture.root);
    child<QLineEdit>(&search, "findText")->setText(u"中文"_s);
    child<QPushButton>(&search, "findAll")->click();
    QTRY_VERIFY(!search.isSearching());
    auto *results = child<QTreeWidget>(&search, "results");
    QTreeWidgetItem *mixed =
        results->findItems(u"mixed.txt · GBK · 2 处"_s, Qt::MatchExactly).value(0);
    QVERIFY(mixed);
    QTreeWidgetItem *second = mixed->child(1);
    const QString before = window.editor()->text();
    // The start-up page counts as a change: the save question comes first; Cancel keeps all.
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::No}) {
        bool asked = false;
        const QString faults = DialogDriver::runAnswering(
            [&] {
                results->setCurrentItem(second);
                QTest::keyClick(results, Qt::Key_Return);
                QTRY_VERIFY(asked);
            },
            {{u"question"_s, [&asked, answer](QWidget *modal) {
                  asked = true;
                  DialogDriver::press(answer)(modal);
              }}});
        QCOMPARE(faults, QString());
        if (answer == QMessageBox::Cancel) {
            QCOMPARE(window.editor()->text(), before);
            QCOMPARE(window.documents().documentPath(), QString());
        }
    }
    QTRY_COMPARE(window.documents().documentPath(), fixture.path(u"mixed.txt"_s));
    QCOMPARE(window.editor()->selectedText(), u"中文"_s);
    int line = 0;
    int index = 0;
    window.editor()->getCursorPosition(&line, &index);
    QCOMPARE(line + 1, 5);
}

QTEST_MAIN(FolderSearchTest)
#include "tst_folder_search.moc"
