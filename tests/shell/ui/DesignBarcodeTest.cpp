// A user sets up the barcode reader in the designer: Code 128 off,
// Interleave 25 to the fixed lengths 10 and 14, the code IDs of Set 2; saves,
// and compares the file with the one saved before and with the image that a
// download would send.

#include "DesignerFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/BarcodePage.h"
#include "editors/ui/CodeIdDialog.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/SymbologyDialog.h"
#include "tests/support/ModalDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace kestrin;
using kestrin::test::OnNextDialog;

namespace {

constexpr int kBarcodeTab = 3;
constexpr int kBarcode = 12;    // file offset of the reader's 23 bytes
constexpr int kSystem = 18574;  // file offset of SystemSettings

QString Tool(const QStringList& args)
{
    QProcess tool;
    tool.start(QStringLiteral(KESTRIN_TOOL), args);
    tool.waitForFinished(30000);
    return QString::fromLatin1(tool.readAllStandardOutput() + tool.readAllStandardError());
}

// A click on a check box's mark (a wide box takes clicks on its mark and
// label only).
void ClickMark(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void Retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void SetUpTheReader(EditSheet* sheet)
{
    sheet->tabs()->setCurrentIndex(kBarcodeTab);
    auto* page = qobject_cast<BarcodePage*>(sheet->page(kBarcodeTab));
    ClickMark(page->check(109));  // Code 128
    QVERIFY(!page->check(109)->isChecked());

    bool lengthsSet = false;
    OnNextDialog<SymbologyDialog>([&lengthsSet](SymbologyDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Interleave 25 Parameters"));
        QTest::mouseClick(d->radio(154), Qt::LeftButton);  // "Fixed Length"
        // The second length may not be above the first: OK would bring it
        // down to it.
        Retype(d->edit(301), QStringLiteral("14"));
        Retype(d->edit(302), QStringLiteral("10"));
        lengthsSet = d->panel()->Text(501) == QStringLiteral("Fixed Length 1:");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->button(205), Qt::LeftButton);
    QVERIFY(lengthsSet);

    bool idsSet = false;
    OnNextDialog<CodeIdDialog>([&idsSet](CodeIdDialog* d) {
        ClickMark(d->check(101));                           // "Enable code ID"
        QTest::mouseClick(d->button(202), Qt::LeftButton);  // "Set 2"
        idsSet = d->edit(301)->text() == QStringLiteral(" C");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(page->button(218), Qt::LeftButton);
    QVERIFY(idsSet);
    QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
}

}  // namespace

class DesignBarcodeTest : public QObject {
    Q_OBJECT
private slots:
    void setUpTheReaderSaveAndCompare();

private:
    QTemporaryDir dir;
};

void DesignBarcodeTest::setUpTheReaderSaveAndCompare()
{
    QVERIFY(dir.isValid());
    test::Designer d(dir.path());
    QVERIFY(d.active);
    const QString path = dir.filePath(QStringLiteral("reader.KPR"));
    d.prompter.files = {test::Local(path)};
    d.Key(Qt::Key_S, Qt::ControlModifier);
    const QByteArray before = test::ReadBytes(path);
    QCOMPARE(before.size(), 18942);

    bool ran = false;
    OnNextDialog<EditSheet>([&ran](EditSheet* sheet) {
        SetUpTheReader(sheet);
        ran = true;
    });
    d.Key(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(ran);
    QVERIFY(d.state.projectDirty);
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    d.Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!d.state.projectDirty);
    const QByteArray after = test::ReadBytes(path);

    // The file differs only where those choices put their bits and bytes.
    QByteArray expected = before;
    expected[kBarcode + 1] = char(before[kBarcode + 1] & 0x7F);  // Code 128 off
    expected[kBarcode + 14] = char(14);                          // fixed length mode, 14
    expected[kBarcode + 15] = char(10);
    // The page's OK stores the EAN128 state it shows: a new project's 0,
    // shown as read, becomes 1.
    expected[kBarcode + 22] = char((before[kBarcode + 22] & 0x3F) | 0x40);
    expected[kSystem + 84] = char(1);  // "Enable code ID"
    const char set2[] = "CCCHIGNLKEBAAVW";
    for (int k = 0; k < 15; ++k) {
        expected[kSystem + 85 + 2 * k] = set2[k];
        expected[kSystem + 86 + 2 * k] = char(0);
    }
    for (int i = 0; i < after.size(); ++i)
        QVERIFY2(after[i] == expected[i], qPrintable(QStringLiteral("byte %1: 0x%2 before, 0x%3 now")
                                                         .arg(i)
                                                         .arg(quint8(before[i]), 2, 16, QLatin1Char('0'))
                                                         .arg(quint8(after[i]), 2, 16, QLatin1Char('0'))));
    QCOMPARE(after.size(), expected.size());

    const QString info = Tool({QStringLiteral("info"), path});
    for (const char* line : {"  Interleave 25: Start/Stop Selection: Interleave 25, Verify Checksum off, "
                             "Transmit Checksum on, fixed lengths 14 and 10\n",
                             "Matrix 25, Code 128, UPCE Addon 2",
                             "code IDs: on; Code 39 C, Italian Pharmacode C, French Pharmacode C, Industrial 25 H, "
                             "Interleave 25 I, Matrix 25 G, Codabar N, Code 93 L, Code 128 K, UPCE E, EAN8 B, "
                             "EAN13 A, UPCA A, MSI V, Plessey W\n"})
        QVERIFY2(info.contains(QLatin1String(line)), qPrintable(info));

    // The image a download sends carries the same 23 bytes.
    const QString image = dir.filePath(QStringLiteral("reader.img"));
    Tool({QStringLiteral("image"), path, image});
    const QByteArray sent = test::ReadBytes(image);
    QCOMPARE(sent.size(), 20000);
    QCOMPARE(sent.left(23), after.mid(kBarcode, 23));
}

QTEST_MAIN(DesignBarcodeTest)
#include "DesignBarcodeTest.moc"
