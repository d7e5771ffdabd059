/*
 * Checks how the simulator draws and drives a running form: prompts, initial values, counters,
 * sign columns, input marks, pass-down data spread over extension lines, the error screen, and
 * jumps between forms and menus by target number. Each test fills form or menu records through the
 * fixture's FormAt, MenuAt and SetLine, opens form 1 with Run, then reads the screen lines, the
 * entry state and the host's invalidated areas. Form lines are set up before Run. Targets changed
 * later take effect at the next key that follows them.
 */
#include "SimulatorFixture.h"

#include "simulator/FaceLayout.h"

namespace kestrin {
namespace {

// Fixture that only adds Run; the screen, entry and host checks all come from SimulatorFixture.
class FormScreen : public test::SimulatorFixture {
protected:
    // Runs the application from the main menu (form 1 first).
    void Run() { sim.SimKey(1); }
};

TEST_F(FormScreen, OpeningShowsPromptsInitialValuesAndCounters)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeFixed, "ORDER");
    SetLine(f, 1, TypeInteger, "Qty:", 5);
    f.initialOn[1] = 1;
    SetText(f.initialValue[1], "12");
    SetLine(f, 2, TypeCounter, "No.");
    SetLine(f, 3, TypeText, "Note:");
    SetLine(f, 5, TypePrompt, "after the last input");
    f.escTarget = 0;
    Run();

    ASSERT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(sim.CurrentTarget(), 1);
    EXPECT_EQ(f.lastInputLine, 4);
    EXPECT_EQ(sim.Screen().highlightLine, 0);
    EXPECT_FALSE(sim.Screen().largePitch);
    EXPECT_EQ(Line(0), "ORDER");
    EXPECT_EQ(Line(1), "Qty:12");
    // The counter shows the completed records in four digits, so it starts as "0000" and later
    // shows 12 as "0012".
    EXPECT_EQ(Line(2), "No.0000");
    EXPECT_EQ(Line(3), "Note:");
    EXPECT_EQ(Line(4), "");
    EXPECT_EQ(Line(5), "after the last input");
    // The cursor waits on the first input line, at the start of its input area.
    EXPECT_EQ(f.activeLine, 1);
    EXPECT_EQ(sim.Entry().cursorRow, 1);
    // Column 4 is just past the four-character "Qty:" prompt, where the input area begins.
    EXPECT_EQ(sim.Entry().cursorCol, 4);
    EXPECT_EQ(sim.Entry().Data(1), "12");
    // Opening a form redraws the whole display, not single lines.
    EXPECT_EQ(host.invalidated.back(), face::WholeDisplay());

    // The counter shows the completed records; ESC goes to the main menu.
    sim.SimKey(simkey::kEsc);
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.Screen().highlightLine, 1);
    sim.SetRecordCounter(12);
    Run();
    EXPECT_EQ(Line(2), "No.0012");
}

TEST_F(FormScreen, DownArrowDoesNothingInAForm)
{
    SetLine(FormAt(1), 0, TypeText, "A:");
    SetLine(FormAt(1), 1, TypeText, "B:");
    Run();
    host.invalidated.clear();
    sim.SimKey(simkey::kDown);
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(FormAt(1).activeLine, 0);
    // No redraw either, since nothing on the display changed.
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(FormScreen, AutoLinesGetASignColumnWhenThereIsRoom)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeAuto, "Amt", 4);  // 3 + 2*4 + 1 = 12 <= 20
    SetLine(f, 1, TypeAuto, "Sum", 4);
    f.lookupField[1] = 9;                 // a minus field shows "+"
    SetLine(f, 2, TypeAuto, "Total", 8);  // 5 + 16 + 1 = 22 > 20: no sign column
    Run();
    EXPECT_TRUE(sim.Entry().signShown[0]);
    // The input starts at column 8, so 4 digits end at column 11, the 12 columns the count above
    // gives. Column 7 holds the sign, which stays blank on a plain line.
    EXPECT_EQ(sim.Entry().startColumn[0], 8);
    EXPECT_EQ(Line(0), "Amt     ");
    EXPECT_EQ(Line(1), "Sum    +");
    EXPECT_FALSE(sim.Entry().signShown[2]);
    // With no sign column, the input starts right after the five-character prompt.
    EXPECT_EQ(sim.Entry().startColumn[2], 5);
    EXPECT_EQ(Line(2), "Total");
    EXPECT_EQ(sim.Entry().cursorCol, 8);
}

TEST_F(FormScreen, InputMarksFillTheFieldAndItsExtensionLines)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "Name:", 30);
    f.inputMark[0] = '_';
    SetLine(f, 1, TypeExtension, "", 15);
    SetLine(f, 2, TypeInteger, "Qty:", 3);
    f.inputMark[2] = '.';
    Run();
    // The first line's marks stop at column 19, 15 marks after the prompt. The other 15 of the 30
    // characters go to the extension line.
    EXPECT_EQ(Line(0), "Name:_______________");  // up to column 19
    EXPECT_EQ(Line(1), "_______________");       // the extension's 15 characters
    EXPECT_EQ(Line(2), "Qty:");                  // only the active line is marked
}

TEST_F(FormScreen, PassDownLinesSpreadOverExtensionLines)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypePassDown, "PD:");
    SetLine(f, 1, TypeExtension, "");
    SetLine(f, 2, TypeText, "Next:");
    sim.SetPassDownBuffer("ABCDEFGHIJKLMNOPQ"
                          "abcdefghijklmnopqrst"
                          "XYZ  ");
    Run();
    EXPECT_EQ(Line(0), "PD:ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(Line(1), "abcdefghijklmnopqrst");
    EXPECT_EQ(Line(2), "Next:");
    // The rest has no line to go to; the buffer keeps the whole record.
    EXPECT_EQ(sim.PassDownBuffer().size(), 42u);
    // The cursor passes the pass-down and extension lines and stops on the first input line.
    EXPECT_EQ(FormAt(1).activeLine, 2);
}

TEST_F(FormScreen, LargeFormsShortenThePassDownBuffer)
{
    FormRecord& f = FormAt(1);
    f.font = 1;
    SetLine(f, 0, TypePassDown, "PD:");
    SetLine(f, 1, TypeText, "X:");
    sim.SetPassDownBuffer(std::string(80, 'a') + "  ");
    Run();
    EXPECT_EQ(sim.PassDownBuffer().size(), 57u);  // 60 less the prompt
    EXPECT_EQ(Line(0), "PD:" + std::string(12, 'a'));
}

TEST_F(FormScreen, ErrorScreenKeepsTheFormAndAnyKeyReturns)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeInteger, "Qty:");
    f.initialOn[0] = 1;
    SetText(f.initialValue[0], "7");
    Run();
    // Letter entry is switched on before the error so that the check below can show the error
    // screen turns it off.
    sim.ToggleLetterEntry();
    sim.ShowErrorScreen(EntryError::TooShort);
    EXPECT_EQ(sim.State(), SimState::ErrorScreen);
    EXPECT_EQ(Line(0), "Qty:7");
    EXPECT_EQ(Line(4), "********************");
    EXPECT_EQ(Line(5), "Data is too short!  ");
    EXPECT_EQ(Line(6), "Press any key...    ");
    EXPECT_EQ(Line(7), "********************");
    EXPECT_FALSE(sim.Screen().alphaMode);

    // Power counts as any key: the box is wiped and the entered data is kept.
    sim.SimKey(simkey::kPower);
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Line(0), "Qty:7");
    EXPECT_EQ(Line(4), "");
    EXPECT_EQ(sim.Entry().Data(0), "7");
}

TEST_F(FormScreen, TargetsChainFormsAndMenus)
{
    FormRecord& f1 = FormAt(1);
    SetLine(f1, 0, TypeText, "One:");
    f1.escTarget = 12;  // menu 2
    MenuRecord& m2 = MenuAt(2);
    SetText(m2.itemName[0], "To form 3");
    m2.itemTarget[0] = 3;
    SetText(m2.itemName[1], "Form 3 too");
    m2.itemTarget[1] = 3;
    m2.escTarget = 1;
    SetLine(FormAt(3), 0, TypeText, "Three:");
    Run();
    sim.SimKey(simkey::kEsc);
    EXPECT_EQ(sim.State(), SimState::DesignedMenu);
    EXPECT_EQ(sim.CurrentTarget(), 12);
    sim.SimKey(simkey::kDown);
    // Both items lead to form 3. The second one is picked so that its selection can be checked
    // after ESC comes back.
    sim.SimKey(simkey::kRightSide);  // the second item
    EXPECT_EQ(sim.CurrentTarget(), 3);
    EXPECT_EQ(Line(0), "Three:");
    // ESC from form 3 back to menu 2 keeps its selection; a target beyond menu 10 leads nowhere.
    FormAt(3).escTarget = 12;
    sim.SimKey(simkey::kEsc);
    EXPECT_EQ(sim.CurrentTarget(), 12);
    EXPECT_EQ(m2.selectedItem, 1);
    EXPECT_EQ(sim.Screen().highlightLine, 2);
    m2.itemTarget[0] = 21;
    // Key 1 picks the first item, which now points at 21, so the menu stays as it is.
    sim.SimKey(1);
    EXPECT_EQ(sim.CurrentTarget(), 12);
    EXPECT_EQ(sim.State(), SimState::DesignedMenu);
}

}  // namespace
}  // namespace kestrin
