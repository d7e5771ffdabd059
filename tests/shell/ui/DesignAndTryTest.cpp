// A user lays out a two-form application in the Edit sheet and works
// through it on the terminal picture with the mouse and the PC keyboard.

#include "DesignerFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/CharacterGridDialog.h"
#include "editors/ui/CharacterGridWidget.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FieldPropertiesDialog.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/StampDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrin;
using kestrin::test::OnNextDialog;

namespace {

// Form 1: an integer of 2..5 digits, a name of up to 30 characters going on
// over an extension line, a record counter; its records pass down to form
// 2 with a date and time stamp. Form 2 shows the passed-down record over
// an extension line and asks for one character.
void LayOutTwoForms(EditSheet* sheet)
{
    ControlPanel& c = *sheet->formPage()->panel();
    c.combo(401)->setCurrentIndex(TypeInteger);
    c.edit(301)->setText(QStringLiteral("Qty:"));
    c.edit(311)->setText(QStringLiteral("2"));
    c.edit(321)->setText(QStringLiteral("5"));
    c.combo(402)->setCurrentIndex(TypeText);
    c.edit(302)->setText(QStringLiteral("Name:"));
    c.edit(322)->setText(QStringLiteral("30"));
    c.combo(403)->setCurrentIndex(TypeExtension);
    c.combo(404)->setCurrentIndex(TypeCounter);
    c.edit(304)->setText(QStringLiteral("No."));
    c.combo(456)->setCurrentIndex(3);  // pass down
    c.combo(454)->setCurrentIndex(2);  // then form 2

    // Stamped at the end of the record, two-digit year, no seconds.
    test::OnNextDialog<StampDialog>([](StampDialog* stamp) {
        stamp->combo(401)->setCurrentIndex(2);
        stamp->combo(402)->setCurrentIndex(1);
        stamp->check(108)->click();
        QCOMPARE(stamp->DateHeadingText(), QStringLiteral("Date Format : YY/MM/DD"));
        QCOMPARE(stamp->TimeHeadingText(), QStringLiteral("Time Format : HH:MM"));
        stamp->okButton()->click();
    });
    c.button(210)->click();

    c.combo(451)->setCurrentIndex(1);
    c.combo(401)->setCurrentIndex(TypePassDown);
    c.edit(301)->setText(QStringLiteral("PD:"));
    c.combo(402)->setCurrentIndex(TypeExtension);
    c.combo(403)->setCurrentIndex(TypeText);
    c.edit(303)->setText(QStringLiteral("OK:"));
    c.edit(323)->setText(QStringLiteral("1"));
    c.combo(454)->setCurrentIndex(0);  // then the main menu

    sheet->okButton()->click();
}

}  // namespace

class DesignAndTryTest : public QObject {
    Q_OBJECT

private slots:
    void designAFormPairAndWorkThroughIt();
    void lineProperties();

private:
    QTemporaryDir dir;
};

void DesignAndTryTest::designAFormPairAndWorkThroughIt()
{
    QVERIFY(dir.isValid());
    test::Designer d(dir.path());
    QVERIFY(d.active);
    d.Sim().SetLocalClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 59)); });

    bool laidOut = false;
    test::OnNextDialog<EditSheet>([&laidOut](EditSheet* sheet) {
        LayOutTwoForms(sheet);
        laidOut = true;
    });
    d.Key(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(laidOut);
    QVERIFY(d.state.projectDirty);
    QCOMPARE(d.State(), SimState::MainMenu);
    QCOMPARE(d.state.project.forms[0].maxLength[2], Byte{15});  // 30 - 20 + 5
    QVERIFY2(d.Wakes(), "the main menu's clock ticks");

    // Collect data: form 1 with an empty counter.
    d.Type("1");
    QCOMPARE(d.State(), SimState::FormEntry);
    QVERIFY2(!d.Wakes(), "a form without a pending letter needs no ticks");
    QCOMPARE(d.Line(0), std::string("Qty:"));
    QCOMPARE(d.Line(1), std::string("Name:"));
    QCOMPARE(d.Line(2), std::string(""));
    QCOMPARE(d.Line(3), std::string("No.0000"));

    // One digit is too short; a point is not an integer. Any key goes back.
    d.Click(7);
    d.Key(Qt::Key_Return);
    QCOMPARE(d.State(), SimState::ErrorScreen);
    QCOMPARE(d.Line(5), std::string("Data is too short!  "));
    QCOMPARE(d.Line(7), std::string("********************"));
    d.Click(15);
    QCOMPARE(d.State(), SimState::FormEntry);
    QCOMPARE(d.Line(0), std::string("Qty:7"));
    d.Type(".");
    QCOMPARE(d.Line(5), std::string("Data type is wrong! "));
    d.Key(Qt::Key_Escape);  // leaves the error screen, not the form
    QCOMPARE(d.State(), SimState::FormEntry);
    d.Type("5");
    d.Key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(d.Line(0), std::string("Qty:75"));
    QCOMPARE(d.Sim().Entry().cursorRow, 1);

    // Letters: three clicks on key 2 make C once the timer ends the letter.
    d.Key(Qt::Key_Insert);
    QVERIFY(d.Sim().Screen().alphaMode);
    d.Click(2);
    QVERIFY2(d.Wakes(), "a pending letter ends by the timer");
    d.Click(2);
    d.Click(2);
    QTRY_VERIFY(!d.Sim().Entry().letterPending);
    QCOMPARE(d.Line(1), std::string("Name:C"));
    QVERIFY(!d.Wakes());
    d.Click(3);
    d.Key(Qt::Key_Insert);  // commits D, letters off
    d.Type("123456789");
    QCOMPARE(d.Line(1), std::string("Name:CD123456789"));
    QCOMPARE(d.Sim().Entry().cursorRow, 2);  // the name goes on below
    d.Type("0");
    QCOMPARE(d.Line(2), std::string("0"));
    d.Key(Qt::Key_Backspace);
    d.Key(Qt::Key_Backspace);
    QCOMPARE(d.Line(1), std::string("Name:CD12345678"));
    QCOMPARE(d.Line(2), std::string(""));
    d.Type("90");
    d.Key(Qt::Key_Return);

    // Form 2 shows the passed-down record, stamped, over two lines.
    QCOMPARE(d.Sim().CurrentTarget(), 2);
    QCOMPARE(d.Sim().RecordCounter(), 1);
    QCOMPARE(d.Sim().PassDownBuffer(), std::string("75,CD1234567890,26/03/05,14:30"));
    QCOMPARE(d.Line(0), std::string("PD:75,CD1234567890,2"));
    QCOMPARE(d.Line(1), std::string("6/03/05,14:30"));
    QCOMPARE(d.Line(2), std::string("OK:"));
    d.Click(1);
    d.Click(16);
    QCOMPARE(d.State(), SimState::MainMenu);
    QCOMPARE(d.Sim().Screen().highlightLine, 1);
    QCOMPARE(d.Sim().RecordCounter(), 2);
    QTRY_VERIFY(QString::fromStdString(d.Sim().ClockLine()).endsWith(QStringLiteral(" 0002")));

    // Back in form 1 the counter shows both records.
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Line(0), std::string("Qty:"));
    QCOMPARE(d.Line(3), std::string("No.0002"));
    QVERIFY(d.prompter.shown.empty());
}

namespace {

// One integer line with a fixed length of 6 (right aligned, filled with 0),
// the initial value 42 and the suffix HT F1 picked from the grid, first with
// the mouse, then with the keys; its records pass down to form 2.
void LayOutLineProperties(EditSheet* sheet)
{
    ControlPanel& c = *sheet->formPage()->panel();
    c.combo(401)->setCurrentIndex(TypeInteger);
    c.edit(301)->setText(QStringLiteral("Qty:"));
    c.edit(321)->setText(QStringLiteral("5"));
    c.combo(456)->setCurrentIndex(3);  // pass down
    c.combo(454)->setCurrentIndex(2);  // to form 2

    OnNextDialog<FieldPropertiesDialog>([](FieldPropertiesDialog* d) {
        d->check(101)->click();
        d->edit(301)->setText(QStringLiteral("6"));
        d->combo(401)->setCurrentIndex(3);
        d->check(102)->click();
        QTest::keyClicks(d->edit(302), QStringLiteral("4x2"));
        d->check(104)->click();
        OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
            QWidget* g = grid->grid();
            QTest::mouseClick(g, Qt::LeftButton, {}, grid->grid()->CellRect(9).center());
            QTest::keyClick(g, Qt::Key_Left);  // the first column holds
            for (int k = 0; k < 6; ++k)
                QTest::keyClick(g, Qt::Key_Down);  // from HT (09) down to F1 (0F)
            QTest::keyClick(g, Qt::Key_Space);
            QCOMPARE(grid->ResultText(), QStringLiteral(" HT F1"));
            grid->okButton()->click();
        });
        QTest::mouseClick(d->edit(304), Qt::LeftButton);
        QCOMPARE(d->edit(304)->text(), QStringLiteral(" HT F1"));
        d->okButton()->click();
    });
    c.button(201)->click();

    c.combo(451)->setCurrentIndex(1);
    c.combo(401)->setCurrentIndex(TypePassDown);
    c.edit(301)->setText(QStringLiteral("PD:"));
    sheet->okButton()->click();
}

// Opens "more..." of line 1 again, changes everything and cancels: the
// grid's Cancel, then the properties dialog's.
void ChangeLinePropertiesAndCancel(EditSheet* sheet)
{
    ControlPanel& c = *sheet->formPage()->panel();
    OnNextDialog<FieldPropertiesDialog>([](FieldPropertiesDialog* d) {
        d->edit(301)->setText(QStringLiteral("200"));
        d->edit(302)->setText(QStringLiteral("7"));
        d->check(106)->click();
        d->edit(306)->setText(QStringLiteral("999"));
        OnNextDialog<CharacterGridDialog>([](CharacterGridDialog* grid) {
            grid->button(201)->click();
            QTest::mouseClick(grid->grid(), Qt::LeftButton, {}, grid->grid()->CellRect(27).center());
            grid->cancelButton()->click();
        });
        QTest::mouseClick(d->edit(304), Qt::LeftButton);
        QCOMPARE(d->edit(304)->text(), QStringLiteral(" HT F1"));
        d->cancelButton()->click();
    });
    c.button(201)->click();
    sheet->okButton()->click();
}

}  // namespace

void DesignAndTryTest::lineProperties()
{
    QVERIFY(dir.isValid());
    test::Designer d(dir.path());
    QVERIFY(d.active);

    OnNextDialog<EditSheet>(LayOutLineProperties);
    d.Key(Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(d.State(), SimState::MainMenu);

    // The form opens on its initial value; Enter takes it as the record.
    d.Type("1");
    QCOMPARE(d.Line(0), std::string("Qty:42"));
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().CurrentTarget(), 2);
    QCOMPARE(d.Sim().PassDownBuffer(), std::string("000042\t\x0F"));

    const QString path = dir.filePath(QStringLiteral("props.KPR"));
    d.prompter.files = {test::Local(path)};
    d.window->activateWindow();  // the shortcuts wait for the window to be active again
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    d.Key(Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = test::ReadBytes(path);
    QCOMPARE(saved.size(), 18942);

    QProcess tool;
    tool.start(QStringLiteral(KESTRIN_TOOL), {QStringLiteral("info"), path});
    QVERIFY(tool.waitForFinished(30000));
    const QString info = QString::fromLatin1(tool.readAllStandardOutput());
    QVERIFY2(info.contains(QStringLiteral("line 1: integer \"Qty:\", length 0..5\n"
                                          "      fixed length 6 Right aligned (filled with 0), "
                                          "initial value \"42\", suffix codes HT F1\n")),
             qPrintable(info));

    // Cancel in the grid and in the properties dialog: the file stays as it was.
    OnNextDialog<EditSheet>(ChangeLinePropertiesAndCancel);
    d.Key(Qt::Key_E, Qt::ControlModifier);
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    QVERIFY(d.state.projectDirty);
    d.Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!d.state.projectDirty);
    QCOMPARE(test::ReadBytes(path), saved);
    QVERIFY(d.prompter.shown.size() == 1);  // the Save As dialog, and no message
}

QTEST_MAIN(DesignAndTryTest)
#include "DesignAndTryTest.moc"
