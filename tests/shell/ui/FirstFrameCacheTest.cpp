#include "GuiFixture.h"

#include "base/ScriptedPrompter.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/FirstFrameCache.h"
#include "shell/ui/MainWindow.h"
#include "simulator/FaceLayout.h"
#include "simulator/Simulator.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace kestrin;

namespace {

// What the window shows, over white (a grab keeps whatever lay under the
// rounded body's edges).
QImage Shown(MainWindow& window)
{
    QImage shown(window.face()->size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    window.face()->render(&shown);
    return shown;
}

// A point of the body outside the display and the keys.
const QPoint kBodyPoint(100, 8);

}  // namespace

class FirstFrameCacheTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("cache/first-frame.cache"));
        FaceWindow::SetFirstFrameCachePath(path);
    }
    void cleanup() { FaceWindow::SetFirstFrameCachePath(QString()); }

    void damagedOrForeignFilesAreNotUsed_data();
    void damagedOrForeignFilesAreNotUsed();
    void keptFrameIsShownFirstAndMendedAfter();
    void noFontBeforeTheFirstFrame_data();
    void noFontBeforeTheFirstFrame();

private:
    std::unique_ptr<MainWindow> Start()
    {
        auto window = std::make_unique<MainWindow>(state, test::Local(dir.path()), &prompter);
        window->face()->StopTicks();
        return window;
    }

    QTemporaryDir dir;
    QString path;
    AppState state;
    ScriptedPrompter prompter;
};

void FirstFrameCacheTest::damagedOrForeignFilesAreNotUsed_data()
{
    QTest::addColumn<int>("cut");          // bytes cut off the end; -1: none
    QTest::addColumn<QByteArray>("tail");  // bytes added at the end
    QTest::addColumn<int>("flipAt");       // a byte changed; -1: none
    QTest::addColumn<QString>("key");
    const QString key = FirstFrameCache::KeyFor(1.0);
    QTest::newRow("whole") << -1 << QByteArray() << -1 << key;
    QTest::newRow("another version or ratio") << -1 << QByteArray() << -1 << FirstFrameCache::KeyFor(2.0);
    QTest::newRow("cut in the last glyph") << 5 << QByteArray() << -1 << key;
    QTest::newRow("cut in the face") << 200000 << QByteArray() << -1 << key;
    QTest::newRow("cut in the header") << -2 << QByteArray() << -1 << key;
    QTest::newRow("bytes after the end") << -1 << QByteArray("xx") << -1 << key;
    QTest::newRow("magic changed") << -1 << QByteArray() << 0 << key;
    // The face's width, right after the key: 0x80 in its top byte.
    QTest::newRow("face of an absurd size") << -1 << QByteArray() << -3 << key;
}

void FirstFrameCacheTest::damagedOrForeignFilesAreNotUsed()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, tail);
    QFETCH(int, flipAt);
    QFETCH(QString, key);

    FirstFrameCache written;
    written.face = QImage(200, 459, QImage::Format_ARGB32_Premultiplied);
    written.face.fill(qRgb(10, 20, 30));
    QImage glyph(11, 18, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    glyph.setPixel(3, 4, qRgba(1, 2, 3, 255));
    written.glyphs[{u'A', qRgb(1, 2, 3)}] = glyph;
    written.glyphs[{u'\u00e9', qRgb(4, 5, 6)}] = glyph;
    QVERIFY(written.Save(path, key));

    QByteArray bytes = test::ReadBytes(path);
    // The face's width follows the magic line and the key (its length, then
    // UTF-16).
    const qsizetype faceAt = bytes.indexOf('\n') + 1 + 4 + key.size() * 2;
    if (cut == -2)
        bytes.truncate(faceAt - 3);
    else if (cut > 0)
        bytes.chop(cut);
    bytes += tail;
    if (flipAt == -3)
        bytes[faceAt] = char(0x80);
    else if (flipAt >= 0)
        bytes[flipAt] = char(bytes[flipAt] ^ 0x20);
    test::WriteBytes(path, bytes);

    FirstFrameCache read;
    const bool whole = QByteArray(QTest::currentDataTag()) == "whole";
    QCOMPARE(read.Load(path, FirstFrameCache::KeyFor(1.0)), whole);
    if (!whole) {
        QVERIFY(read.face.isNull());
        QVERIFY(read.glyphs.empty());
        return;
    }
    QCOMPARE(read.face, written.face);
    QCOMPARE(read.glyphs.size(), std::size_t(2));
    QCOMPARE(read.glyphs.at({u'\u00e9', qRgb(4, 5, 6)}), glyph);
}

void FirstFrameCacheTest::keptFrameIsShownFirstAndMendedAfter()
{
    // The first start draws with the fonts and keeps what it drew, without
    // waiting for the window to close (a session ended by a signal closes
    // none).
    QImage drawn;
    {
        auto window = Start();
        drawn = Shown(*window);
        window->face()->AfterFirstFrame();
        FirstFrameCache early;
        QVERIFY(early.Load(path, FirstFrameCache::KeyFor(1.0)));
    }
    FirstFrameCache kept;
    QVERIFY(kept.Load(path, FirstFrameCache::KeyFor(1.0)));
    QVERIFY(!kept.glyphs.empty());

    // The next one shows the same from what was kept.
    {
        auto window = Start();
        QCOMPARE(Shown(*window), drawn);
        window->face()->AfterFirstFrame();
        QCOMPARE(Shown(*window), drawn);
    }

    // Kept pictures that no longer match what the fonts draw (another font,
    // another program's face) show in the first frame, and are replaced
    // right after it, on the screen and in the file.
    const QRgb wrong = qRgb(255, 0, 0);
    kept.face.fill(wrong);
    for (auto& [key, glyph] : kept.glyphs)
        glyph.fill(wrong);
    QVERIFY(kept.Save(path, FirstFrameCache::KeyFor(1.0)));
    {
        auto window = Start();
        const QImage first = Shown(*window);
        QCOMPARE(first.pixel(kBodyPoint), wrong);
        window->face()->AfterFirstFrame();
        QCOMPARE(Shown(*window), drawn);
    }
    FirstFrameCache mended;
    QVERIFY(mended.Load(path, FirstFrameCache::KeyFor(1.0)));
    QVERIFY(mended.face.pixel(kBodyPoint) != wrong);
    for (const auto& [key, glyph] : mended.glyphs)
        QVERIFY(glyph.pixel(0, 0) != wrong);
}

void FirstFrameCacheTest::noFontBeforeTheFirstFrame_data()
{
    QTest::addColumn<bool>("keptBefore");
    QTest::newRow("first start: the pictures the build made") << false;
    QTest::newRow("kept from the last start") << true;
}

void FirstFrameCacheTest::noFontBeforeTheFirstFrame()
{
    QFETCH(bool, keptBefore);
    QVERIFY(QFile::exists(FirstFrameCache::BuiltPath(1.0)));
    if (keptBefore) {
        auto window = Start();
        window->simulator().Tick(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        Shown(*window);
        window->face()->AfterFirstFrame();
        // Every character the start can show, not only those drawn: each
        // digit and month letter of the clock, and the main menu under the
        // bar and off it.
        FirstFrameCache kept;
        QVERIFY(kept.Load(path, FirstFrameCache::KeyFor(1.0)));
        std::map<char16_t, int> inks;
        for (const auto& [key, glyph] : kept.glyphs)
            ++inks[key.first];
        for (char16_t c : u"0123456789:,JFMASONDUEBRPYLGCTV")
            QVERIFY2(c == 0 || inks.count(c) == 1, qPrintable(QString(QChar(c))));
        for (char16_t c : u"1.Collect2Upload3Utilities")
            QVERIFY2(c == 0 || inks[c] == 2, qPrintable(QString(QChar(c))));
    }

    // A clock with digits and a month no start drew before, and the bar on
    // another line: all of it shows without the font.
    auto window = Start();
    window->simulator().SetRecordCounter(9876);
    window->simulator().Tick(QDateTime(QDate(2027, 12, 31), QTime(23, 59)));
    window->face()->PressKey(simkey::kDown);
    window->face()->ReleaseKey();
    const QImage first = Shown(*window);
    QCOMPARE(window->face()->Glyphs().Rendered(), 0);
    // The same pixels as the fonts draw (a second after the frame they are
    // checked with the fonts, and kept).
    window->face()->AfterFirstFrame();
    QCOMPARE(Shown(*window), first);
    FirstFrameCache kept;
    QVERIFY(kept.Load(path, FirstFrameCache::KeyFor(1.0)));
}

QTEST_MAIN(FirstFrameCacheTest)
#include "FirstFrameCacheTest.moc"
