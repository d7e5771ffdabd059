// The Barcode page of the Edit sheet and its parameter dialogs, driven by
// control number through the real widgets.

#include "EditSheetFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/BarcodePage.h"
#include "editors/ui/CharacterGridDialog.h"
#include "editors/ui/CharacterGridWidget.h"
#include "editors/ui/CodeIdDialog.h"
#include "editors/ui/SymbologyDialog.h"
#include "tests/support/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <array>
#include <cstring>
#include <memory>

using namespace kestrin;

namespace {

// Zero-based index into the sheet's tabs, used both to select the Barcode tab and to fetch its
// page.
constexpr int kBarcodeTab = 3;  // page 4
using Bytes = std::array<Byte, 23>;

// Each test builds its own Fixture, so project bytes and the dirty flag start fresh for every slot
// and every data row.
struct Fixture : test::EditSheetFixture {
    // Bits 0xC0 of byte 22 hold the EAN128 state, as the box 125 row shows. 0x43 puts 01 there, a
    // stored 1, while keeping the low bits a new project has.
    Fixture()
    {
        // A new project leaves the EAN128 state 0, which the page shows as
        // enabled and its OK stores as 1; start from a stored 1.
        state->project.barcode[22] = 0x43;
    }
    // The tab is selected before the page is fetched. The first test shows that page(kBarcodeTab)
    // is null until then, so the page is built only once its tab is shown.
    BarcodePage* Page()
    {
        sheet->tabs()->setCurrentIndex(kBarcodeTab);
        return qobject_cast<BarcodePage*>(sheet->page(kBarcodeTab));
    }
    // Copies the 23 project bytes into a value, so a snapshot taken before a click can be compared
    // with one taken after the sheet's or a dialog's OK.
    Bytes Barcode() const
    {
        Bytes b;
        std::memcpy(b.data(), state->project.barcode, b.size());
        return b;
    }
    // Clicks the page's button `button` and runs `act` on the dialog it
    // opens, which `act` must close.
    template <typename Dialog = SymbologyDialog, typename Act> void InDialog(int button, Act act)
    {
        // Set only inside the handler, so QVERIFY(ran) fails when the button opened no dialog of
        // type Dialog instead of passing silently.
        bool ran = false;
        // The handler is registered before the click because the dialog opens during the click.
        test::OnNextDialog<Dialog>([act, &ran](Dialog* dialog) {
            ran = true;
            act(dialog);
        });
        Page()->button(button)->click();
        QVERIFY(ran);
    }
    // Button 218 is the page's "Code ID" button, which opens a CodeIdDialog rather than a
    // SymbologyDialog.
    template <typename Act> void InCodeIds(Act act) { InDialog<CodeIdDialog>(218, act); }
};

// Which bytes differ, and how: `after` must equal `before` except for the
// bits of `mask` in byte `byte`, which must be `value`.
QString OnlyChanged(const Bytes& before, const Bytes& after, int byte, Byte mask, Byte value)
{
    // Returns an empty string when all 23 bytes match, otherwise a message about the first
    // mismatch. Example: before 0x03, mask 0xC0, value 0x40 gives expected (0x03 & 0x3F) | 0x40 =
    // 0x43.
    for (int b = 0; b < 23; ++b) {
        const Byte expected = b == byte ? static_cast<Byte>((before[b] & ~mask) | value) : before[b];
        if (after[b] != expected)
            return QStringLiteral("byte %1 is 0x%2, expected 0x%3")
                .arg(b)
                .arg(after[b], 2, 16, QLatin1Char('0'))
                .arg(expected, 2, 16, QLatin1Char('0'));
    }
    return {};
}

}  // namespace

// Each slot drives the real widgets by control number and then reads the project's barcode bytes
// or code ID table to see what OK or Cancel stored.
class BarcodePageTest : public QObject {
    Q_OBJECT
private slots:
    void pageShowsTheProjectAndNamesEveryControl();
    void eachBoxOwnsItsBit_data();
    void eachBoxOwnsItsBit();
    void timeoutIsAlwaysANumber();
    void ean128ZeroShowsCheckedAndStoresTwo();
    void eachDialogControlOwnsItsBits_data();
    void eachDialogControlOwnsItsBits();
    void dialogCancelWritesNothing();
    void lengthsThroughTheDialog_data();
    void lengthsThroughTheDialog();
    void lengthLabelsFollowTheMode();
    void parameterOkSurvivesTheSheetsCancel();
    void keptBitsSurviveAFullRound();
    void pageAndDialogsRelabelFromTheLanguage();
    void codeIdSetsClearAndOk();
    void codeIdDisabledKeepsTheCodes();
    void codeIdBoxesPickFromTheGrid();
};

void BarcodePageTest::pageShowsTheProjectAndNamesEveryControl()
{
    Fixture f;
    f.Open();
    QCOMPARE(f.sheet->tabs()->tabText(kBarcodeTab), QStringLiteral("&Barcode"));
    // The page does not exist until Page() selects its tab.
    QVERIFY(!f.sheet->page(kBarcodeTab));
    ControlPanel& c = *f.Page()->panel();
    // Combo 401 is the scan mode list: 9 entries, from "Auto Off" at 0 to "Aiming" at 8.
    QCOMPARE(c.combo(401)->count(), 9);
    QCOMPARE(c.combo(401)->itemText(0), QStringLiteral("Auto Off"));
    QCOMPARE(c.combo(401)->itemText(8), QStringLiteral("Aiming"));
    QCOMPARE(c.combo(401)->currentText(), QStringLiteral("Laser"));  // a new project's 6
    QCOMPARE(c.combo(402)->count(), 4);
    QCOMPARE(c.combo(402)->itemText(3), QStringLiteral("Three times"));
    QCOMPARE(c.combo(402)->currentIndex(), 0);
    // Edit 301 is the time out, which a new project holds as 3.
    QCOMPARE(c.edit(301)->text(), QStringLiteral("3"));
    QCOMPARE(c.check(101)->text(), QStringLiteral("Code 39"));
    QCOMPARE(c.check(116)->text(), QStringLiteral("EAN13 && UPCA"));  // one ampersand on the screen
    QCOMPARE(c.check(125)->text(), QStringLiteral("EAN128"));
    QCOMPARE(c.check(126)->text(), QStringLiteral("Negative Barcode"));
    // A new project: bytes 0x9B, 0xC9, 0x00, 0x3F.
    const int on[] = {101, 104, 105, 107, 108, 109, 110, 113, 116, 125};
    // Every box from 101 to 126 must be checked exactly when it appears in on, which matches the
    // new project's bytes bit by bit.
    for (int id = 101; id <= 126; ++id)
        QCOMPARE(c.check(id)->isChecked(), std::find(std::begin(on), std::end(on), id) != std::end(on));

    QCOMPARE(c.combo(401)->accessibleName(), QStringLiteral("Scan mode"));
    QCOMPARE(c.edit(301)->accessibleName(), QStringLiteral("Time out"));
    QCOMPARE(c.button(205)->accessibleName(), QStringLiteral("Interleave 25 Parameters"));
    QCOMPARE(c.button(218)->text(), QStringLiteral("Code ID"));
    // Every line edit, every combo and every "more..." button must carry an accessible name. The
    // object name is printed when one is missing.
    for (QWidget* w : c.findChildren<QWidget*>()) {
        auto* button = qobject_cast<QPushButton*>(w);
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || (button && button->text() == "more..."))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
    // Showing the page and pressing OK changes no byte; a stored EAN128
    // state of 0, shown as enabled, is stored as 1.
    Bytes before = f.Barcode();
    // With the fixture's stored EAN128 state of 1, showing the page and pressing OK must leave all
    // 23 bytes as they were.
    f.sheet->okButton()->click();
    QVERIFY(f.Barcode() == before);
    // 0x03 leaves the top bits 00, a stored EAN128 state of 0, and the low bits unchanged.
    f.state->project.barcode[22] = 0x03;
    before = f.Barcode();
    f.Open();
    f.Page();
    f.sheet->okButton()->click();
    // Only bits 0xC0 of byte 22 may change, and they must become 0x40, giving 0x43.
    const QString wrong = OnlyChanged(before, f.Barcode(), 22, 0xC0, 0x40);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// One row per page check box. Boxes 101 to 124 fill bytes 0 to 3 from the high bit down, skipping
// 0x08, 0x02 and bits 0x3F of byte 3. Box 125 owns two bits of byte 22 and box 126 one bit of byte
// 11.
void BarcodePageTest::eachBoxOwnsItsBit_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("mask");
    const struct {
        int box, byte, mask;
    } rows[] = {
        {101, 0, 0x80},  {102, 0, 0x40},  {103, 0, 0x20}, {104, 0, 0x10}, {105, 0, 0x08}, {106, 0, 0x04},
        {107, 0, 0x02},  {108, 0, 0x01},  {109, 1, 0x80}, {110, 1, 0x40}, {111, 1, 0x20}, {112, 1, 0x10},
        {113, 1, 0x08},  {114, 1, 0x04},  {115, 1, 0x02}, {116, 1, 0x01}, {117, 2, 0x80}, {118, 2, 0x40},
        {119, 2, 0x20},  {120, 2, 0x10},  {121, 2, 0x04}, {122, 2, 0x01}, {123, 3, 0x80}, {124, 3, 0x40},
        {125, 22, 0xC0}, {126, 11, 0x10},
    };
    for (const auto& r : rows)
        QTest::addRow("%d", r.box) << r.box << r.byte << r.mask;
}

// Toggles one box and presses OK. The XOR of the old and new byte must equal the mask, and all
// other bytes stay.
void BarcodePageTest::eachBoxOwnsItsBit()
{
    QFETCH(int, box);
    QFETCH(int, byte);
    QFETCH(int, mask);
    Fixture f;
    f.Open();
    const Bytes before = f.Barcode();
    QCheckBox* b = f.Page()->check(box);
    const bool was = b->isChecked();
    b->click();
    QCOMPARE(b->isChecked(), !was);
    QVERIFY(f.Barcode() == before);  // nothing stored before the sheet's OK
    f.sheet->okButton()->click();
    const Bytes after = f.Barcode();
    // For box 125 the fixture's 0x43, shown checked, becomes 0x83 when unchecked, since state 1
    // becomes 2. 0x43 ^ 0x83 = 0xC0, the row's two-bit mask.
    QCOMPARE(after[byte] ^ before[byte], mask);
    for (int k = 0; k < 23; ++k)
        if (k != byte)
            QCOMPARE(after[k], before[k]);
}

// The time out box rewrites any text it is given: empty or non-numeric becomes 1, values above 255
// become 255, and leading zeros are dropped.
void BarcodePageTest::timeoutIsAlwaysANumber()
{
    Fixture f;
    f.Open();
    QLineEdit* e = f.Page()->edit(301);
    e->setText(QString());
    QCOMPARE(e->text(), QStringLiteral("1"));
    e->setText(QStringLiteral("300"));
    QCOMPARE(e->text(), QStringLiteral("255"));
    e->setText(QStringLiteral("07"));
    QCOMPARE(e->text(), QStringLiteral("7"));
    e->setText(QStringLiteral("x9"));  // a paste that is no number
    QCOMPARE(e->text(), QStringLiteral("1"));
    // Typed: letters are refused, digits go on the number.
    e->setFocus();
    // The cursor moves to the end without selecting, so typed characters are added to the "1" left
    // by the previous step rather than replacing it.
    e->end(false);
    QTest::keyClicks(e, QStringLiteral("a2"));
    QCOMPARE(e->text(), QStringLiteral("12"));
    f.sheet->okButton()->click();
    // Byte 21 holds the time out.
    QCOMPARE(f.state->project.barcode[21], Byte{12});

    // A stored 0 is shown, and stored, as 1.
    f.state->project.barcode[21] = 0;
    // The sheet is reopened so that the page reads the changed byte 21 afresh.
    f.Open();
    QCOMPARE(f.Page()->edit(301)->text(), QStringLiteral("1"));
    f.sheet->okButton()->click();
    QCOMPARE(f.state->project.barcode[21], Byte{1});
}

// 0x23 stores EAN128 state 0 (top bits 00), which the page shows checked. Unchecking it stores
// state 2 as top bits 10, so 0x23 becomes 0xA3 and the low bits 0x23 survive.
void BarcodePageTest::ean128ZeroShowsCheckedAndStoresTwo()
{
    Fixture f;
    f.state->project.barcode[22] = 0x23;
    f.Open();
    QCheckBox* box = f.Page()->check(125);
    QVERIFY(box->isChecked());
    box->click();
    QVERIFY(!box->isChecked());
    f.sheet->okButton()->click();
    QCOMPARE(f.state->project.barcode[22], Byte{0xA3});
}

// Every control of every parameter dialog, with the bits it owns and what
// they hold after a click on it (new project; a radio that is not yet
// chosen there).
void BarcodePageTest::eachDialogControlOwnsItsBits_data()
{
    // Button picks the dialog, control is the widget inside it, and byte, mask and value give the
    // bits that widget owns.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("value");  // -1: the check box's bit flips
    const struct {
        // Radio rows give the whole value of a multi-bit field. For example, radio 207/154 sets
        // bits 0x38 of byte 7 to 0x28. The last four rows clear the 0x80 length-mode bit of bytes
        // 12, 14, 16 and 18.
        int button, control, byte, mask, value;
    } rows[] = {
        // Check boxes.
        {201, 101, 5, 0x80, -1},
        {201, 102, 5, 0x40, -1},
        {201, 103, 5, 0x20, -1},
        {201, 104, 5, 0x10, -1},
        {202, 101, 5, 0x08, -1},
        {203, 101, 5, 0x04, -1},
        {204, 101, 6, 0x80, -1},
        {204, 102, 6, 0x40, -1},
        {205, 101, 5, 0x02, -1},
        {205, 102, 5, 0x01, -1},
        {206, 101, 6, 0x20, -1},
        {206, 102, 6, 0x10, -1},
        {209, 101, 9, 0x04, -1},
        {209, 102, 9, 0x08, -1},
        {210, 101, 9, 0x02, -1},
        {210, 102, 10, 0x02, -1},
        {210, 103, 10, 0x20, -1},
        {211, 101, 11, 0x80, -1},
        {211, 102, 10, 0x08, -1},
        {212, 101, 10, 0x80, -1},
        {212, 102, 10, 0x40, -1},
        {212, 103, 10, 0x04, -1},
        {212, 104, 10, 0x01, -1},
        {212, 105, 10, 0x10, -1},
        {212, 106, 9, 0x01, -1},
        {214, 101, 3, 0x20, -1},
        {214, 102, 3, 0x10, -1},
        {214, 103, 3, 0x08, -1},
        {215, 101, 3, 0x04, -1},
        {215, 102, 3, 0x02, -1},
        {215, 103, 3, 0x01, -1},
        {216, 101, 4, 0x80, -1},
        {217, 101, 22, 0x20, -1},
        // Radio buttons: start/stop patterns, Codabar, MSI, Telepen, length modes.
        {204, 152, 6, 0x03, 0x01},
        {204, 153, 6, 0x03, 0x02},
        {205, 151, 6, 0x0C, 0x00},
        {205, 153, 6, 0x0C, 0x08},
        {206, 151, 7, 0xC0, 0x00},
        {206, 152, 7, 0xC0, 0x40},
        {207, 152, 7, 0x38, 0x08},
        {207, 153, 7, 0x38, 0x18},
        {207, 154, 7, 0x38, 0x28},
        {207, 155, 7, 0x38, 0x38},
        {208, 152, 9, 0xC0, 0x40},
        {208, 153, 9, 0xC0, 0x80},
        {208, 154, 9, 0x30, 0x00},
        {208, 156, 9, 0x30, 0x20},
        {213, 151, 2, 0x02, 0x02},
        {204, 154, 12, 0x80, 0x00},
        {205, 154, 14, 0x80, 0x00},
        {206, 154, 16, 0x80, 0x00},
        {208, 157, 18, 0x80, 0x00},
    };
    for (const auto& r : rows)
        QTest::addRow("%d/%d", r.button, r.control) << r.button << r.control << r.byte << r.mask << r.value;
}

// Clicks one dialog control, presses the dialog's OK, and checks that only the row's bits of the
// row's byte changed, and to what.
void BarcodePageTest::eachDialogControlOwnsItsBits()
{
    QFETCH(int, button);
    QFETCH(int, control);
    QFETCH(int, byte);
    QFETCH(int, mask);
    QFETCH(int, value);
    Fixture f;
    f.Open();
    const Bytes before = f.Barcode();
    f.InDialog(button, [control](SymbologyDialog* d) {
        // QAbstractButton covers both check boxes and radio buttons, so one cast serves every row.
        // QVERIFY(c) catches a control number the dialog lacks.
        auto* c = qobject_cast<QAbstractButton*>(d->panel()->control(control));
        QVERIFY(c);
        const bool was = c->isChecked();
        c->click();
        // A click always leaves a radio checked but toggles a check box.
        QCOMPARE(c->isChecked(), qobject_cast<QRadioButton*>(c) ? true : !was);
        d->okButton()->click();
    });
    // For a check box, expected is the old bit flipped. With bit 0x80 clear in byte 5, (before ^
    // 0x80) & 0x80 is 0x80. For a radio, the row's value is taken as it stands.
    const Byte expected = value < 0 ? static_cast<Byte>((before[byte] ^ mask) & mask) : static_cast<Byte>(value);
    const QString wrong = OnlyChanged(before, f.Barcode(), byte, static_cast<Byte>(mask), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // This guards each row against a radio that was already chosen, where the click would prove
    // nothing.
    QVERIFY2(f.Barcode()[byte] != before[byte], "the click changed nothing");
    // The dialog's OK has written the project and marked it changed.
    QVERIFY(f.state->projectDirty);
}

// A check box, a radio and the first length edit are all changed, then Cancel is pressed. No byte
// may change, and the project must not be marked dirty.
void BarcodePageTest::dialogCancelWritesNothing()
{
    Fixture f;
    f.Open();
    const Bytes before = f.Barcode();
    f.InDialog(205, [](SymbologyDialog* d) {
        d->check(101)->click();
        d->radio(151)->click();
        d->edit(301)->setText(QStringLiteral("9"));
        d->cancelButton()->click();
    });
    QVERIFY(f.Barcode() == before);
    QVERIFY(!f.state->projectDirty);
}

// Each row sets a length mode and two length texts, then checks both what the boxes show and what
// OK stores. Bit 0x80 of the first byte is the mode, its low 7 bits hold the first length, and the
// next byte holds the second.
void BarcodePageTest::lengthsThroughTheDialog_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modeRadio");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upperShown");
    QTest::addColumn<QString>("lowerShown");
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("lengthByte");
    QTest::addColumn<int>("secondByte");
    // Buttons 205 and 208 each have a fixed radio, a max/min radio and a first length byte: 14 and
    // 18.
    for (auto [button, fixed, maxMin, byte] : {std::array{205, 154, 155, 14}, std::array{208, 157, 158, 18}}) {
        for (auto [radio, mode] : {std::pair{fixed, 0}, std::pair{maxMin, 0x80}}) {
            const QByteArray tag = QByteArray::number(button) + (mode ? " max/min " : " fixed ");
            QTest::newRow(tag + "0 becomes 1") << button << radio << "0"
                                               << "0"
                                               << "0"
                                               << "0" << byte << (mode | 1) << 1;
            // Digits are shown as typed, even 0 or 300. Only on OK are they held to 1..127, with
            // the lower length brought down to the upper, so 20 and 50 store 20 and 20.
            QTest::newRow(tag + "lower above upper") << button << radio << "20"
                                                     << "50"
                                                     << "20"
                                                     << "50" << byte << (mode | 20) << 20;
            QTest::newRow(tag + "10 and 14") << button << radio << "14"
                                             << "10"
                                             << "14"
                                             << "10" << byte << (mode | 14) << 10;
            // The range applies in both modes, so 300 and 200 store 127 and 127, plus 0x80 in
            // max/min mode.
            QTest::newRow(tag + "above 127") << button << radio << "300"
                                             << "200"
                                             << "300"
                                             << "200" << byte << (mode | 127) << 127;
            // Non-digit text is replaced at once: the upper box shows 127 and the lower box shows
            // 1. Empty text stays empty on screen but stores the same 127 and 1.
            QTest::newRow(tag + "letters") << button << radio << "ab"
                                           << "cd"
                                           << "127"
                                           << "1" << byte << (mode | 127) << 1;
            QTest::newRow(tag + "empty") << button << radio << ""
                                         << ""
                                         << ""
                                         << "" << byte << (mode | 127) << 1;
        }
    }
}

// Only the mode/upper byte and the byte after it may change. Example: max/min with 14 and 10
// stores 0x80 | 14 = 0x8E, then 10.
void BarcodePageTest::lengthsThroughTheDialog()
{
    QFETCH(int, button);
    QFETCH(int, modeRadio);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QFETCH(QString, upperShown);
    QFETCH(QString, lowerShown);
    QFETCH(int, modeByte);
    QFETCH(int, lengthByte);
    QFETCH(int, secondByte);
    Fixture f;
    f.Open();
    const Bytes before = f.Barcode();
    // The lambda captures by reference because it runs during the click, while the fetched values
    // are still alive.
    f.InDialog(button, [&](SymbologyDialog* d) {
        d->radio(modeRadio)->click();
        d->edit(301)->setText(upper);  // as a paste: the box's rule runs on any text
        d->edit(302)->setText(lower);
        QCOMPARE(d->edit(301)->text(), upperShown);
        QCOMPARE(d->edit(302)->text(), lowerShown);
        d->okButton()->click();
    });
    const Bytes after = f.Barcode();
    QCOMPARE(int(after[modeByte]), lengthByte);
    QCOMPARE(int(after[modeByte + 1]), secondByte);
    for (int b = 0; b < 23; ++b)
        if (b != modeByte && b != modeByte + 1)
            QCOMPARE(after[b], before[b]);
}

// Byte 18 = 0x80 | 40 selects max/min with an upper length of 40, and byte 19 holds the lower
// length 4.
void BarcodePageTest::lengthLabelsFollowTheMode()
{
    Fixture f;
    f.state->project.barcode[18] = 0x80 | 40;
    f.state->project.barcode[19] = 4;
    f.Open();
    f.InDialog(208, [](SymbologyDialog* d) {
        QVERIFY(d->radio(158)->isChecked());
        QCOMPARE(d->label(501)->text(), QStringLiteral("Max Length :"));
        QCOMPARE(d->label(502)->text(), QStringLiteral("Min Length :"));
        QCOMPARE(d->edit(301)->text(), QStringLiteral("40"));
        QCOMPARE(d->edit(302)->text(), QStringLiteral("4"));
        QCOMPARE(d->edit(301)->accessibleName(), QStringLiteral("Max Length"));
        // Changing the mode relabels both boxes and renames their accessible names but keeps the
        // lengths they hold.
        d->radio(157)->click();
        QVERIFY(!d->radio(158)->isChecked());
        QCOMPARE(d->label(501)->text(), QStringLiteral("Fixed Length 1:"));
        QCOMPARE(d->label(502)->text(), QStringLiteral("Fixed Length 2:"));
        QCOMPARE(d->edit(302)->accessibleName(), QStringLiteral("Fixed Length 2"));
        QCOMPARE(d->edit(301)->text(), QStringLiteral("40"));
        QCOMPARE(d->edit(302)->text(), QStringLiteral("4"));
        // MSI's boxes take any characters from the keys; the rule answers.
        d->edit(301)->selectAll();
        QTest::keyClicks(d->edit(301), QStringLiteral("x"));
        // A typed letter reaches the MSI box, and its rule replaces the text with 127, as a pasted
        // non-number is in the data rows.
        QCOMPARE(d->edit(301)->text(), QStringLiteral("127"));
        d->okButton()->click();
    });
    // The fixed radio left bit 0x80 clear, so 127 is stored exactly and the lower 4 stays.
    QCOMPARE(f.state->project.barcode[18], Byte{127});
    QCOMPARE(f.state->project.barcode[19], Byte{4});
    f.InDialog(205, [](SymbologyDialog* d) {
        // Interleave 25's boxes take digits only from the keys.
        d->edit(301)->selectAll();
        QTest::keyClicks(d->edit(301), QStringLiteral("x1y2"));
        QCOMPARE(d->edit(301)->text(), QStringLiteral("12"));
        d->okButton()->click();
    });
    // Interleave 25 starts in max/min mode on a new project, so typed 12 is stored as 0x80 | 12.
    QCOMPARE(f.state->project.barcode[14], Byte{0x80 | 12});
}

// Page boxes are held by the page until the sheet's OK, while a parameter dialog's OK writes the
// project at once. The sheet's Cancel therefore undoes only the page's changes.
void BarcodePageTest::parameterOkSurvivesTheSheetsCancel()
{
    Fixture f;
    f.Open();
    const Bytes before = f.Barcode();
    BarcodePage* page = f.Page();
    page->check(101)->click();  // Code 39 off: the page's own state
    page->check(126)->click();  // Negative Barcode on
    f.InDialog(201, [](SymbologyDialog* d) {
        d->check(104)->click();  // Code 39 Full ASCII on
        d->okButton()->click();
    });
    f.Cancel();
    const Bytes after = f.Barcode();
    // Full ASCII is bit 0x10 of byte 5.
    QCOMPARE(after[5], Byte(before[5] | 0x10));
    // Byte 0 holds Code 39 (bit 0x80) and byte 11 holds Negative Barcode (bit 0x10). Both clicks
    // were dropped by the sheet's Cancel.
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[11], before[11]);
    QVERIFY(f.state->projectDirty);  // Exit will ask to save the Full ASCII change
}

// Starting with every bit set, every dialog's OK and a click on every box must leave set each bit
// that kept marks.
void BarcodePageTest::keptBitsSurviveAFullRound()
{
    Fixture f;
    std::memset(f.state->project.barcode, 0xFF, 23);
    f.Open();
    BarcodePage* page = f.Page();
    for (int button = 201; button <= 217; ++button)
        f.InDialog(button, [](SymbologyDialog* d) { d->okButton()->click(); });
    for (int box = 101; box <= 126; ++box)
        page->check(box)->click();
    f.sheet->okButton()->click();
    const Byte kept[23] = {0x00, 0x00, 0x08, 0x00, 0x7F, 0x00, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x63,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x1F};
    const Bytes after = f.Barcode();
    for (int b = 0; b < 23; ++b)
        QVERIFY2((after[b] & kept[b]) == kept[b],
                 qPrintable(QStringLiteral("byte %1: 0x%2").arg(b).arg(after[b], 0, 16)));
    // The boxes changed only their own bits; scan mode 15 has no list
    // entry and stays.
    QCOMPARE(after[0], Byte{0x00});
    // Only Negative Barcode's bit 0x10 goes, so 0xFF becomes 0xEF.
    QCOMPARE(after[11], Byte{0xEF});
    QCOMPARE(after[20], Byte{0xFF});
    QCOMPARE(after[22], Byte{0x7F});  // EAN128 3 shows unchecked; clicked, it stores 1
    QCOMPARE(after[13], Byte{127});   // the lower length brought under the upper one
}

// Catalogue slots override the built-in texts once the language is active. They must be set before
// Open so that the sheet, the page and each dialog pick them up when built.
void BarcodePageTest::pageAndDialogsRelabelFromTheLanguage()
{
    Fixture f;
    TextCatalogue& t = f.state->catalogue;
    t.SetSlot(301, "Strichcode");
    t.SetSlot(303, "Lesemodus :");
    t.SetSlot(308, "Code 39 (de)");
    t.SetSlot(334, "mehr...");
    t.SetSlot(335, "Kennung");
    t.SetSlot(1461, "Aus");
    t.SetSlot(411, "Interleave 25 Einstellungen");
    t.SetSlot(412, "Start/Stopp");
    t.SetSlot(419, "Feste Laenge");
    t.SetSlot(421, "Hoechstens :");
    t.SetSlot(423, "Feste Laenge 1:");
    t.SetSlot(1218, "Gut");
    t.SetSlot(1711, "Kennungen");
    t.SetSlot(1712, "Kennung senden");
    t.SetSlot(1723, "EAN 8");
    t.SetSlot(1733, "Leeren");
    t.SetLanguageActive(true);
    f.Open();
    QCOMPARE(f.sheet->tabs()->tabText(kBarcodeTab), QStringLiteral("Strichcode"));
    ControlPanel& c = *f.Page()->panel();
    QCOMPARE(c.Text(902), QStringLiteral("Lesemodus :"));
    // The accessible name is the label's text without the trailing " :", so "Lesemodus :" gives
    // "Lesemodus".
    QCOMPARE(c.combo(401)->accessibleName(), QStringLiteral("Lesemodus"));
    QCOMPARE(c.combo(401)->itemText(0), QStringLiteral("Aus"));
    QCOMPARE(c.Text(101), QStringLiteral("Code 39 (de)"));
    QCOMPARE(c.Text(217), QStringLiteral("mehr..."));
    QCOMPARE(c.Text(218), QStringLiteral("Kennung"));
    QCOMPARE(c.button(205)->accessibleName(), QStringLiteral("Interleave 25 Einstellungen"));
    f.InDialog(205, [](SymbologyDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Interleave 25 Einstellungen"));
        QCOMPARE(d->panel()->Text(901), QStringLiteral("Start/Stopp"));
        QCOMPARE(d->panel()->Text(154), QStringLiteral("Feste Laenge"));
        QCOMPARE(d->okButton()->text(), QStringLiteral("Gut"));
        // A new project's Interleave 25 is in max/min mode, so label 501 shows the max text until
        // the fixed radio 154 is clicked.
        QCOMPARE(d->label(501)->text(), QStringLiteral("Hoechstens :"));  // a new project: max / min
        d->radio(154)->click();
        QCOMPARE(d->label(501)->text(), QStringLiteral("Feste Laenge 1:"));
        d->cancelButton()->click();
    });
    f.InCodeIds([](CodeIdDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Kennungen"));
        QCOMPARE(d->panel()->Text(101), QStringLiteral("Kennung senden"));
        QCOMPARE(d->panel()->Text(911), QStringLiteral("EAN 8"));
        // Slot 1723 names both the EAN8 label and its edit, so one slot serves screen text and
        // accessibility.
        QCOMPARE(d->edit(311)->accessibleName(), QStringLiteral("EAN 8"));
        QCOMPARE(d->panel()->Text(206), QStringLiteral("Leeren"));
        d->cancelButton()->click();
    });
}

namespace {

// Returns the whole code ID table as raw bytes, zeros included, sized by sizeof. Entry n, for edit
// 301 + n, sits at offset 2n, so edit 311 is at offset 20.
std::string CodeIds(const Project& p)
{
    return std::string(&p.system.codeIds[0][0], sizeof p.system.codeIds);
}

}  // namespace

// Code IDs start off. Checking box 101 enables the edits, set button 204 fills them, Clear (206)
// empties them, and set button 202 fills them again before OK.
void BarcodePageTest::codeIdSetsClearAndOk()
{
    Fixture f;
    f.Open();
    f.InCodeIds([](CodeIdDialog* d) {
        QCOMPARE(d->panel()->Text(901), QStringLiteral("Code 39"));
        QCOMPARE(d->panel()->Text(915), QStringLiteral("Plessey"));
        QCOMPARE(d->edit(311)->accessibleName(), QStringLiteral("EAN8"));
        QVERIFY(!d->check(101)->isChecked());
        d->check(101)->click();
        QVERIFY(d->edit(301)->isEnabled());
        d->button(204)->click();
        // The edit shows each stored code preceded by a space, so the two codes F and F appear as
        // " F F".
        QCOMPARE(d->edit(311)->text(), QStringLiteral(" F F"));  // EAN8 of set 4
        QCOMPARE(d->edit(301)->text(), QStringLiteral(" M"));
        d->button(206)->click();
        for (int id = 301; id <= 315; ++id)
            QCOMPARE(d->edit(id)->text(), QString());
        d->button(202)->click();
        QCOMPARE(d->edit(312)->text(), QStringLiteral(" A"));
        d->okButton()->click();
    });
    // As with the parameter dialogs, the Code ID dialog's OK writes the project, so the sheet's
    // Cancel keeps codeIdOn and the table.
    f.Cancel();  // the dialog's OK stays
    QCOMPARE(f.state->project.system.codeIdOn, Byte{1});
    // The length 30 keeps the embedded zeros. Each of the 15 entries here is one letter followed
    // by a zero byte.
    QCOMPARE(CodeIds(f.state->project), std::string("C\0C\0C\0H\0I\0G\0N\0L\0K\0E\0B\0A\0A\0V\0W\0", 30));
    QVERIFY(f.state->projectDirty);

    // Set 4 and Clear, then OK: 30 zero bytes. Cancel writes nothing.
    f.state->projectDirty = false;
    f.Open();
    f.InCodeIds([](CodeIdDialog* d) {
        d->button(204)->click();
        d->cancelButton()->click();
    });
    // Set 4 then Cancel leaves EAN8 at set 2's "B\0" and the project clean.
    QCOMPARE(CodeIds(f.state->project).substr(20, 2), std::string("B\0", 2));
    QVERIFY(!f.state->projectDirty);
    f.InCodeIds([](CodeIdDialog* d) {
        d->button(204)->click();
        d->okButton()->click();
    });
    QCOMPARE(CodeIds(f.state->project).substr(20, 2), std::string("FF"));
    f.InCodeIds([](CodeIdDialog* d) {
        d->button(206)->click();
        d->okButton()->click();
    });
    // Clear followed by OK stores all 30 bytes as zero.
    QCOMPARE(CodeIds(f.state->project), std::string(30, '\0'));
}

// Unchecking "send" disables every edit, every set and Clear button and label 907, yet the codes
// stay in the boxes and in the table. OK stores only codeIdOn = 0.
void BarcodePageTest::codeIdDisabledKeepsTheCodes()
{
    Fixture f;
    f.state->project.system.codeIdOn = 1;
    // Writes the first three entries (edits 301 to 303) and leaves the rest as the project had
    // them.
    std::memcpy(f.state->project.system.codeIds, "A\0BC\x0f\0", 6);
    const std::string before = CodeIds(f.state->project);
    f.Open();
    f.InCodeIds([](CodeIdDialog* d) {
        QVERIFY(d->check(101)->isChecked());
        QCOMPARE(d->edit(302)->text(), QStringLiteral(" B C"));
        QCOMPARE(d->edit(303)->text(), QStringLiteral(" F1"));
        d->check(101)->click();
        for (int id = 301; id <= 315; ++id)
            QVERIFY(!d->edit(id)->isEnabled());
        for (int id = 201; id <= 206; ++id)
            QVERIFY(!d->button(id)->isEnabled());
        QVERIFY(!d->label(907)->isEnabled());
        QCOMPARE(d->edit(302)->text(), QStringLiteral(" B C"));
        d->okButton()->click();
    });
    QCOMPARE(f.state->project.system.codeIdOn, Byte{0});
    QVERIFY(CodeIds(f.state->project) == before);
}

// Clicking a code ID edit opens a character grid on that box's codes. Each clicked cell appends a
// code, with at most two per entry.
void BarcodePageTest::codeIdBoxesPickFromTheGrid()
{
    Fixture f;
    f.state->project.system.codeIdOn = 1;
    f.Open();
    f.InCodeIds([&f](CodeIdDialog* d) {
        // A click in the Code 128 box opens the grid on its codes; a third
        // code does not fit.
        test::OnNextDialog<CharacterGridDialog>([d](CharacterGridDialog* grid) {
            // Index 8 is edit 309, the ninth box, which must be the one picking while its grid is
            // open.
            QVERIFY(d->target(8)->Picking());
            for (int code : {']', 'C', '1'})
                QTest::mouseClick(grid->grid(), Qt::LeftButton, {},
                                  grid->grid()->CellRect(static_cast<Byte>(code)).center());
            grid->okButton()->click();
        });
        QTest::mouseClick(d->edit(309), Qt::LeftButton);
        QCOMPARE(d->edit(309)->text(), QStringLiteral(" ] C"));
        // The rejected third code shows exactly one message through the fixture's prompter.
        QCOMPARE(f.prompter.shown.size(), std::size_t{1});
        QCOMPARE(f.prompter.shown[0].text, std::string("Too many characters !!!"));
        // Cancel in the grid keeps what the box had.
        test::OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
            // Clear and then Cancel in the grid must leave the box's two codes as they were.
            grid->button(201)->click();  // Clear
            grid->cancelButton()->click();
        });
        QTest::mouseClick(d->edit(309), Qt::LeftButton);
        QCOMPARE(d->edit(309)->text(), QStringLiteral(" ] C"));
        d->okButton()->click();
    });
    // Edit 309's entry sits at offset 2 × 8 = 16, where the dialog's OK stored the two picked
    // codes.
    QCOMPARE(CodeIds(f.state->project).substr(16, 2), std::string("]C"));
}

// QTEST_MAIN supplies main, creating the application object the widgets need and running every
// private slot in turn, each data slot's rows before its test.
QTEST_MAIN(BarcodePageTest)
#include "BarcodePageTest.moc"
