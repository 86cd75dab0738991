/*
 * Checks chineseFontInstalled and warnWhenNoChineseFont under a font configuration that sees only
 * the Latin folder. main writes a fontconfig file naming just that folder and sets FONTCONFIG_FILE
 * to it before QApplication exists. Each data row registers its own font files as application
 * fonts, and cleanup removes them again so rows do not affect each other. The last row checks that
 * the removal takes effect.
 */
#include "DialogDriver.h"

#include "platform/ChineseFont.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;

namespace {
// The fonts scripts/setup.sh installs: DejaVu (Latin, Greek, Cyrillic, no Chinese) and
// WenQuanYi Micro Hei (Chinese).
const QString kLatinFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu");
const QString kLatinFont = kLatinFolder + QStringLiteral("/DejaVuSans.ttf");
const QString kChineseFont = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
} // namespace

// Runs with a font configuration that knows only the Latin fonts, as on a machine where no
// Chinese font was installed; each row adds the fonts of its set to the program's own.
class TestChineseFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void tellsWhetherChineseCanBeDrawn_data();
    void tellsWhetherChineseCanBeDrawn();

private:
    // Ids from addApplicationFont for the current row, removed and cleared in cleanup.
    QList<int> m_added;
};

void TestChineseFont::cleanup()
{
    for (const int id : std::as_const(m_added))
        QFontDatabase::removeApplicationFont(id);
    m_added.clear();
}

void TestChineseFont::tellsWhetherChineseCanBeDrawn_data()
{
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("the Latin fonts only") << QStringList() << false;
    QTest::newRow("one more Latin font") << QStringList{kLatinFont} << false;
    QTest::newRow("a Chinese font") << QStringList{kChineseFont} << true;
    QTest::newRow("a Chinese font among Latin ones")
        << QStringList{kLatinFont, kChineseFont} << true;
    // Same input as the first row, but run after a Chinese font was added and removed, so it fails
    // if the removal is not seen.
    QTest::newRow("a Chinese font removed again") << QStringList() << false;
}

void TestChineseFont::tellsWhetherChineseCanBeDrawn()
{
    QFETCH(QStringList, fonts);
    QFETCH(bool, chinese);
    for (const QString &font : std::as_const(fonts)) {
        const int id = QFontDatabase::addApplicationFont(font);
        // A negative id means the file could not be loaded; the path is reported with the failure.
        QVERIFY2(id >= 0, qPrintable(font));
        m_added.append(id);
    }
    QCOMPARE(chineseFontInstalled(), chinese);

    QWidget window;
    QString text;
    bool spoke = false;
    const auto warn = [&] { spoke = warnWhenNoChineseFont(&window); };
    // With a Chinese font, no window may appear: runAnswering expects none, and the function must
    // return false.
    if (chinese) {
        QCOMPARE(runAnswering(warn, {}), QString());
        QVERIFY(!spoke);
        return;
    }
    // noting stores the warning's text before OK is pressed. The text must name the package and
    // carry both expected sentences.
    QCOMPARE(runAnswering(warn, {{"warning", noting(&text, press(QMessageBox::Ok))}}), QString());
    QVERIFY(spoke);
    QVERIFY(text.contains(QStringLiteral("fonts-wqy-microhei")));
    QVERIFY(text.contains(QStringLiteral("没有找到可以显示中文的字体")));
    QVERIFY(text.contains(QStringLiteral("No installed font can draw Chinese")));
}

int main(int argc, char *argv[])
{
    // Before the application asks fontconfig for the first time.
    QTemporaryDir dir;
    // The cache directory is the temporary one too, so the test's font cache is written there.
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    // Ends the run with exit code 1, before any test runs, if the configuration cannot be written.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                              "<dir>%1</dir>\n<cachedir>%2</cachedir>\n</fontconfig>\n")
                   .arg(kLatinFolder, dir.path())
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    QApplication app(argc, argv);
    TestChineseFont test;
    // QTest::qExec is called directly instead of through QTEST_MAIN, so the environment is in
    // place before QApplication starts.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chinese_font.moc"
