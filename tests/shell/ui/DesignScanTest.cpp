// A user lays out a form whose item line takes EAN-13 labels from the
// reader only (check digit MOD 10 with weights 3-1, characters 2..8 kept),
// then scans labels through the scan box and a USB scanner's burst.

#include "DesignerFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FieldPropertiesDialog.h"
#include "editors/ui/FormPage.h"
#include "shell/ui/FaceAccessible.h"
#include "shell/ui/ScanBox.h"
#include "simulator/ScanLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kestrin;
using kestrin::test::OnNextDialog;

namespace {

// Form 1: "Item:" (text, reader only) and "Qty:" (integer); each record is
// saved and form 1 follows itself.
void LayOutScanForm(EditSheet* sheet)
{
    ControlPanel& c = *sheet->formPage()->panel();
    c.combo(401)->setCurrentIndex(TypeText);
    c.edit(301)->setText(QStringLiteral("Item:"));
    c.edit(321)->setText(QStringLiteral("10"));
    c.combo(411)->setCurrentIndex(0);  // reader
    c.combo(402)->setCurrentIndex(TypeInteger);
    c.edit(302)->setText(QStringLiteral("Qty:"));
    c.edit(322)->setText(QStringLiteral("5"));
    c.combo(456)->setCurrentIndex(0);  // save
    c.combo(454)->setCurrentIndex(1);  // then form 1

    OnNextDialog<FieldPropertiesDialog>([](FieldPropertiesDialog* d) {
        d->check(106)->click();  // read partial barcode: 2..8
        d->edit(306)->setText(QStringLiteral("2"));
        d->edit(307)->setText(QStringLiteral("7"));
        d->check(108)->click();  // check digit verification
        d->combo(402)->setCurrentIndex(2);
        QCOMPARE(d->combo(402)->currentText(), QStringLiteral("MOD 10  Triple-Add-Triple (next high)"));
        d->okButton()->click();
    });
    c.button(201)->click();
    sheet->okButton()->click();
}

// A label through the scan box, confirmed with Enter.
void ScanThroughTheBox(test::Designer& d, const QString& label)
{
    d.window->OnCommand(3060);
    ScanBox* box = d.window->scanBox();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    box->barcodeEdit()->setText(label);
    QTest::keyClick(box->barcodeEdit(), Qt::Key_Return);
    QVERIFY(!box->isVisible());
}

}  // namespace

class DesignScanTest : public QObject {
    Q_OBJECT

private slots:
    void scanLabelsIntoAReaderOnlyLine();
    void theScanBoxOffersTheReadersSymbologies();

private:
    QTemporaryDir dir;
};

void DesignScanTest::scanLabelsIntoAReaderOnlyLine()
{
    QVERIFY(dir.isValid());
    test::Designer d(dir.path());
    QVERIFY(d.active);
    OnNextDialog<EditSheet>(LayOutScanForm);
    d.Key(Qt::Key_E, Qt::ControlModifier);
    const FormRecord& form = d.state.project.forms[0];
    QCOMPARE(form.inputSource[0], Byte{0});
    QCOMPARE(form.checkDigit[0], Byte{3});
    QCOMPARE(form.partialStart[0], Byte{2});
    QCOMPARE(form.partialLength[0], Byte{7});
    QCOMPARE(form.autoEnter[0], Byte{1});  // "Scan+ENTER", as a new line has it
    d.Type("1");
    QCOMPARE(d.State(), SimState::FormEntry);

    // A key on the reader-only line is refused; any key goes back.
    d.Type("5");
    QCOMPARE(d.State(), SimState::ErrorScreen);
    QCOMPARE(d.Line(5), std::string("Data type is wrong! "));
    d.Click(15);
    QCOMPARE(d.Line(0), std::string("Item:"));

    // A good EAN-13 label: characters 2..8 land on the line, Enter follows,
    // and the display's text says so.
    ScanThroughTheBox(d, QStringLiteral("4006381333931"));
    QCOMPARE(d.State(), SimState::FormEntry);
    QCOMPARE(d.Line(0), std::string("Item:0063813"));
    QCOMPARE(d.state.project.forms[0].activeLine, Byte{1});
    QVERIFY(DisplayText(d.Face()).contains(QStringLiteral("Item:0063813")));
    d.Type("42");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().RecordCounter(), 1);
    QCOMPARE(d.Line(0), std::string("Item:"));

    // A USB scanner in keyboard mode: its label and Enter as one burst. A
    // wrong check digit brings the error screen.
    d.Face().SetScanGap(30);
    d.Type("4006381333932");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.State(), SimState::ErrorScreen);
    QCOMPARE(d.Line(5), std::string("Data type is wrong! "));
    d.Key(Qt::Key_Escape);
    QTRY_COMPARE(d.State(), SimState::FormEntry);
    QCOMPARE(d.Line(0), std::string("Item:"));
    // The right label from the scanner, then the quantity typed by hand.
    d.Type("5901234123457");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Line(0), std::string("Item:9012341"));
    d.Face().SetScanGap(0);
    d.Type("7");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().RecordCounter(), 2);

    // The saved records hold the scanned data as typed data.
    const QByteArray records = test::ReadBytes(dir.filePath(QStringLiteral("simulator-records.TXT")));
    const QList<QByteArray> lines = records.split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith("0063813,42"), records.constData());
    QVERIFY2(lines[1].startsWith("9012341,7"), records.constData());
    QVERIFY(d.prompter.shown.empty());
}

void DesignScanTest::theScanBoxOffersTheReadersSymbologies()
{
    QVERIFY(dir.isValid());
    test::Designer d(dir.path());
    d.Key(Qt::Key_B, Qt::ControlModifier);
    ScanBox* box = d.window->scanBox();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QStringList offered;
    for (int i = 0; i < box->symbologyList()->count(); ++i)
        offered << box->symbologyList()->itemText(i);
    QStringList enabled{QStringLiteral("Not named")};
    for (int s = 0; s < kScanSymbologies; ++s)
        if (ReadsSymbology(d.state.project, s))
            enabled << QString::fromLatin1(SymbologyName(s));
    QCOMPARE(offered, enabled);
    QVERIFY(enabled.size() > 1);
    for (QWidget* control :
         std::initializer_list<QWidget*>{box->barcodeEdit(), box->symbologyList(), box->scanButton()})
        QVERIFY(!control->accessibleName().isEmpty());
    box->reject();
}

QTEST_MAIN(DesignScanTest)
#include "DesignScanTest.moc"
