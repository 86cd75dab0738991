/*
 * Checks that the skin library is written into a folder only when nothing of its name is there,
 * that it is loaded only when its bytes equal the embedded copy, and that every numbered skin
 * block parses, is legible and reaches the application palette, style sheet, dialogs and editor
 * margins. The helpers parse the expected skin straight from SkinSet, so each check compares what
 * ApplySkin or the loaded attach function did against the block itself. Application-wide skin
 * state carries over between tests, so several tests begin with unskin() or ApplySkin(5).
 * initTestCase must run first so that the first EditorWindow writes the library beside the
 * program.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "appearance/Skin.h"
#include "appearance/SkinLibrary.h"
#include "appearance/SkinSet.h"
#include "editor/SourceEditor.h"
#include "skinkit/SkinBlock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace DialogDriver;
using namespace TestSupport;

namespace {

// A fixed past modification time. A file stamped with it shows any later rewrite as a changed
// time, which secondDeployLeavesTheFile and foreignLibraryIsNotLoaded compare against.
const QDateTime kOldTime = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Parses skin n's block into a Skin that serves as the expected values. A block that fails to
// parse only logs a warning and returns a default Skin, so it is the comparisons against that Skin
// that fail, not this helper.
SkinKit::Skin parsedSkin(int n)
{
    const QByteArray block = SkinSet::block(n);
    SkinKit::Skin skin;
    const auto result = SkinKit::parseBlock(
        reinterpret_cast<const unsigned char *>(block.constData()), int(block.size()), &skin);
    if (result != SkinKit::Ok)
        qWarning("skin %d does not parse: %d", n, int(result));
    return skin;
}

// The roles compared by hasSkinPalette. Tooltip colours are checked only for legibility, in
// everyBlockParses.
constexpr QPalette::ColorRole kRoles[] = {
    QPalette::Window, QPalette::WindowText, QPalette::Base,      QPalette::Text,
    QPalette::Button, QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText};

// Whether the palette has skin n's colours in every role the block names.
bool hasSkinPalette(const QPalette &palette, int n)
{
    // Each call parses the block again, and only the Active group is compared, so inactive or
    // disabled colours may differ without failing.
    const QPalette expected = parsedSkin(n).palette;
    for (QPalette::ColorRole role : kRoles)
        if (palette.color(QPalette::Active, role) != expected.color(QPalette::Active, role))
            return false;
    return true;
}

bool applicationHasSkin(int n)
{
    // Both the global palette and the exact style sheet text must match, so a skin that set only
    // one of them counts as not applied.
    return hasSkinPalette(QApplication::palette(), n) &&
           qApp->styleSheet() == parsedSkin(n).styleSheet;
}

// Takes every skin off the application.
void unskin()
{
    // Clearing the style sheet and resetting the palette to the current style's standard one
    // leaves neither part of a skin, so applicationHasSkin afterwards proves a fresh apply.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QApplication::style()->standardPalette());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable path gives an empty array. That never equals the embedded library,
    // which is checked to hold more than 1000 bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the bytes and then stamps the file with kOldTime, so a test can tell afterwards whether
// anything rewrote it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    // setFileTime needs an open file, so the file is reopened read-write. The time is set after
    // the data is flushed, so the write cannot move the time forward again.
    file.close();
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(kOldTime, QFileDevice::FileModificationTime));
}

QDateTime modified(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

QStringList entries(const QString &folder)
{
    // Lists hidden and system entries too, but not . and .., so a leftover temporary file of any
    // kind shows up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A block of our format around `body`, with a correct checksum.
QByteArray blockWith(const QByteArray &body)
{
    // The checksum covers only the body and is written as eight lower-case hex digits,
    // zero-padded: a crc of 0x1a2b becomes crc32=00001a2b.
    const quint32 crc =
        SkinKit::crc32(reinterpret_cast<const unsigned char *>(body.constData()), body.size());
    // The magic is built with an explicit length of 5, so the version byte 0x01 belongs to it. The
    // header before the body is then 5 + 6 + 8 + 1 = 20 bytes.
    return QByteArray(".SHE\x01", 5) +
           "crc32=" + QByteArray::number(crc, 16).rightJustified(8, '0') + "\n" + body;
}

// Skin 5's text (everything after the checksum line).
QByteArray skin5Body()
{
    // Skips the 5 magic bytes and the 15-byte checksum line: 6 for crc32=, 8 hex digits and 1
    // newline.
    return SkinSet::block(5).mid(5 + 15);
}

// Contrast ratio of two colours from their relative luminance. Each channel is linearised from
// sRGB and weighted 0.2126, 0.7152 and 0.0722; the lighter luminance plus 0.05 is divided by the
// darker plus 0.05, giving 1 to 21. Black on white gives (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Counts the style and palette change events that reach the widget it filters. Returning false
// passes each event on unchanged, so counting does not alter what the widget does.
class StyleChangeCounter : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
            ++count;
        return false;
    }
};

} // namespace

// QtTest runs the private slots in declaration order. initTestCase's removal therefore precedes
// startUpDeploysBesideTheProgram, and the groups run deploy, apply, block parsing and then window
// checks.
class TestSkin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void firstDeployWritesHiddenLibrary();
    void secondDeployLeavesTheFile();
    void deletedLibraryIsWrittenAgain();
    void anythingOfThatNameIsLeftAlone();
    void unwritableFolderFails();

    void applyLoadsTheVerifiedLibrary();
    void foreignLibraryIsNotLoaded_data();
    void foreignLibraryIsNotLoaded();
    void unwritableFolderStillSkins();
    void numberOutsideTheSetChangesNothing();

    void everyBlockParses_data();
    void everyBlockParses();
    void skinsAreDistinct();
    void damagedBlocksChangeNothing_data();
    void damagedBlocksChangeNothing();
    void kitRefusesOtherThreads();

    void startUpDeploysBesideTheProgram();
    void windowAndLaterDialogsCarrySkin5();
    void editorMarginFollowsTheSkin();
    void repeatedApplyDoesNotRepolish();
};

void TestSkin::initTestCase()
{
    // The first window of this run must write the library beside the program itself.
    const QString path = skinLibraryPath(programFolder());
    // A library left beside the program by an earlier run is removed. If removal fails the run
    // stops here, so the start-up test cannot pass on a stale file.
    QVERIFY(!QFileInfo::exists(path) || QFile::remove(path));
}

void TestSkin::cleanup()
{
    // Every test must leave no visible top-level window behind; a window left open fails the test
    // that left it.
    QCOMPARE(visibleTopLevels().size(), 0);
}

// A fresh empty folder must get exactly the embedded library under the platform's name: hidden,
// with nothing else beside it, and loadable.
void TestSkin::firstDeployWritesHiddenLibrary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Written);

    const QString path = skinLibraryPath(dir.path());
#ifdef Q_OS_WIN
    // On Windows the name has no leading dot, so the isHidden check below relies on the file's
    // hidden attribute there.
    QCOMPARE(skinLibraryFileName(), QStringLiteral("SkinH_EL.dll"));
#elif defined(Q_OS_MACOS)
    QCOMPARE(skinLibraryFileName(), QStringLiteral(".SkinH_EL.dylib"));
#else
    QCOMPARE(skinLibraryFileName(), QStringLiteral(".SkinH_EL.so"));
#endif
    QVERIFY(QFileInfo(path).isHidden());
    QCOMPARE(entries(dir.path()), QStringList{skinLibraryFileName()}); // no temporary file left
    // The size check keeps an empty or stub embedded library from passing the byte comparison
    // below.
    QVERIFY(embeddedSkinLibrary().size() > 1000);
    QCOMPARE(readAll(path), embeddedSkinLibrary().toByteArray());
    QVERIFY(loadVerifiedSkinLibrary(path) != nullptr);
}

// Stamps the written file with kOldTime and adds owner-execute. A second deploy must then report
// Present and leave the time, the permissions and the bytes as they were.
void TestSkin::secondDeployLeavesTheFile()
{
    QTemporaryDir dir;
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Written);
    const QString path = skinLibraryPath(dir.path());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(kOldTime, QFileDevice::FileModificationTime));
    }
    // The user's changes to the file stay too.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
    const QFile::Permissions permissions = QFile::permissions(path);

    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Present);
    QCOMPARE(modified(path), kOldTime);
    QCOMPARE(QFile::permissions(path), permissions);
    QCOMPARE(readAll(path), embeddedSkinLibrary().toByteArray());
}

void TestSkin::deletedLibraryIsWrittenAgain()
{
    QTemporaryDir dir;
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Written);
    const QString path = skinLibraryPath(dir.path());
    QVERIFY(QFile::remove(path));
    // Present depends on a file being there now, not on an earlier Written into the same folder.
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Written);
    QCOMPARE(readAll(path), embeddedSkinLibrary().toByteArray());
}

// Anything already at the library's path counts as Present and is neither replaced nor written
// through, even when it cannot be loaded.
void TestSkin::anythingOfThatNameIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = skinLibraryPath(dir.path());

    // A folder of that name.
    QVERIFY(QDir(dir.path()).mkdir(skinLibraryFileName()));
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Present);
    QVERIFY(QFileInfo(path).isDir());
    // A directory is refused by the loader, so a Present deploy does not imply a loaded library.
    QVERIFY(loadVerifiedSkinLibrary(path) == nullptr);
    QVERIFY(QDir(dir.path()).rmdir(skinLibraryFileName()));

#ifndef Q_OS_WIN
    // A link to nowhere: writing through it would create a file elsewhere.
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    // QFile::link makes a symbolic link whose target does not exist. The target still being absent
    // afterwards proves the deploy did not write through the link.
    QVERIFY(QFile::link(target, path));
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Present);
    QVERIFY(!QFile::exists(target));
#endif
}

void TestSkin::unwritableFolderFails()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder"));
    // A folder that does not exist gives Failed, and the deploy creates neither the folder chain
    // nor the file.
    QCOMPARE(DeploySkinLibrary(missing), DeployResult::Failed);
    QVERIFY(!QFile::exists(skinLibraryPath(missing)));
}

void TestSkin::applyLoadsTheVerifiedLibrary()
{
    unskin();
    QTemporaryDir dir;
    // ApplySkin deploys into the given folder, loads the library and applies the skin, reporting
    // each step in SkinOutcome. result holds a SkinKit code as an int.
    const SkinOutcome outcome = ApplySkin(5, dir.path());
    QCOMPARE(outcome.deploy, DeployResult::Written);
    QVERIFY(outcome.libraryLoaded);
    QCOMPARE(outcome.result, int(SkinKit::Ok));
    QVERIFY(applicationHasSkin(5));

    // A second start finds the file, leaves it and loads it again.
    const SkinOutcome second = ApplySkin(5, dir.path());
    QCOMPARE(second.deploy, DeployResult::Present);
    QVERIFY(second.libraryLoaded);
    QCOMPARE(second.result, int(SkinKit::Ok));
}

// Four contents that are not the embedded library: text, empty, the same size with one byte
// changed, and one byte longer. Neither a size match nor a prefix match is enough to load.
void TestSkin::foreignLibraryIsNotLoaded_data()
{
    QTest::addColumn<QByteArray>("content");
    QByteArray sameSize = embeddedSkinLibrary().toByteArray();
    // XOR with 0x5a always changes the byte and keeps the size equal.
    sameSize[sameSize.size() / 2] = char(sameSize[sameSize.size() / 2] ^ 0x5a);
    QTest::newRow("text") << QByteArray("not a library\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte changed") << sameSize;
    QTest::newRow("one byte more") << embeddedSkinLibrary().toByteArray() + '\0';
}

void TestSkin::foreignLibraryIsNotLoaded()
{
    QFETCH(QByteArray, content);
    unskin();
    QTemporaryDir dir;
    const QString path = skinLibraryPath(dir.path());
    // writeFile stamps kOldTime, so the closing checks can see that ApplySkin neither rewrote nor
    // replaced the foreign file.
    writeFile(path, content);

    QVERIFY(loadVerifiedSkinLibrary(path) == nullptr);
    // Apply still succeeds. The deploy finds a file and reports Present, the load is refused, and
    // the skin is applied in-process.
    const SkinOutcome outcome = ApplySkin(5, dir.path());
    QCOMPARE(outcome.deploy, DeployResult::Present);
    QVERIFY(!outcome.libraryLoaded);
    QCOMPARE(outcome.result, int(SkinKit::Ok));
    QVERIFY(applicationHasSkin(5)); // skinned all the same, in-process

    QCOMPARE(readAll(path), content);
    QCOMPARE(modified(path), kOldTime);
    QCOMPARE(entries(dir.path()), QStringList{skinLibraryFileName()});
}

void TestSkin::unwritableFolderStillSkins()
{
    unskin();
    QTemporaryDir dir;
    const SkinOutcome outcome = ApplySkin(5, dir.filePath(QStringLiteral("missing")));
    QCOMPARE(outcome.deploy, DeployResult::Failed);
    QVERIFY(!outcome.libraryLoaded);
    QCOMPARE(outcome.result, int(SkinKit::Ok));
    QVERIFY(applicationHasSkin(5));
}

// Starting from skin 5, each number whose block is empty must give a negative result and leave
// skin 5 in place.
void TestSkin::numberOutsideTheSetChangesNothing()
{
    QTemporaryDir dir;
    ApplySkin(5, dir.path());
    for (int n : {0, 34, -1}) {
        QVERIFY(SkinSet::block(n).isEmpty());
        QVERIFY(ApplySkin(n, dir.path()).result < 0);
        QVERIFY(applicationHasSkin(5));
    }
}

void TestSkin::everyBlockParses_data()
{
    QTest::addColumn<int>("number");
    // One row per skin from 1 to kCount, named with two digits: skin 01, skin 02 and so on.
    for (int n = 1; n <= SkinSet::kCount; ++n)
        QTest::addRow("skin %02d", n) << n;
}

void TestSkin::everyBlockParses()
{
    QFETCH(int, number);
    const QByteArray block = SkinSet::block(number);
    // Each block must begin with the five-byte magic, version byte 1 included.
    QVERIFY(block.startsWith(".SHE\x01"));
    SkinKit::Skin skin;
    QCOMPARE(SkinKit::parseBlock(reinterpret_cast<const unsigned char *>(block.constData()),
                                 int(block.size()), &skin),
             SkinKit::Ok);
    QVERIFY(!skin.name.isEmpty());
    QVERIFY(skin.family == QLatin1String("light") || skin.family == QLatin1String("dark"));
    QVERIFY(skin.styleSheet.contains(QLatin1String("QMenu")));
    QVERIFY(skin.margin.isValid() && skin.marginText.isValid());

    // Legible: each text colour against the colour it is drawn on.
    const QPalette &p = skin.palette;
    // Text on window and base must reach 7:1. Buttons, selection, tooltips and the editor margin
    // need 4.5:1, and disabled text needs only 2.5:1 against the window.
    QVERIFY(contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)) >= 7.0);
    QVERIFY(contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >= 7.0);
    QVERIFY(contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)) >= 4.5);
    QVERIFY(contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)) >= 4.5);
    QVERIFY(contrast(p.color(QPalette::ToolTipText), p.color(QPalette::ToolTipBase)) >= 4.5);
    QVERIFY(contrast(skin.marginText, skin.margin) >= 4.5);
    QVERIFY(contrast(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Window)) >=
            2.5);
    // The family must agree with the window colour: dark exactly when its lightness is below 128
    // out of 255.
    QCOMPARE(skin.family == QLatin1String("dark"), p.color(QPalette::Window).lightness() < 128);
}

void TestSkin::skinsAreDistinct()
{
    // Names, and the pair of window and highlight colours, must each differ across all skins. Any
    // duplicate shrinks a set below kCount.
    QSet<QString> names;
    QSet<QString> looks;
    int dark = 0;
    for (int n = 1; n <= SkinSet::kCount; ++n) {
        const SkinKit::Skin skin = parsedSkin(n);
        names << skin.name;
        looks << skin.palette.color(QPalette::Window).name() +
                     skin.palette.color(QPalette::Highlight).name();
        // The comparison adds as 0 or 1, so this counts the dark skins.
        dark += skin.family == QLatin1String("dark");
    }
    QCOMPARE(names.size(), SkinSet::kCount);
    QCOMPARE(looks.size(), SkinSet::kCount);
    QVERIFY(dark >= 8 && dark <= 25); // both families
}

void TestSkin::damagedBlocksChangeNothing_data()
{
    // Each row pairs a broken block with the SkinKit code it must produce, starting from skin 5.
    // The later rows carry a valid checksum over bad text, so their failure must come from
    // parsing, not from the checksum.
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("expected");

    const QByteArray good = SkinSet::block(5);
    // Flips the lowest bit of the byte at the given offset, keeping the length and every other
    // byte.
    auto flipped = [&](qsizetype at) {
        QByteArray b = good;
        b[at] = char(b[at] ^ 0x01);
        return b;
    };
    QByteArray body = skin5Body();

    // QByteArray() is null, so the test passes a null pointer for this row.
    QTest::newRow("empty") << QByteArray() << int(SkinKit::NoData);
    QTest::newRow("magic only") << QByteArray(".SHE\x01") << int(SkinKit::NoData);
    // Replaces the first four magic bytes and keeps the version byte and everything after it.
    QTest::newRow("not a skin") << QByteArray("PK\x03\x04").append(good.mid(4))
                                << int(SkinKit::NotASkin);
    QTest::newRow("SkinSharp-like")
        << QByteArray(".SHF").append(good.mid(4)) << int(SkinKit::NotASkin);
    // Byte 4 is the version. Both 2 and 0 must be refused as unsupported rather than as damaged.
    QTest::newRow("version 2") << QByteArray(good).replace(4, 1, "\x02")
                               << int(SkinKit::UnsupportedVersion);
    QTest::newRow("version 0") << QByteArray(good).replace(4, 1, QByteArray(1, '\0'))
                               << int(SkinKit::UnsupportedVersion);
    // Offset 40 lies 20 bytes into the body, inside the header lines that the checksum covers.
    QTest::newRow("byte in the header") << flipped(40) << int(SkinKit::Damaged);
    QTest::newRow("byte in the sheet") << flipped(good.size() - 100) << int(SkinKit::Damaged);
    QTest::newRow("last byte cut") << good.left(good.size() - 1) << int(SkinKit::Damaged);
    QTest::newRow("half") << good.left(good.size() / 2) << int(SkinKit::Damaged);
    QTest::newRow("byte added") << good + ' ' << int(SkinKit::Damaged);
    // Offset 11 comes just after .SHE, the version byte and crc32=, so the first four checksum
    // digits become non-hex.
    QTest::newRow("checksum garbled")
        << QByteArray(good).replace(11, 4, "zzzz") << int(SkinKit::Damaged);
    QTest::newRow("checksum line missing")
        << QByteArray(".SHE\x01") + body << int(SkinKit::Damaged);

    // Well-formed checksums over bad content.
    QTest::newRow("invalid UTF-8")
        << blockWith(QByteArray(body).insert(20, "\xff\xfe")) << int(SkinKit::Damaged);
    // Every blank line is removed, so no separator is left between the header lines and the style
    // sheet.
    QTest::newRow("no empty line")
        << blockWith(QByteArray(body).replace("\n\n", "\n")) << int(SkinKit::Damaged);
    QTest::newRow("line without =")
        << blockWith("name=x\nwindow\n\nQWidget {}") << int(SkinKit::Damaged);
    QByteArray noHighlight = body;
    noHighlight.replace(QByteArray("highlight="), QByteArray("hilite="));
    QTest::newRow("missing key") << blockWith(noHighlight) << int(SkinKit::BadHeader);
    QByteArray namedColour = body;
    // indexOf finds the newline before window=. Adding 8 (the newline plus the 7 characters of
    // window=) lands on the value, and its 7 characters #rrggbb are replaced by a colour name.
    const qsizetype at = namedColour.indexOf("\nwindow=") + 8;
    namedColour.replace(at, 7, "skyblue");
    QTest::newRow("colour not #rrggbb") << blockWith(namedColour) << int(SkinKit::BadHeader);
    QByteArray noName = body;
    noName.replace(QByteArray("name="), QByteArray("title="));
    QTest::newRow("no name") << blockWith(noName) << int(SkinKit::BadHeader);
    // Padding with kMaxBlockSize spaces pushes the block over the limit even with a valid
    // checksum, and the expected code is NoData, not Damaged.
    QTest::newRow("too large") << blockWith(body + QByteArray(SkinKit::kMaxBlockSize, ' '))
                               << int(SkinKit::NoData);
}

// For skins 5 and 22 in turn, the good block is applied through attach. The broken block is then
// fed to both attach and SkinKit::applyBlock, and each must return the expected code and leave the
// good skin in place.
void TestSkin::damagedBlocksChangeNothing()
{
    QFETCH(QByteArray, block);
    QFETCH(int, expected);

    QTemporaryDir dir;
    QCOMPARE(DeploySkinLibrary(dir.path()), DeployResult::Written);
    // The library is written fresh and verified here, so attach comes from the embedded bytes.
    const SkinAttachFunction attach = loadVerifiedSkinLibrary(skinLibraryPath(dir.path()));
    QVERIFY(attach);
    // Only the empty row holds a null array, so it reaches both entry points as a null pointer
    // with size 0.
    const auto *data =
        reinterpret_cast<const unsigned char *>(block.isNull() ? nullptr : block.constData());

    for (int n : {5, 22}) {
        const QByteArray good = SkinSet::block(n);
        QCOMPARE(attach(reinterpret_cast<const unsigned char *>(good.constData()), int(good.size()),
                        "", 0, 0, 0),
                 int(SkinKit::Ok));
        QVERIFY(applicationHasSkin(n));
        QCOMPARE(attach(data, int(block.size()), "", 0, 0, 0), expected);
        QVERIFY(applicationHasSkin(n));
        QCOMPARE(int(SkinKit::applyBlock(data, int(block.size()))), expected);
        QVERIFY(applicationHasSkin(n));
    }
    // A null pointer with a positive size, and a negative size, each give NoData and leave skin 22
    // from the loop in place.
    QCOMPARE(attach(nullptr, 100, "", 0, 0, 0), int(SkinKit::NoData));
    QCOMPARE(attach(data, -1, nullptr, 0, 0, 0), int(SkinKit::NoData));
    QVERIFY(applicationHasSkin(22));
}

void TestSkin::kitRefusesOtherThreads()
{
    // The kit checks its thread: a call from another thread changes nothing.
    const QByteArray block = SkinSet::block(7);
    int result = 0;
    // The thread is created before ApplySkin(5) but started after it, so skin 5 is already applied
    // when the other thread tries skin 7.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        result = SkinKit::applyBlock(reinterpret_cast<const unsigned char *>(block.constData()),
                                     int(block.size()));
    }));
    ApplySkin(5);
    thread->start();
    // Waits at most five seconds. result is written only by the thread, and wait() returning
    // orders that write before the read below.
    QVERIFY(thread->wait(5000));
    QCOMPARE(result, int(SkinKit::WrongThread));
    QVERIFY(applicationHasSkin(5));
}

void TestSkin::startUpDeploysBesideTheProgram()
{
    // The creation handler of every EditorWindow calls ApplySkin(5); initTestCase removed
    // the library, so this run wrote it.
    unskin();
    EditorWindow window;
    QVERIFY(applicationHasSkin(5));
    const QString path = skinLibraryPath(programFolder());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(readAll(path), embeddedSkinLibrary().toByteArray());
}

// Skin 5 must reach the main window, a dialog with its own button created later, and a modal
// message box run by exec().
void TestSkin::windowAndLaterDialogsCarrySkin5()
{
    unskin();
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(hasSkinPalette(window.palette(), 5));

    // A plain dialog opened later.
    {
        QDialog dialog;
        auto *button = new QPushButton(QStringLiteral("确定"), &dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(hasSkinPalette(dialog.palette(), 5));
        QCOMPARE(button->palette().color(QPalette::ButtonText),
                 parsedSkin(5).palette.color(QPalette::ButtonText));
        // The button's style is the style-sheet style, which shows that the application style
        // sheet reaches widgets made after the skin.
        QVERIFY(button->style()->inherits("QStyleSheetStyle"));
    }

    // The save question, a modal message box run with exec().
    bool checked = false;
    // The answer checks the palette from inside the modal loop, then presses Cancel so the box
    // closes and the call returns.
    const Answer inspect = [&](QWidget *modal) {
        checked = hasSkinPalette(modal->palette(), 5);
        press(QMessageBox::Cancel)(modal);
    };
    QCOMPARE(runAnswering(
                 [] {
                     QMessageBox::question(nullptr, QStringLiteral("Tivelle网页编辑器 1.0"),
                                           QStringLiteral("文件已经被修改，是否保存？"),
                                           QMessageBox::Yes | QMessageBox::No |
                                               QMessageBox::Cancel);
                 },
                 {{"question", inspect}}),
             QString());
    // checked stays false unless the answer ran, so this also proves that the box appeared.
    QVERIFY(checked);
    window.editor()->setModified(false);
    window.hide();
}

// Reads the line-number margin colours back from the editor. One editor is made before a skin
// change and one after, so both existing and new editors are checked.
void TestSkin::editorMarginFollowsTheSkin()
{
    auto marginBack = [](SourceEditor &editor) {
        // The reply is 0xBBGGRR, which fromRgb reads as 0xRRGGBB, so red and blue arrive swapped
        // until bgr swaps them back. Pure red, 0x0000FF, comes out of fromRgb as blue and out of
        // bgr as red.
        return QColor::fromRgb(QRgb(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK,
                                                         QsciScintillaBase::STYLE_LINENUMBER)));
    };
    auto marginFore = [](SourceEditor &editor) {
        return QColor::fromRgb(QRgb(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                                         QsciScintillaBase::STYLE_LINENUMBER)));
    };
    // Scintilla keeps colours as BGR.
    auto bgr = [](const QColor &c) { return QColor(c.blue(), c.green(), c.red()); };

    ApplySkin(5);
    SourceEditor before; // made before the next skin
    before.show();
    QVERIFY(QTest::qWaitForWindowExposed(&before));
    QCOMPARE(bgr(marginBack(before)), parsedSkin(5).margin);
    QCOMPARE(bgr(marginFore(before)), parsedSkin(5).marginText);

    QTemporaryDir dir;
    // Skin 22 is applied with a folder so that its result code can be checked. The editor made
    // earlier must take on the new margin.
    QCOMPARE(ApplySkin(22, dir.path()).result, int(SkinKit::Ok));
    QCOMPARE(bgr(marginBack(before)), parsedSkin(22).margin);
    SourceEditor after; // made after it
    after.show();
    QVERIFY(QTest::qWaitForWindowExposed(&after));
    QCOMPARE(bgr(marginBack(after)), parsedSkin(22).margin);
    QCOMPARE(bgr(marginFore(after)), parsedSkin(22).marginText);
    ApplySkin(5);
}

// Applying the skin that is already in place must post no style or palette change to an existing
// widget.
void TestSkin::repeatedApplyDoesNotRepolish()
{
    ApplySkin(5);
    QWidget probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    StyleChangeCounter counter;
    // The filter goes on only after the first apply and the exposure, so only events caused by the
    // repeats are counted.
    probe.installEventFilter(&counter);
    ApplySkin(5);
    EditorWindow window; // calls ApplySkin(5) once more
    // Delivers any posted change events before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 0);
    probe.removeEventFilter(&counter);
}

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
