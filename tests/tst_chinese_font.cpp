#include "DialogDriver.h"

#include "platform/ChineseFont.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;

// Runs with a font configuration that knows only Latin fonts, as on a machine where no
// Chinese font was installed.
class TestChineseFont : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesThePackageToInstall();
};

void TestChineseFont::namesThePackageToInstall()
{
    QVERIFY(!chineseFontInstalled());
    QWidget window;
    QString text;
    bool spoke = false;
    QCOMPARE(runAnswering([&] { spoke = warnWhenNoChineseFont(&window); },
                          {{"warning", noting(&text, press(QMessageBox::Ok))}}),
             QString());
    QVERIFY(spoke);
    QVERIFY(text.contains(QStringLiteral("fonts-wqy-microhei")));
    QVERIFY(text.contains(QStringLiteral("没有找到可以显示中文的字体")));
    QVERIFY(text.contains(QStringLiteral("No installed font can draw Chinese")));
}

int main(int argc, char *argv[])
{
    // Before the application asks fontconfig for the first time.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                              "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                              "<cachedir>%1</cachedir>\n</fontconfig>\n")
                   .arg(dir.path())
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));
    QApplication app(argc, argv);
    TestChineseFont test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chinese_font.moc"
