// The time stamp and branch dialogs of the Form page, driven by control number.

#include "editors/ui/BranchDialog.h"
#include "editors/ui/StampDialog.h"
#include "tests/support/TestSupport.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstring>

using namespace kestrin;

namespace {

// Form 1 of a new project: every stamp part on, "/" and ":".
FormRecord NewForm()
{
    // Copies form 1 out of a new project, so each test edits a record of its own.
    const test::EnglishTexts texts;
    return test::NewProject(texts.defaults)->forms[0];
}

bool SameForm(const FormRecord& a, const FormRecord& b)
{
    // A byte comparison, so a Cancel check proves that every field was put back.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

class FormDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void stampHeadingsFollowTheControls();
    void separatorKeepsItsFirstCharacter();
    void stampControlsStoreAtOnce();
    void stampCancelRestoresTheForm();
    void stampRelabelsFromTheLanguage();
    void branchResetsInvalidTargetsAndCancelRestores();

private:
    // Default catalogue with no language active, so the dialogs show their built-in English texts.
    // Every slot except the relabel test uses it.
    TextCatalogue catalogue_;
    TextCodec codec_;
};

void FormDialogsTest::stampHeadingsFollowTheControls()
{
    FormRecord form = NewForm();
    StampDialog dialog(form, catalogue_, codec_);
    QCOMPARE(dialog.DateHeadingText(), QStringLiteral("Date Format : YYYY/MM/DD"));
    QCOMPARE(dialog.TimeHeadingText(), QStringLiteral("Time Format : HH:MM:SS"));
    dialog.combo(401)->setCurrentIndex(1);  // a stamp: its parts open

    dialog.combo(403)->setCurrentIndex(2);
    dialog.combo(402)->setCurrentIndex(1);
    // Combo 403 at index 2 puts the day first and combo 402 at index 1 shortens the year, giving
    // "DD/MM/YY".
    QCOMPARE(dialog.DateHeadingText(), QStringLiteral("Date Format : DD/MM/YY"));
    // Check 105 turns the date separator off, and a second click turns it back on.
    dialog.check(105)->click();
    QCOMPARE(dialog.DateHeadingText(), QStringLiteral("Date Format : DDMMYY"));
    dialog.check(105)->click();
    dialog.combo(403)->setCurrentIndex(0);
    // After returning to year first, check 104 drops the day, leaving "YY/MM".
    dialog.check(104)->click();
    QCOMPARE(dialog.DateHeadingText(), QStringLiteral("Date Format : YY/MM"));

    dialog.check(107)->click();
    QCOMPARE(dialog.TimeHeadingText(), QStringLiteral("Time Format : HH:SS"));
    dialog.check(106)->click();
    dialog.check(108)->click();
    // Hour and second off with minute back on leaves "MM" alone, with no separator.
    dialog.check(107)->click();
    QCOMPARE(dialog.TimeHeadingText(), QStringLiteral("Time Format : MM"));
}

void FormDialogsTest::separatorKeepsItsFirstCharacter()
{
    FormRecord form = NewForm();
    StampDialog dialog(form, catalogue_, codec_);
    QCOMPARE(dialog.edit(301)->text(), QStringLiteral("/"));
    // The edit is cut to its first character at once, and the form and the heading follow without
    // OK.
    dialog.edit(301)->setText(QStringLiteral("-."));
    QCOMPARE(dialog.edit(301)->text(), QStringLiteral("-"));
    QCOMPARE(form.dateSeparator[0], '-');
    QCOMPARE(dialog.DateHeadingText(), QStringLiteral("Date Format : YYYY-MM-DD"));

    // An empty time separator stores a terminator, so the time parts join with nothing between
    // them.
    dialog.edit(302)->setText(QString());
    QCOMPARE(form.timeSeparator[0], '\0');
    QCOMPARE(dialog.TimeHeadingText(), QStringLiteral("Time Format : HHMMSS"));
}

void FormDialogsTest::stampControlsStoreAtOnce()
{
    FormRecord form = NewForm();
    StampDialog dialog(form, catalogue_, codec_);
    QCOMPARE(dialog.combo(401)->itemText(2), QStringLiteral("appended to the bottom of a record"));
    QCOMPARE(dialog.combo(402)->itemText(1), QStringLiteral("2 Digits (YY)"));
    QCOMPARE(dialog.combo(403)->itemText(2), QStringLiteral("Day.Month.Year"));
    QVERIFY(dialog.check(101)->isChecked());

    // Each control writes into the form as it changes. Position 2, split off and time separator
    // off are all stored before OK is clicked.
    dialog.combo(401)->setCurrentIndex(2);
    dialog.check(101)->click();
    dialog.check(109)->click();
    QCOMPARE(form.stampPosition, Byte{2});
    QCOMPARE(form.stampSplit, Byte{0});
    QVERIFY(!dialog.check(101)->isChecked());
    QCOMPARE(form.timeSeparatorOn, Byte{0});
    dialog.okButton()->click();
    QCOMPARE(form.stampPosition, Byte{2});  // OK keeps what the dialog stored
}

void FormDialogsTest::stampCancelRestoresTheForm()
{
    FormRecord form = NewForm();
    const FormRecord before = form;
    StampDialog dialog(form, catalogue_, codec_);
    dialog.combo(401)->setCurrentIndex(1);
    dialog.combo(403)->setCurrentIndex(1);
    dialog.check(102)->click();
    dialog.check(108)->click();
    dialog.edit(302)->setText(QStringLiteral("."));
    QVERIFY(!SameForm(form, before));

    // Cancel puts back the form as it was when the dialog opened, byte for byte.
    dialog.cancelButton()->click();
    QVERIFY(SameForm(form, before));
}

void FormDialogsTest::stampRelabelsFromTheLanguage()
{
    TextCatalogue catalogue;
    catalogue.SetSlot(141, "Zeitstempel");
    catalogue.SetSlot(143, "Getrennt");
    catalogue.SetSlot(144, "Datum : ");
    catalogue.SetSlot(145, "Jahr");
    catalogue.SetSlot(149, "Stil :");
    catalogue.SetSlot(150, "Zeit : ");
    catalogue.SetSlot(154, "Trenner");
    catalogue.SetSlot(1218, "Gut");
    catalogue.SetLanguageActive(true);
    FormRecord form = NewForm();
    // The slots and the language switch are set before the dialog is built, so it is built with
    // them.
    StampDialog dialog(form, catalogue, codec_);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Zeitstempel"));
    QCOMPARE(dialog.check(101)->text(), QStringLiteral("Getrennt"));
    QCOMPARE(dialog.check(102)->text(), QStringLiteral("Jahr"));
    QCOMPARE(dialog.panel()->Text(903), QStringLiteral("Stil :"));
    QCOMPARE(dialog.check(109)->text(), QStringLiteral("Trenner"));
    // Check 103 has no slot set and shows an empty label instead of the English one.
    QCOMPARE(dialog.check(103)->text(), QString());
    QCOMPARE(dialog.okButton()->text(), QStringLiteral("Gut"));
    QCOMPARE(dialog.DateHeadingText(), QStringLiteral("Datum : YYYY/MM/DD"));
    QCOMPARE(dialog.TimeHeadingText(), QStringLiteral("Zeit : HH:MM:SS"));
}

void FormDialogsTest::branchResetsInvalidTargetsAndCancelRestores()
{
    FormRecord form = NewForm();
    // 12 lies past the last form and is reset on opening; 3 is valid and stays.
    form.branchTarget[0] = 12;
    form.branchTarget[1] = 3;
    const FormRecord before = form;
    {
        BranchDialog dialog(form, catalogue_, codec_);
        QCOMPARE(dialog.combo(401)->currentText(), QStringLiteral("disable"));
        QCOMPARE(form.branchTarget[0], Byte{0});
        QCOMPARE(dialog.combo(402)->currentText(), QStringLiteral("form  3"));
        // The "disable" item plus one item for each of ten forms.
        QCOMPARE(dialog.combo(404)->count(), 11);
        dialog.combo(404)->setCurrentIndex(10);
        QCOMPARE(form.branchTarget[3], Byte{10});
        dialog.cancelButton()->click();
        // Cancel also undoes the reset made on opening, so target 0 is 12 again.
        QVERIFY(SameForm(form, before));
    }
    {
        // Reopening resets target 0 once more. OK keeps that reset along with form 7 picked at
        // index 7 of combo 403.
        BranchDialog dialog(form, catalogue_, codec_);
        dialog.combo(403)->setCurrentIndex(7);
        dialog.okButton()->click();
        QCOMPARE(form.branchTarget[2], Byte{7});
        QCOMPARE(form.branchTarget[0], Byte{0});
    }
}

QTEST_MAIN(FormDialogsTest)
#include "FormDialogsTest.moc"
