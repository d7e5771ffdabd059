// The PC keyboard presses the terminal's keys, through the real window.

#include "DesignerFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

using namespace kestrin;

namespace {

// A project whose form 1 has a text line, so that every key leads somewhere
// harmless.
void AddTextForm(AppState& state)
{
    // Form 1 has one text line of up to ten characters, and ESC from it returns to the main menu.
    FormRecord& form = state.project.forms[0];
    form.dataType[0] = TypeText;
    SetText(form.prompt[0], "A:");
    form.maxLength[0] = 10;
    form.escTarget = kTargetMain;
}

// Colour of one pixel 8 to the right of a key's centre in a fresh grab of the face, used to tell a
// pressed key from a released one.
QColor PixelOfKey(FaceWindow& face, int key)
{
    return face.grab().toImage().pixelColor(FaceKeyOf(key).hit.center() + QPoint(8, 0));
}

}  // namespace

class FaceKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }
    // Every test function and every data row gets an empty program folder: the old folder is
    // removed and a new temporary directory takes its place.
    void cleanup()
    {
        dir.remove();
        dir = QTemporaryDir();
    }

    void keysReachTheFace();
    void pcKeysPressTerminalKeys_data();
    void pcKeysPressTerminalKeys();
    void heldKeysAreDrawnPressed();
    void keysWorkTheScreensAndTheForm();
    void insertSwitchesLetterEntryOnlyInAForm();
    void aHeldKeyIsOnePress();
    void pcLettersTypeInLetterEntry();
    void withTheScannerGapKeysWaitOneGap();

private:
    QTemporaryDir dir;
};

void FaceKeyboardTest::keysReachTheFace()
{
    test::Designer d(dir.path());
    QVERIFY(d.active);
    QCOMPARE(QApplication::focusWidget(), d.window->face());
    d.Key(Qt::Key_Down);
    QCOMPARE(d.Sim().Screen().highlightLine, 2);
}

// Each row pairs a PC key and its modifiers with the terminal key it must press. Plain comma,
// letters, and keys with Ctrl or Alt press nothing. Keypad comma presses the point key, 12, and
// keypad Enter, 17, is a different key from Return, 16.
void FaceKeyboardTest::pcKeysPressTerminalKeys_data()
{
    QTest::addColumn<int>("pcKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("terminalKey");  // 0: no terminal key

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    for (int digit = 1; digit <= 9; ++digit)
        QTest::addRow("digit %d", digit) << int(Qt::Key_0) + digit << none << digit;
    QTest::newRow("0") << int(Qt::Key_0) << none << 11;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 11;
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << 10;
    QTest::newRow("point") << int(Qt::Key_Period) << none << 12;
    QTest::newRow("keypad comma") << int(Qt::Key_Comma) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 12;
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 16;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 17;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 23;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 21;
    QTest::newRow("left") << int(Qt::Key_Left) << none << 18;
    QTest::newRow("up") << int(Qt::Key_Up) << none << 19;
    QTest::newRow("right") << int(Qt::Key_Right) << none << 20;
    QTest::newRow("down") << int(Qt::Key_Down) << none << 22;
    QTest::newRow("Insert is ALPHA") << int(Qt::Key_Insert) << none << 13;
    QTest::newRow("F2 is FN") << int(Qt::Key_F2) << none << 15;
    QTest::newRow("letter") << int(Qt::Key_A) << none << 0;
    QTest::newRow("Ctrl+5") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << 0;
}

void FaceKeyboardTest::pcKeysPressTerminalKeys()
{
    QFETCH(int, pcKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, terminalKey);

    test::Designer d(dir.path());
    AddTextForm(d.state);
    FaceWindow& face = d.Face();
    // A press holds the key: the key stays drawn pressed, and the simulator has already taken it
    // before any release.
    QTest::keyPress(d.window->windowHandle(), Qt::Key(pcKey), modifiers);
    QCOMPARE(face.PressedKey(), terminalKey);
    QCOMPARE(face.KeyHeld(), terminalKey != 0);
    if (terminalKey != 0)
        QCOMPARE(d.Sim().LastKey(), terminalKey);
    QTest::keyRelease(d.window->windowHandle(), Qt::Key(pcKey), modifiers);
    QVERIFY(!face.KeyHeld());
    // The static mapping must agree with what the window did, including 0 for the keys it ignores.
    QCOMPARE(FaceWindow::TerminalKeyOf(pcKey, modifiers), terminalKey);
}

void FaceKeyboardTest::heldKeysAreDrawnPressed()
{
    test::Designer d(dir.path());
    AddTextForm(d.state);
    FaceWindow& face = d.Face();
    const QColor released = PixelOfKey(face, 5);
    const QColor released6 = PixelOfKey(face, 6);
    QTest::keyPress(d.window->windowHandle(), Qt::Key_5);
    // Pressing must darken the key's sample by more than 15 in lightness.
    QVERIFY(PixelOfKey(face, 5).lightness() + 15 < released.lightness());

    // A second key pressed before the first is let go takes over.
    QTest::keyPress(d.window->windowHandle(), Qt::Key_6);
    QCOMPARE(PixelOfKey(face, 5), released);
    QCOMPARE(face.PressedKey(), 6);
    // Releasing 5, which is no longer the pressed key, leaves 6 held.
    QTest::keyRelease(d.window->windowHandle(), Qt::Key_5);
    QVERIFY(face.KeyHeld());
    QTest::keyRelease(d.window->windowHandle(), Qt::Key_6);
    QVERIFY(!face.KeyHeld());
    QCOMPARE(PixelOfKey(face, 6), released6);
}

void FaceKeyboardTest::keysWorkTheScreensAndTheForm()
{
    test::Designer d(dir.path());
    AddTextForm(d.state);
    d.Key(Qt::Key_Up);
    QCOMPARE(d.Sim().Screen().highlightLine, 3);
    d.Key(Qt::Key_Down);
    d.Key(Qt::Key_Down);
    QCOMPARE(d.Sim().Screen().highlightLine, 2);
    // Enter on item 2 starts a connection, and ESC leaves it for the main menu.
    d.Key(Qt::Key_Return);
    QCOMPARE(d.State(), SimState::Connecting);
    d.Key(Qt::Key_Escape);
    QCOMPARE(d.State(), SimState::MainMenu);

    d.Type("1");
    QCOMPARE(d.State(), SimState::FormEntry);
    d.Type("-1.50");
    QCOMPARE(d.Line(0), std::string("A:-1.50"));
    // Two Backspaces take 0 and 5 off -1.50, leaving -1., so 7 gives -1.7.
    d.Key(Qt::Key_Backspace);
    d.Key(Qt::Key_Backspace);
    d.Type("7");
    QCOMPARE(d.Data(0), std::string("-1.7"));
    // Keypad Enter works as Enter does here: the record is saved and the line cleared.
    d.Key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(d.State(), SimState::FormEntry);  // form 1 follows itself
    QCOMPARE(d.Sim().RecordCounter(), 1);
    QCOMPARE(d.Line(0), std::string("A:"));
    d.Key(Qt::Key_Escape);
    QCOMPARE(d.State(), SimState::MainMenu);
}

void FaceKeyboardTest::insertSwitchesLetterEntryOnlyInAForm()
{
    test::Designer d(dir.path());
    AddTextForm(d.state);
    FaceWindow& face = d.Face();
    face.StopTicks();  // letters end by the next key only
    auto indicator = [&face] { return face.grab().toImage().pixelColor(face::kAlphaIndicatorAt + QPoint(3, 4)); };
    const QColor off = indicator();

    // Insert does nothing in the main menu; it switches letter entry only once form 1 is open.
    d.Key(Qt::Key_Insert);
    QVERIFY(!d.Sim().Screen().alphaMode);
    d.Type("1");
    d.Key(Qt::Key_Insert);
    QVERIFY(d.Sim().Screen().alphaMode);
    QVERIFY(indicator() != off);
    // Three presses of key 2 cycle to C, which waits until another key commits it.
    d.Type("222");
    QVERIFY(d.Sim().Entry().letterPending);
    d.Key(Qt::Key_Insert);  // commits C, letter entry off
    QVERIFY(!d.Sim().Screen().alphaMode);
    QCOMPARE(indicator(), off);
    // With letter entry off, 2 is a digit again and follows the committed C.
    d.Type("2");
    QCOMPARE(d.Line(0), std::string("A:C2"));
}

void FaceKeyboardTest::aHeldKeyIsOnePress()
{
    test::Designer d(dir.path());
    AddTextForm(d.state);
    d.Type("1");
    FaceWindow& face = d.Face();
    for (int i = 0; i < 3; ++i) {
        // Presses after the first are marked auto-repeat, and each comes after an auto-repeat
        // release. They must not count as new presses, so only one 7 is typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), i > 0);
        QApplication::sendEvent(&face, &press);
        if (i > 0) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), true);
            QApplication::sendEvent(&face, &release);
        }
    }
    QVERIFY(face.KeyHeld());
    // Only a release that is not auto-repeat ends the hold.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(&face, &release);
    QVERIFY(!face.KeyHeld());
    QCOMPARE(d.Data(0), std::string("7"));
}

void FaceKeyboardTest::pcLettersTypeInLetterEntry()
{
    test::Designer d(dir.path());
    AddTextForm(d.state);
    d.Face().StopTicks();
    d.Type("1");
    d.Type("ab");  // letter entry off: letters do nothing
    QCOMPARE(d.Data(0), std::string(""));
    d.Key(Qt::Key_Insert);
    d.Type("ab");
    QCOMPARE(d.Data(0), std::string("AB"));
    d.Type("22");  // the terminal's multi-tap still works beside them
    // A PC letter commits the B left pending by the two taps, so the data reads ABB and then C.
    d.Type("c");
    QCOMPARE(d.Data(0), std::string("ABBC"));
    d.Key(Qt::Key_D, Qt::ShiftModifier);
    d.Type("1");  // the digit key's letter: space, pending
    // The pending space is not yet in the line.
    QCOMPARE(d.Line(0), std::string("A:ABBCD"));
    QVERIFY(d.Sim().Entry().letterPending);
}

void FaceKeyboardTest::withTheScannerGapKeysWaitOneGap()
{
    test::Designer d(dir.path());
    AddTextForm(d.state);
    d.Face().SetScanGap(30);
    // A character waits to see whether a scanner's burst goes on.
    d.Type("1");
    // Right after the key the screen has not moved; form 1 opens only once the gap has passed.
    QCOMPARE(d.State(), SimState::MainMenu);
    QTRY_COMPARE(d.State(), SimState::FormEntry);
    // Two characters and Enter are a person's, however fast: keys.
    d.Type("12");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().RecordCounter(), 1);
    // Another key hands on what waits before it goes itself.
    d.Type("34");
    // Backspace first hands on 3 and 4, then removes the 4.
    d.Key(Qt::Key_Backspace);
    QCOMPARE(d.Data(0), std::string("3"));
    // Three and Enter within the gap are a scan: the line takes it whole.
    d.Type("567");
    // Enter closes the burst of 567, and the record is saved at once, which clears the line.
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().RecordCounter(), 2);
    QCOMPARE(d.Line(0), std::string("A:"));
    // The gap goes back to 0, the value the fixture set.
    d.Face().SetScanGap(0);
}

QTEST_MAIN(FaceKeyboardTest)
#include "FaceKeyboardTest.moc"
