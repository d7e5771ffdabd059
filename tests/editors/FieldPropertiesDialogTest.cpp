// The "Properties" dialogs of a form line and the character grid, driven by
// control number, mouse and keys.

#include "editors/ui/FieldPropertiesDialog.h"
#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "editors/ui/CharacterGridDialog.h"
#include "editors/ui/CharacterGridWidget.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FormPage.h"
#include "session/AppState.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/TestSupport.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace kestrin;
using kestrin::test::OnNextDialog;

namespace {

// Zero-based line index used by every helper and test to read the per-line arrays of FormRecord;
// kLine + 1 is the neighbouring line, used to check that an edit does not spill over.
constexpr int kLine = 1;  // the dialogs open on line 2 of form 3

// Gives each test a fresh project built from the English default texts, so every case starts from
// the same record; the dialog edits form() while it is open, and tests read their results back
// from it.
struct Fixture {
    test::EnglishTexts texts;
    TextCodec codec;
    ScriptedPrompter prompter;
    std::unique_ptr<Project> project = test::NewProject(texts.defaults);

    // Returns a reference into the project, so changes made by an open dialog are visible here;
    // index 2 is why boxesEnableTheirControls expects label 501 to show "3".
    FormRecord& form() { return project->forms[2]; }
    // Passes the scripted prompter to every grid, so a refused pick is recorded in prompter.shown,
    // where gridCapacity reads the caption, text and icon.
    CharacterGridTexts Grid() { return {texts.catalogue, codec, &prompter}; }
    // Opens the dialog of line 2 for a line of `type`, shown so that the
    // mouse can reach its controls.
    std::unique_ptr<FieldPropertiesDialog> Open(int type)
    {
        // The type must be written before construction: with TypeLookup the dialog builds a
        // different set of controls, with no box 105 and box 101 labelled "Save field data".
        form().dataType[kLine] = static_cast<Byte>(type);
        // The dialog gets the form, the form index and the line. Clicks change the record while it
        // is open, as initialOn does in initialValueFollowsTheType, so Cancel has to undo them.
        auto dialog = std::make_unique<FieldPropertiesDialog>(form(), 2, kLine, Grid());
        dialog->show();
        return dialog;
    }
};

// Compares the whole record byte by byte, padding included, so a Cancel that restores the fields
// but not every byte fails.
bool Same(const FormRecord& a, const FormRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Lets tests address a cell by its character code rather than by its position. The cast to Byte
// keeps codes such as 200 valid for CellRect.
void ClickCode(CharacterGridDialog* grid, int code)
{
    QTest::mouseClick(grid->grid(), Qt::LeftButton, {}, grid->grid()->CellRect(static_cast<Byte>(code)).center());
}

// Reads back the form field that a numbered edit writes, formatted as that edit shows it. A zero
// input mark gives an empty string, so shown and stored text can be compared as strings.
QString Stored(const FormRecord& form, int id)
{
    switch (id) {
    case 301: return QString::number(form.fixedLength[kLine]);
    case 306: return QString::number(form.partialStart[kLine]);
    case 307: return QString::number(form.partialLength[kLine]);
    case 305: return form.inputMark[kLine] ? QString(QChar(form.inputMark[kLine])) : QString();
    case 308: return QString::fromLatin1(LeadingCodeOf(form, kLine));
    }
    // Any id not listed gives an empty string, so only these five ids may be used as "stored"
    // rows.
    return {};
}

}  // namespace

class FieldPropertiesDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initialValueFollowsTheType_data();
    void initialValueFollowsTheType();
    void numbersAndTextsAreClampedAndCut_data();
    void numbersAndTextsAreClampedAndCut();
    void numbersFromKeysAndTheClipboard();
    void openingCorrectsAndCancelRestoresEveryByte();
    void okStoresWhatTheDialogShows();
    void fixedDataKeepsItsInitialValue();
    void boxesEnableTheirControls();
    void lookupDialogEnablesBySaveFieldData();
    void relabelsFromTheLanguage();
    void gridPicksWithTheMouse();
    void gridCapacity_data();
    void gridCapacity();
    void gridClearOkAndCancel();
    void gridWorksWithTheKeyboard();
    void targetOpensTheGridPaintedBlue();
    void moreOpensTheDialogOfTheLinesType();
};

// Each row types text into the initial value edit 302 of a line of one type, then gives what the
// edit keeps after filtering.
void FieldPropertiesDialogTest::initialValueFollowsTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // An integer drops letters but keeps the digits on both sides: "12a3" becomes "123".
    QTest::newRow("integer 12a3") << int(TypeInteger) << "12a3"
                                  << "123";
    QTest::newRow("real 1.5") << int(TypeReal) << "1.5"
                              << "1.5";
    // A second point in a real is not simply cut off. The row expects "1.5." to become "15", with
    // no point left.
    QTest::newRow("real 1.5.") << int(TypeReal) << "1.5."
                               << "15";
    // Auto numbers refuse the sign: "-5" keeps only "5".
    QTest::newRow("auto -5") << int(TypeAuto) << "-5"
                             << "5";
    QTest::newRow("boolean Y") << int(TypeBoolean) << "Y"
                               << "Y";
    // A boolean keeps a single character, and only a Y: "x" leaves the edit empty, and "yes" is
    // cut to its first letter, "y".
    QTest::newRow("boolean x") << int(TypeBoolean) << "x"
                               << "";
    QTest::newRow("boolean yes") << int(TypeBoolean) << "yes"
                                 << "y";
    // Alphameric input stops at the first character that is not allowed: "AB-12" keeps "AB", not
    // "AB12".
    QTest::newRow("alphameric AB-12") << int(TypeAlphameric) << "AB-12"
                                      << "AB";
    QTest::newRow("letter, any 9") << int(TypeLetter) << "a-b c.d!9"
                                   << "a-b c.d!9";
    // A text initial value holds nine characters, so the last two of eleven are cut.
    QTest::newRow("text, nine of eleven") << int(TypeText) << "ABCDEFGHIJK"
                                          << "ABCDEFGHI";
}

// Edit 302 stays disabled until box 102 is clicked. The click stores initialOn at once, and the
// typed text is filtered before it reaches initialValue.
void FieldPropertiesDialogTest::initialValueFollowsTheType()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Fixture f;
    auto d = f.Open(type);
    QVERIFY(!d->edit(302)->isEnabled());
    d->check(102)->click();
    QVERIFY(d->edit(302)->isEnabled());
    QCOMPARE(f.form().initialOn[kLine], Byte{1});

    d->edit(302)->setText(typed);
    QCOMPARE(d->edit(302)->text(), shown);
    // The stored value equals the filtered text, so the filter runs before the form is written and
    // not only on the display.
    QCOMPARE(QString::fromLatin1(TextOf(f.form().initialValue[kLine])), shown);
}

// Each row types into one numeric or text edit of a text line and gives both the text the edit
// shows and the value Stored reads back from the form.
void FieldPropertiesDialogTest::numbersAndTextsAreClampedAndCut_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("fixed length 42") << 301 << "42"
                                     << "42"
                                     << "42";
    // Lengths are limited to a byte: 300 shows and stores 255.
    QTest::newRow("fixed length 300") << 301 << "300"
                                      << "255"
                                      << "255";
    // The number is clamped, not wrapped: 999 taken modulo 256 would be 231, but 255 is stored.
    QTest::newRow("partial start 999 does not wrap") << 306 << "999"
                                                     << "255"
                                                     << "255";
    QTest::newRow("partial start 12") << 306 << "12"
                                      << "12"
                                      << "12";
    // An emptied start shows nothing and stores 0 while the dialog is open;
    // okStoresWhatTheDialogShows shows that OK turns it into 1.
    QTest::newRow("partial start emptied") << 306 << ""
                                           << ""
                                           << "0";
    // The partial length has a ceiling of 80, below the byte limit: 81 becomes 80.
    QTest::newRow("partial length 81") << 307 << "81"
                                       << "80"
                                       << "80";
    // Whatever the edit shows, the form keeps a single input mark character.
    QTest::newRow("input mark AB") << 305 << "AB"
                                   << "AB"
                                   << "A";
    QTest::newRow("input mark ABC") << 305 << "ABC"
                                    << "A"
                                    << "A";
    // A leading code holds six characters, so "ABCDEFG" loses its G.
    QTest::newRow("leading code of 7") << 308 << "ABCDEFG"
                                       << "ABCDEF"
                                       << "ABCDEF";
}

void FieldPropertiesDialogTest::numbersAndTextsAreClampedAndCut()
{
    QFETCH(int, id);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Fixture f;
    // Filling the next line's leading code first proves that a cut leading code of line kLine is
    // not written over its neighbour.
    SetText(f.form().leadingCode[kLine + 1], "XYZ");
    auto d = f.Open(TypeText);
    d->edit(id)->setText(typed);
    QCOMPARE(d->edit(id)->text(), shown);
    QCOMPARE(Stored(f.form(), id), stored);
    QCOMPARE(QString::fromLatin1(LeadingCodeOf(f.form(), kLine + 1)), QStringLiteral("XYZ"));
}

// Typed keys are filtered character by character, while a paste over the whole text is taken as
// one value.
void FieldPropertiesDialogTest::numbersFromKeysAndTheClipboard()
{
    struct Case {
        int id;
        const char* keys;
        // An empty string means the case uses keys only.
        const char* pasted;  // pasted over everything after the keys
        const char* shown;
    };
    // "4a2" loses its letter. A paste that contains a non-digit gives the field's fallback instead
    // of its digits: 0 for 301 and 307, and 1 for the start 306. A digit paste is clamped, so "95"
    // becomes 80.
    const Case cases[] = {
        {301, "4a2", "", "42"}, {301, "12", "ab", "0"}, {306, "7x", "", "7"},
        {306, "", "ab", "1"},   {307, "", "x9", "0"},   {307, "", "95", "80"},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto d = f.Open(TypeInteger);
        // Boxes 101 and 106 enable edits 301, 306 and 307, as the table in
        // boxesEnableTheirControls shows.
        d->check(101)->click();
        d->check(106)->click();
        QLineEdit* e = d->edit(c.id);
        // Cleared first, because the edit opens showing the stored or corrected value.
        e->clear();
        QTest::keyClicks(e, QString::fromLatin1(c.keys));
        if (*c.pasted != '\0') {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            // Selecting everything makes the paste replace the keys just typed rather than insert
            // among them.
            e->selectAll();
            e->paste();
        }
        QCOMPARE(e->text(), QString::fromLatin1(c.shown));
        QCOMPARE(Stored(f.form(), c.id), QString::fromLatin1(c.shown));
    }
}

// Opening the dialog corrects stored values that are out of range and writes the corrections into
// the form. Cancel must undo those corrections as well as every later edit.
void FieldPropertiesDialogTest::openingCorrectsAndCancelRestoresEveryByte()
{
    Fixture f;
    FormRecord& form = f.form();
    form.dataType[kLine] = TypeInteger;
    form.partialStart[kLine] = 0;
    form.partialLength[kLine] = 0;
    form.initialOn[kLine] = 1;
    SetText(form.initialValue[kLine], "4a2");
    // Captured before Open, so the comparison after Cancel also covers the corrections made on
    // opening.
    const FormRecord before = form;

    auto d = f.Open(TypeInteger);
    // A start of 0 opens as 1 and a length of 0 opens as 80. The stored initial value "4a2" goes
    // through the integer filter and shows "42".
    QCOMPARE(d->edit(306)->text(), QStringLiteral("1"));
    QCOMPARE(d->edit(307)->text(), QStringLiteral("80"));
    QCOMPARE(d->edit(302)->text(), QStringLiteral("42"));
    // The corrections reach the record on opening, without any click.
    QCOMPARE(form.partialStart[kLine], Byte{1});
    QCOMPARE(form.partialLength[kLine], Byte{80});

    // Clicking toggles each box. Box 102 is left out because initialOn is already 1.
    for (int box : {101, 103, 104, 105, 106, 107, 108})
        d->check(box)->click();
    d->edit(301)->setText(QStringLiteral("12"));
    d->combo(401)->setCurrentIndex(3);
    d->edit(302)->setText(QStringLiteral("7"));
    d->edit(305)->setText(QStringLiteral("_"));
    d->edit(308)->setText(QStringLiteral("AB"));
    d->combo(402)->setCurrentIndex(5);
    d->combo(403)->setCurrentIndex(2);
    // The handler must be installed before the click that opens the modal grid, since it runs on
    // the next CharacterGridDialog; picking code 27 makes the edit show " ESC".
    OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
        ClickCode(grid, 27);
        grid->okButton()->click();
    });
    QTest::mouseClick(d->edit(303), Qt::LeftButton);
    QCOMPARE(d->edit(303)->text(), QStringLiteral(" ESC"));
    // The record already differs while the dialog is open, so the Cancel check below proves a real
    // restore.
    QVERIFY(!Same(form, before));

    d->cancelButton()->click();
    // All the edits, the grid pick and the corrections made on opening are undone byte for byte.
    QVERIFY(Same(form, before));
}

// OK stores the state of each box and control. An edit whose box is off stores nothing, whatever
// text it still shows.
void FieldPropertiesDialogTest::okStoresWhatTheDialogShows()
{
    Fixture f;
    f.form().inputMark[kLine] = '*';
    auto d = f.Open(TypeReal);
    // A line that already has a mark opens with box 105 checked and the mark in edit 305.
    QCOMPARE(d->edit(305)->text(), QStringLiteral("*"));
    QVERIFY(d->check(105)->isChecked());
    d->check(101)->click();
    d->edit(301)->setText(QStringLiteral("8"));
    // The alignment and decimals combos store their index unchanged: index 3 stores alignment 3
    // and index 2 stores 2 decimals.
    d->combo(401)->setCurrentIndex(3);
    d->combo(404)->setCurrentIndex(2);
    d->check(104)->click();
    OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
        ClickCode(grid, 9);
        grid->okButton()->click();
    });
    QTest::mouseClick(d->edit(304), Qt::LeftButton);
    QCOMPARE(f.form().suffixCode[kLine][0], '\0');  // the pick waits for OK
    d->check(105)->click();                         // no input mark, though the edit shows one
    QCOMPARE(d->edit(305)->text(), QStringLiteral("*"));
    d->check(106)->click();
    d->edit(306)->clear();

    d->okButton()->click();
    const FormRecord& form = f.form();
    QCOMPARE(form.fixedLengthOn[kLine], Byte{1});
    QCOMPARE(form.fixedLength[kLine], Byte{8});
    QCOMPARE(form.alignment[kLine], Byte{3});
    QCOMPARE(form.decimals[kLine], Byte{2});
    QCOMPARE(form.suffixOn[kLine], Byte{1});
    // The pick is stored as ten bytes, a tab followed by zeros, so the unused tail of the suffix
    // is cleared too.
    QCOMPARE(QByteArray(form.suffixCode[kLine], 10), QByteArray("\t\0\0\0\0\0\0\0\0\0", 10));
    QCOMPARE(form.inputMark[kLine], Byte{0});
    QCOMPARE(form.partialStart[kLine], Byte{1});  // an emptied start becomes 1 at OK
}

// A fixed data line disables the initial value, input mark and decimals controls, and OK leaves
// those fields as they were instead of clearing them.
void FieldPropertiesDialogTest::fixedDataKeepsItsInitialValue()
{
    Fixture f;
    f.form().initialOn[kLine] = 1;
    SetText(f.form().initialValue[kLine], "KEEP");
    f.form().inputMark[kLine] = '#';
    auto d = f.Open(TypeFixed);
    for (QWidget* w : {static_cast<QWidget*>(d->check(102)), static_cast<QWidget*>(d->edit(302)),
                       static_cast<QWidget*>(d->check(105)), static_cast<QWidget*>(d->edit(305))})
        QVERIFY(!w->isEnabled());
    // The edit shows nothing although "KEEP" is stored, yet OK does not write that empty text
    // back.
    QCOMPARE(d->edit(302)->text(), QString());
    QVERIFY(!d->combo(404)->isEnabled());
    QVERIFY(!d->label(908)->isEnabled());
    d->okButton()->click();
    QCOMPARE(TextOf(f.form().initialValue[kLine]), std::string_view("KEEP"));
    QCOMPARE(f.form().inputMark[kLine], Byte{'#'});
}

// Each box is disabled-before and enabled-after checked for the controls it governs. The table is
// walked in order, and every box stays checked, so later rows start from the earlier clicks.
void FieldPropertiesDialogTest::boxesEnableTheirControls()
{
    Fixture f;
    auto d = f.Open(TypeReal);
    QCOMPARE(d->windowTitle(), QStringLiteral("Properties"));
    // Form and line numbers are shown counting from 1: index 2 shows "3" and kLine shows "2".
    QCOMPARE(d->label(501)->text(), QStringLiteral("3"));
    QCOMPARE(d->label(502)->text(), QStringLiteral("2"));
    QVERIFY(d->combo(404)->isEnabled());
    QCOMPARE(d->combo(404)->itemText(0), QStringLiteral("variable"));
    // Item 0 is "variable" and item 6 is "6", so the index equals the decimal count.
    QCOMPARE(d->combo(404)->itemText(6), QStringLiteral("6"));
    QCOMPARE(d->combo(401)->itemText(3), QStringLiteral("Right aligned (filled with 0)"));
    QCOMPARE(d->combo(403)->currentText(), QStringLiteral("Scan+ENTER"));
    QVERIFY(d->combo(403)->isEnabled());

    const struct {
        int box;
        std::vector<int> controls;
    } boxes[] = {{101, {301, 401}}, {102, {302}}, {103, {303}}, {104, {304}},
                 {106, {306, 307}}, {107, {308}}, {108, {402}}};
    for (const auto& b : boxes) {
        for (int id : b.controls)
            QVERIFY2(!d->panel()->control(id)->isEnabled(), qPrintable(QString::number(id)));
        d->check(b.box)->click();
        QVERIFY(d->check(b.box)->isChecked());
        for (int id : b.controls)
            QVERIFY2(d->panel()->control(id)->isEnabled(), qPrintable(QString::number(id)));
    }
    QCOMPARE(d->combo(402)->currentText(), QStringLiteral("MOD 10  Double-Add-Double (next high)"));
    // Checking box 108 stores check digit 1 at once. Index 3 stores 4, so the stored value is the
    // index plus one, and unchecking stores 0.
    QCOMPARE(f.form().checkDigit[kLine], Byte{1});
    d->combo(402)->setCurrentIndex(3);
    QCOMPARE(f.form().checkDigit[kLine], Byte{4});
    d->check(108)->click();
    QCOMPARE(f.form().checkDigit[kLine], Byte{0});
    QVERIFY(!d->combo(402)->isEnabled());

    QVERIFY(!d->edit(305)->isEnabled());  // "Show input mark" starts off for a line without one
    d->check(105)->click();
    QVERIFY(d->edit(305)->isEnabled());
    QCOMPARE(d->edit(301)->accessibleName(), QStringLiteral("Fixed data length"));
    QCOMPARE(d->combo(401)->accessibleName(), QStringLiteral("Alignment"));
    // The label is the buddy of the alignment combo, so its mnemonic moves focus there.
    QCOMPARE(d->label(903)->buddy(), d->combo(401));
    QCOMPARE(d->label(501)->accessibleName(), QStringLiteral("Form 3"));
    QCOMPARE(d->label(502)->accessibleName(), QStringLiteral("Line 2"));
}

// In the lookup dialog, "Save field data" (box 101) gates every other control. The boxes open from
// the fixed length and prefix flags, and edit 301 shows the fixed length.
void FieldPropertiesDialogTest::lookupDialogEnablesBySaveFieldData()
{
    Fixture f;
    f.form().fixedLengthOn[kLine] = 1;
    f.form().prefixOn[kLine] = 1;
    f.form().fixedLength[kLine] = 9;
    auto d = f.Open(TypeLookup);
    QCOMPARE(d->windowTitle(), QStringLiteral("Properties"));
    QVERIFY(!d->check(105));  // only the lookup dialog's controls
    QCOMPARE(d->check(101)->text(), QStringLiteral("Save field data"));
    QVERIFY(!d->check(101)->isChecked());
    QVERIFY(d->check(102)->isChecked());
    QVERIFY(d->check(103)->isChecked());
    QCOMPARE(d->edit(301)->text(), QStringLiteral("9"));
    // While 101 is off, even the checked boxes and their controls stay disabled.
    for (int id : {102, 103, 104, 301, 401, 302, 303})
        QVERIFY2(!d->panel()->control(id)->isEnabled(), qPrintable(QString::number(id)));

    d->check(101)->click();
    for (int id : {102, 103, 104, 301, 401, 302})
        QVERIFY2(d->panel()->control(id)->isEnabled(), qPrintable(QString::number(id)));
    // Edit 303 needs box 104 as well as "Save field data", although box 103 is checked.
    QVERIFY(!d->edit(303)->isEnabled());
    d->check(104)->click();
    QVERIFY(d->edit(303)->isEnabled());
    d->check(102)->click();
    QVERIFY(!d->edit(301)->isEnabled());
    QVERIFY(!d->combo(401)->isEnabled());

    // A mark written behind the dialog's back is still cleared at OK, so the lookup OK stores 0
    // whatever the record holds.
    f.form().inputMark[kLine] = '_';
    d->okButton()->click();
    QCOMPARE(f.form().initialOn[kLine], Byte{1});
    QCOMPARE(f.form().suffixOn[kLine], Byte{1});
    QCOMPARE(f.form().inputMark[kLine], Byte{0});
}

// The slots are filled and the language made active before any dialog is built. The test then
// checks that titles, box texts, panel texts, accessible names and buttons of all three dialogs
// take the translated strings.
void FieldPropertiesDialogTest::relabelsFromTheLanguage()
{
    Fixture f;
    TextCatalogue& c = f.texts.catalogue;
    c.SetSlot(81, "Eigenschaften");
    c.SetSlot(85, "Feste Laenge");
    c.SetSlot(90, "Strichcode");
    c.SetSlot(97, "Dezimalen :");
    c.SetSlot(111, "Suchfeld");
    c.SetSlot(115, "Speichern");
    c.SetSlot(131, "Zeichentabelle");
    c.SetSlot(132, "Ergebnis :");
    c.SetSlot(133, "Leeren");
    c.SetSlot(1219, "Abbrechen");
    c.SetLanguageActive(true);

    auto d = f.Open(TypeReal);
    QCOMPARE(d->windowTitle(), QStringLiteral("Eigenschaften"));
    QCOMPARE(d->check(101)->text(), QStringLiteral("Feste Laenge"));
    QCOMPARE(d->panel()->Text(904), QStringLiteral("Strichcode"));
    QCOMPARE(d->panel()->Text(908), QStringLiteral("Dezimalen :"));
    // The accessible name is the label text without its trailing " :".
    QCOMPARE(d->combo(404)->accessibleName(), QStringLiteral("Dezimalen"));
    QCOMPARE(d->cancelButton()->text(), QStringLiteral("Abbrechen"));
    d->reject();

    auto lookup = f.Open(TypeLookup);
    // The lookup dialog takes its title and its "Save field data" text from other slots than the
    // ordinary dialog.
    QCOMPARE(lookup->windowTitle(), QStringLiteral("Suchfeld"));
    QCOMPARE(lookup->check(101)->text(), QStringLiteral("Speichern"));

    char codes[10] = {};
    CharacterGridDialog grid(codes, 10, f.Grid());
    QCOMPARE(grid.windowTitle(), QStringLiteral("Zeichentabelle"));
    QCOMPARE(grid.panel()->Text(901), QStringLiteral("Ergebnis :"));
    QCOMPARE(grid.button(201)->text(), QStringLiteral("Leeren"));
}

void FieldPropertiesDialogTest::gridPicksWithTheMouse()
{
    Fixture f;
    // Elements not listed are zero, so the stored codes end after 15 and 65. The result text
    // writes each code after a space, giving " F1 A".
    char prefix[10] = {15, 65};
    CharacterGridDialog grid(prefix, 10, f.Grid());
    grid.show();
    QCOMPARE(grid.windowTitle(), QStringLiteral("The Grid Control"));
    QCOMPARE(grid.ResultText(), QStringLiteral(" F1 A"));
    ClickCode(&grid, 27);
    QCOMPARE(grid.ResultText(), QStringLiteral(" F1 A ESC"));
    // A code without a name is shown as its decimal number.
    ClickCode(&grid, 200);
    QCOMPARE(grid.ResultText(), QStringLiteral(" F1 A ESC 200"));

    // Enter, LF and the headers change nothing, not even the current cell.
    ClickCode(&grid, 13);
    ClickCode(&grid, 10);
    // The point (2, 2) lies in the header corner, and the next click falls in the header of the
    // column that holds 0x50.
    QTest::mouseClick(grid.grid(), Qt::LeftButton, {}, QPoint(2, 2));
    const QRect column5 = grid.grid()->CellRect(0x50);
    QTest::mouseClick(grid.grid(), Qt::LeftButton, {}, QPoint(column5.center().x(), column5.top() / 2));
    QCOMPARE(grid.ResultText(), QStringLiteral(" F1 A ESC 200"));
    // Refused clicks do not move the current cell either, so it stays on the last pick.
    QCOMPARE(grid.picker().CurrentCode(), Byte{200});
    QCOMPARE(QByteArray(prefix, 2), QByteArray("\x0F"
                                               "A"));  // nothing stored before OK
    QVERIFY(f.prompter.shown.empty());

    grid.okButton()->click();
    // OK appends the two picks after the existing codes and leaves the rest zero.
    QCOMPARE(QByteArray(prefix, 10), QByteArray("\x0F"
                                                "A\x1B\xC8\0\0\0\0\0\0",
                                                10));
}

// The grid is tested with both store sizes it is given, ten bytes and two.
void FieldPropertiesDialogTest::gridCapacity_data()
{
    QTest::addColumn<int>("capacity");
    QTest::newRow("prefix or suffix") << 10;
    QTest::newRow("code ID") << 2;
}

// Once capacity codes are picked, the next click is refused with one warning and the result is
// left unchanged. OK then stores the last accepted code at index capacity - 1.
void FieldPropertiesDialogTest::gridCapacity()
{
    QFETCH(int, capacity);
    Fixture f;
    char store[10] = {};
    // The array always has ten bytes, but the dialog is told only the capacity, so a store of two
    // is never written past index 1.
    CharacterGridDialog grid(store, static_cast<std::size_t>(capacity), f.Grid());
    grid.show();
    for (int k = 0; k < capacity; ++k)
        ClickCode(&grid, 'A' + k);
    const QString full = grid.ResultText();
    QVERIFY(f.prompter.shown.empty());
    ClickCode(&grid, 'Z');
    QCOMPARE(grid.ResultText(), full);
    QCOMPARE(f.prompter.shown.size(), std::size_t{1});
    QCOMPARE(f.prompter.shown[0].caption, std::string("Error"));
    QCOMPARE(f.prompter.shown[0].text, std::string("Too many characters !!!"));
    QVERIFY(f.prompter.shown[0].icon == Prompter::Icon::Warning);
    grid.okButton()->click();
    QCOMPARE(store[capacity - 1], char('A' + capacity - 1));
}

void FieldPropertiesDialogTest::gridClearOkAndCancel()
{
    Fixture f;
    QLineEdit edit;
    char store[10] = {15, 65, 27};
    // Binding the target shows the stored codes as text at once and makes the edit read-only, so
    // the only way to change it is through the grid.
    CharacterGridTarget target(&edit, store, 10, f.Grid());
    QCOMPARE(edit.text(), QStringLiteral(" F1 A ESC"));
    QVERIFY(edit.isReadOnly());

    // Cancel after several clicks: the text and the store as they were.
    OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
        ClickCode(grid, 'B');
        // Clear empties the result inside the dialog, so the next pick "C" stands alone as " C".
        grid->button(201)->click();
        ClickCode(grid, 'C');
        QCOMPARE(grid->ResultText(), QStringLiteral(" C"));
        grid->cancelButton()->click();
    });
    // Open returns false on Cancel, and neither the edit text nor the store changes despite the
    // clicks and Clear.
    QVERIFY(!target.Open());
    QCOMPARE(edit.text(), QStringLiteral(" F1 A ESC"));
    QCOMPARE(QByteArray(store, 10), QByteArray("\x0F"
                                               "A\x1B\0\0\0\0\0\0\0",
                                               10));

    // Clear and OK: an empty text and a store of zeros.
    QSignalSpy picked(&target, &CharacterGridTarget::Picked);
    OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
        grid->button(201)->click();
        QCOMPARE(grid->ResultText(), QString());
        grid->okButton()->click();
    });
    // After Clear and OK, Open returns true, the whole store is zeroed and Picked is emitted
    // exactly once.
    QVERIFY(target.Open());
    QCOMPARE(edit.text(), QString());
    QCOMPARE(QByteArray(store, 10), QByteArray(10, '\0'));
    QCOMPARE(picked.count(), 1);
}

void FieldPropertiesDialogTest::gridWorksWithTheKeyboard()
{
    Fixture f;
    char suffix[10] = {};
    CharacterGridDialog grid(suffix, 10, f.Grid());
    grid.show();
    QWidget* g = grid.grid();
    // The grid opens on code 32, which the accessible description gives as its name, its decimal
    // value and its hex value.
    QCOMPARE(grid.picker().CurrentCode(), Byte{32});
    QCOMPARE(g->accessibleDescription(), QStringLiteral("SP  32  0x20"));
    const QPoint enter = grid.grid()->CellRect(13).center();
    // A tooltip event over cell 13 checks that hovering describes a cell in the same format as the
    // current one.
    QHelpEvent help(QEvent::ToolTip, enter, g->mapToGlobal(enter));
    QApplication::sendEvent(g, &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("Enter  13  0x0D"));

    // HT: two columns left, nine rows down; Space picks it.
    QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClick(g, Qt::Key_Left);
    for (int k = 0; k < 9; ++k)
        QTest::keyClick(g, Qt::Key_Down);
    QCOMPARE(g->accessibleDescription(), QStringLiteral("HT  9  0x09"));
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(grid.ResultText(), QStringLiteral(" HT"));
    // Space picks without closing the grid, unlike OK.
    QVERIFY(grid.isVisible());

    // Space on a code that cannot be picked does nothing.
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(g, Qt::Key_Down);
    // Four more Down steps take 9 to 13, a code the grid refuses, as the mouse test also shows.
    QCOMPARE(grid.picker().CurrentCode(), Byte{13});
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(grid.ResultText(), QStringLiteral(" HT"));

    // Space picks, Backspace takes the last one back.
    QTest::keyClick(g, Qt::Key_Right);
    // Right then Up takes 13 to 13 + 16 - 1 = 28, shown as "Exec".
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(grid.ResultText(), QStringLiteral(" HT Exec"));
    QTest::keyClick(g, Qt::Key_Backspace);
    QCOMPARE(grid.ResultText(), QStringLiteral(" HT"));
    // The second Backspace empties the result; the third finds nothing to take back and does no
    // harm.
    QTest::keyClick(g, Qt::Key_Backspace);
    QTest::keyClick(g, Qt::Key_Backspace);
    QCOMPARE(grid.ResultText(), QString());
    // The current cell is still 28, so this Space picks it again, and OK stores 0x1C followed by
    // zero.
    QTest::keyClick(g, Qt::Key_Space);

    grid.okButton()->click();
    QCOMPARE(QByteArray(suffix, 2), QByteArray("\x1C\0", 2));
}

// Clicking an enabled target opens the grid with focus on the cells. While the grid is open, the
// edit reports Picking and is painted blue at its centre and its corner.
void FieldPropertiesDialogTest::targetOpensTheGridPaintedBlue()
{
    Fixture f;
    auto d = f.Open(TypeText);
    d->check(104)->click();
    QLineEdit* suffix = d->edit(304);
    bool wasBlue = false;
    bool wasPicking = false;
    OnNextDialog<CharacterGridDialog>([&](CharacterGridDialog* grid) {
        wasPicking = d->suffixTarget()->Picking();
        const QImage shot = suffix->grab().toImage();
        wasBlue =
            shot.pixelColor(shot.rect().center()) == QColor(Qt::blue) && shot.pixelColor(2, 2) == QColor(Qt::blue);
        QVERIFY(grid->grid()->hasFocus());
        // Code 32 is in the first row, so Up leaves it there, and Left then moves one column back
        // to 16, shown as " F2".
        QTest::keyClick(grid->grid(), Qt::Key_Up);  // the top edge holds
        QTest::keyClick(grid->grid(), Qt::Key_Left);
        QTest::keyClick(grid->grid(), Qt::Key_Space);
        grid->okButton()->click();
    });
    QTest::mouseClick(suffix, Qt::LeftButton);
    QVERIFY(wasPicking);
    QVERIFY(wasBlue);
    QVERIFY(!d->suffixTarget()->Picking());
    QCOMPARE(suffix->text(), QStringLiteral(" F2"));
    // The pick lands in the dialog's properties, not yet in the form.
    QCOMPARE(d->properties().suffixPick[0], '\x10');

    // A disabled target opens nothing; Space on the focused one does.
    d->check(103)->click();
    d->check(103)->click();
    QVERIFY(!d->edit(303)->isEnabled());
    QTest::mouseClick(d->edit(303), Qt::LeftButton);
    // A click on the disabled target opens no modal dialog.
    QVERIFY(!QApplication::activeModalWidget());
    OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) { grid->cancelButton()->click(); });
    // Space on the focused suffix edit opens the grid, and Cancel keeps the earlier " F2".
    QTest::keyClick(suffix, Qt::Key_Space);
    QCOMPARE(suffix->text(), QStringLiteral(" F2"));
}

// The Properties buttons of the form page open the dialog for lines whose types are set by combos
// 402 and 403: a lookup line at index 1 and an integer line at index 2. The dialog changes are
// held by the sheet until the sheet's own OK writes them to state.project.
void FieldPropertiesDialogTest::moreOpensTheDialogOfTheLinesType()
{
    AppState state;
    state.textDefaults.Build(state.catalogue);
    state.ResetProject();
    TextCodec codec;
    ScriptedPrompter prompter;
    EditSheetContext context{state, codec, std::nullopt, std::nullopt, &prompter};
    EditSheet sheet(context);
    ControlPanel& c = *sheet.formPage()->panel();
    c.combo(402)->setCurrentIndex(TypeLookup);
    c.combo(403)->setCurrentIndex(TypeInteger);

    bool lookupSeen = false;
    OnNextDialog<FieldPropertiesDialog>([&](FieldPropertiesDialog* d) {
        // The lookup dialog must be open on the line shown as "2", the one whose type combo 402
        // set.
        lookupSeen = d->properties().Lookup() && d->label(502)->text() == QLatin1String("2");
        d->check(101)->click();
        d->okButton()->click();
    });
    c.button(202)->click();
    QVERIFY(lookupSeen);
    // Opening the dialog from button 202 also makes index 1 the current line of the work table.
    QCOMPARE(sheet.formPage()->workTable().currentLine, 1);

    OnNextDialog<FieldPropertiesDialog>([](FieldPropertiesDialog* d) {
        QVERIFY(!d->properties().Lookup());
        d->check(102)->click();
        d->edit(302)->setText(QStringLiteral("5"));
        d->check(101)->click();
        d->edit(301)->setText(QStringLiteral("4"));
        d->combo(401)->setCurrentIndex(3);
        d->okButton()->click();
    });
    c.button(203)->click();
    QCOMPARE(state.project.forms[0].initialOn[2], Byte{0});  // the sheet has not committed yet

    sheet.okButton()->click();
    const FormRecord& form = state.project.forms[0];
    // After the sheet's OK, both dialogs' choices are in the project. Checking "Save field data"
    // in the lookup dialog is stored as initialOn of its line.
    QCOMPARE(form.initialOn[1], Byte{1});
    QCOMPARE(form.initialOn[2], Byte{1});
    QCOMPARE(TextOf(form.initialValue[2]), std::string_view("5"));
    QCOMPARE(form.fixedLength[2], Byte{4});
    QCOMPARE(form.alignment[2], Byte{3});
}

QTEST_MAIN(FieldPropertiesDialogTest)
#include "FieldPropertiesDialogTest.moc"
