/*
 * Drives the simulator's system screens (main menu, connecting, utilities, program settings) and
 * designed menus by key codes. The tests check the resulting state, highlighted line, painted rows
 * and repaint areas. SystemScreens opens a screen by its show command or menu key, walks the
 * highlight down with arrows, presses one key, and compares state and highlight with a KeyCase
 * row. DesignedMenus writes menus 1 and 2 into the project and starts the application from menu 1,
 * where targets 11 and 12 address menus 1 and 2.
 */
#include "SimulatorFixture.h"

#include "simulator/FaceLayout.h"

namespace kestrin {
namespace {

using test::SimulatorFixture;

// One key press: the screen and highlight before it, and the screen and highlight expected after.
struct KeyCase {
    SimState from;
    int highlight;  // before the key
    int key;
    SimState to;
    int highlightAfter;
};

// Puts the simulator on a system screen with a given highlighted line.
class SystemScreens : public SimulatorFixture {
protected:
    void GoTo(SimState screen, int highlight)
    {
        switch (screen) {
        case SimState::MainMenu: sim.SimKey(simkey::kShowMainMenu); break;
        case SimState::Connecting: Keys({simkey::kShowMainMenu, simkey::kShowConnecting}); break;
        case SimState::Utilities: sim.SimKey(simkey::kShowUtilities); break;
        case SimState::ProgramSettings: Keys({simkey::kShowUtilities, 1}); break;
        // Any other state fails the test at once.
        default: FAIL();
        }
        ASSERT_EQ(sim.State(), screen);
        // Walk the highlight with the arrows, as a user would.
        const int down = screen == SimState::ProgramSettings ? highlight - 2 : highlight - sim.Screen().highlightLine;
        for (int i = 0; i < down; ++i)
            sim.SimKey(simkey::kDown);
        ASSERT_EQ(sim.Screen().highlightLine, highlight);
    }

    void Run(const KeyCase& c)
    {
        // Labels each failure with its row, since Run is called in loops.
        SCOPED_TRACE(testing::Message() << "screen " << static_cast<int>(c.from) << " line " << c.highlight << " key "
                                        << c.key);
        GoTo(c.from, c.highlight);
        sim.SimKey(c.key);
        EXPECT_EQ(sim.State(), c.to);
        EXPECT_EQ(sim.Screen().highlightLine, c.highlightAfter);
    }
};

// The main menu's 3 rows wrap both ways. Digits 2 and 3, or a side key on the highlighted item,
// open Connecting and Utilities. Key 4, ESC and ALPHA leave it unchanged.
TEST_F(SystemScreens, MainMenuKeys)
{
    const KeyCase cases[] = {
        {SimState::MainMenu, 1, simkey::kUp, SimState::MainMenu, 3},
        {SimState::MainMenu, 2, simkey::kUp, SimState::MainMenu, 1},
        {SimState::MainMenu, 3, simkey::kDown, SimState::MainMenu, 1},
        {SimState::MainMenu, 1, simkey::kDown, SimState::MainMenu, 2},
        {SimState::MainMenu, 1, 2, SimState::Connecting, 0},
        {SimState::MainMenu, 2, 3, SimState::Utilities, 1},
        {SimState::MainMenu, 2, simkey::kLeftSide, SimState::Connecting, 0},
        {SimState::MainMenu, 3, simkey::kRightSide, SimState::Utilities, 1},
        {SimState::MainMenu, 2, 4, SimState::MainMenu, 2},
        {SimState::MainMenu, 1, simkey::kEsc, SimState::MainMenu, 1},
        {SimState::MainMenu, 1, simkey::kAlpha, SimState::MainMenu, 1},
    };
    for (const KeyCase& c : cases)
        Run(c);
}

TEST_F(SystemScreens, ConnectingUtilitiesAndProgramSettingsKeys)
{
    const KeyCase cases[] = {
        // Connecting: only ESC leads back, to item 2.
        {SimState::Connecting, 1, simkey::kEsc, SimState::MainMenu, 2},
        {SimState::Connecting, 1, simkey::kLeftSide, SimState::Connecting, 1},
        {SimState::Connecting, 1, simkey::kDown, SimState::Connecting, 1},
        // Utilities (7 rows): wrap both ways, item 1 leads to the settings.
        {SimState::Utilities, 1, simkey::kUp, SimState::Utilities, 7},
        {SimState::Utilities, 7, simkey::kDown, SimState::Utilities, 1},
        {SimState::Utilities, 4, 1, SimState::ProgramSettings, 2},
        {SimState::Utilities, 1, simkey::kRightSide, SimState::ProgramSettings, 2},
        {SimState::Utilities, 2, simkey::kRightSide, SimState::Utilities, 2},
        {SimState::Utilities, 1, 2, SimState::Utilities, 1},
        {SimState::Utilities, 5, simkey::kEsc, SimState::MainMenu, 3},
        // Program Settings: the highlight runs over lines 2..8.
        {SimState::ProgramSettings, 2, simkey::kUp, SimState::ProgramSettings, 8},
        {SimState::ProgramSettings, 8, simkey::kDown, SimState::ProgramSettings, 2},
        {SimState::ProgramSettings, 5, 7, SimState::Utilities, 1},
        {SimState::ProgramSettings, 5, simkey::kLeftSide, SimState::Utilities, 1},
        {SimState::ProgramSettings, 3, simkey::kEsc, SimState::Utilities, 1},
        {SimState::ProgramSettings, 3, 8, SimState::ProgramSettings, 3},
        {SimState::ProgramSettings, 3, simkey::kZero, SimState::ProgramSettings, 3},
    };
    for (const KeyCase& c : cases)
        Run(c);
}

// The main menu and Connecting use the large pitch and Utilities the small one. The rows' trailing
// spaces are part of the expected text.
TEST_F(SystemScreens, ScreensShowTheirPromptRows)
{
    EXPECT_EQ(Line(0), "1.Collect data ");
    EXPECT_EQ(Line(2), "3.Utilities    ");
    EXPECT_EQ(Line(4), "");
    EXPECT_TRUE(sim.Screen().largePitch);

    sim.SimKey(2);
    EXPECT_EQ(Line(0), "Connecting...  ");
    EXPECT_EQ(Line(3), "cancel.        ");
    EXPECT_TRUE(sim.Screen().largePitch);

    Keys({simkey::kEsc, 3});
    EXPECT_FALSE(sim.Screen().largePitch);
    EXPECT_EQ(Line(0), "1. Prog. Settings   ");
    EXPECT_EQ(Line(6), "7. Memory & Power   ");
    EXPECT_EQ(Line(7), "");  // 7 rows without lookup file 1

    // With 8 utilities, the up arrow from row 1 wraps to the new last row, 8.
    sim.SetUtilityCount(8);
    Keys({simkey::kEsc, 3, simkey::kUp});
    EXPECT_EQ(Line(7), "8. Load Lookup File ");
    EXPECT_EQ(sim.Screen().highlightLine, 8);

    // Down wraps from 8 back to 1, and key 1 opens Program Settings.
    sim.SimKey(simkey::kDown);
    sim.SimKey(1);
    EXPECT_EQ(Line(0), " [PROGRAM SETTINGS] ");
    EXPECT_EQ(Line(7), "8.View Settings     ");
}

// An arrow repaints only face::MenuLines. A change of screen repaints the whole display.
TEST_F(SystemScreens, ArrowsOnTheMainMenuRepaintOnlyItsLines)
{
    host.invalidated.clear();
    sim.SimKey(simkey::kDown);
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_EQ(host.invalidated[0], face::MenuLines());
    sim.SimKey(3);
    EXPECT_EQ(host.invalidated.back(), face::WholeDisplay());
}

// kShowMainMenu sets the highlight back to 1, even after an arrow moved it on Utilities.
TEST_F(SystemScreens, CommandCodes)
{
    Keys({simkey::kShowUtilities, simkey::kDown});
    sim.SimKey(simkey::kShowMainMenu);
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.Screen().highlightLine, 1);

    sim.SimKey(simkey::kShowConnecting);
    EXPECT_EQ(sim.State(), SimState::Connecting);

    sim.SimKey(simkey::kShowUtilities);
    EXPECT_EQ(sim.State(), SimState::Utilities);
    EXPECT_EQ(sim.Screen().highlightLine, 1);

    // Codes 54 to 57 leave the Utilities screen as it is.
    for (int code = 54; code <= 57; ++code) {
        sim.SimKey(code);
        EXPECT_EQ(sim.State(), SimState::Utilities);
    }
}

// Key 1 with nothing defined shows one warning, posts command 1010, ends the key press, and stays
// on the main menu.
TEST_F(SimulatorFixture, NothingToRunWarnsAndPostsNew)
{
    host.invalidated.clear();
    sim.SimKey(1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, "No executable program");
    EXPECT_EQ(prompter.shown[0].text, "Please define your program!");
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(host.posted, std::vector<int>{1010});
    EXPECT_EQ(host.keyPressesEnded, 1);
    EXPECT_EQ(sim.State(), SimState::MainMenu);

    // Starting from menu 1 with no named item is just as empty.
    state.project.system.startFrom = 1;
    sim.SimKey(simkey::kRightSide);
    EXPECT_EQ(prompter.shown.size(), 2u);
}

class DesignedMenus : public SimulatorFixture {
protected:
    // Menu 1 with `named` items "Item 1".., each leading to menu 2, whose
    // one item and ESC lead back to menu 1; the application starts there.
    void MakeMenu(int named, bool caption)
    {
        MenuRecord& m = MenuAt(1);
        m.captionOn = caption ? 1 : 0;
        SetText(m.caption, "MY MENU");
        for (int i = 0; i < named; ++i) {
            SetText(m.itemName[i], ("Item " + std::to_string(i + 1)).c_str());
            // 11 + 1 addresses menu 2.
            m.itemTarget[i] = static_cast<Byte>(11 + 1);  // menu 2
        }
        // ESC target 0 leads to the main menu.
        m.escTarget = 0;
        state.project.system.startFrom = 1;
        MenuAt(2).escTarget = 11;
        SetText(MenuAt(2).itemName[0], "Back");
        MenuAt(2).itemTarget[0] = 11;
    }
};

// Ten named items: the display holds eight, and digits reach all ten.
TEST_F(DesignedMenus, TenItemsShowEightAndDigitsReachAll)
{
    MakeMenu(10, false);
    sim.SimKey(1);
    ASSERT_EQ(sim.State(), SimState::DesignedMenu);
    EXPECT_EQ(sim.CurrentTarget(), 11);
    EXPECT_EQ(MenuAt(1).itemCount, 10);
    EXPECT_EQ(Line(0), "Item 1");
    EXPECT_EQ(Line(7), "Item 8");
    EXPECT_EQ(sim.Screen().highlightLine, 1);

    // Twelve downs stop on item 8 (index 7) with no wrap. Twelve ups stop on index 0.
    for (int i = 0; i < 12; ++i)
        sim.SimKey(simkey::kDown);
    EXPECT_EQ(MenuAt(1).selectedItem, 7);
    EXPECT_EQ(sim.Screen().highlightLine, 8);
    for (int i = 0; i < 12; ++i)
        sim.SimKey(simkey::kUp);
    EXPECT_EQ(MenuAt(1).selectedItem, 0);

    // Key 9 and key 0 pick items 9 and 10, which are not on the display.
    sim.SimKey(9);
    // Key 9 selects index 8 and follows its target to menu 2, 12.
    EXPECT_EQ(MenuAt(1).selectedItem, 8);
    EXPECT_EQ(sim.CurrentTarget(), 12);
    // ESC from menu 2 opens menu 1 without reset: item 9 stays selected.
    sim.SimKey(simkey::kEsc);
    EXPECT_EQ(sim.CurrentTarget(), 11);
    EXPECT_EQ(MenuAt(1).selectedItem, 8);
    EXPECT_EQ(sim.Screen().highlightLine, 9);  // below the display: nothing highlighted

    // kZero selects item 10 (index 9) and goes to menu 2, whose key 1 ("Back") leads on.
    sim.SimKey(simkey::kZero);
    EXPECT_EQ(MenuAt(1).selectedItem, 9);
    // An item of menu 2 opens menu 1 with reset.
    sim.SimKey(1);
    EXPECT_EQ(sim.CurrentTarget(), 11);
    // Reaching menu 1 through an item resets its selection to the first item.
    EXPECT_EQ(MenuAt(1).selectedItem, 0);
}

TEST_F(DesignedMenus, CaptionTakesTheFirstLine)
{
    MakeMenu(10, true);
    sim.SimKey(1);
    EXPECT_EQ(Line(0), "MY MENU");
    EXPECT_EQ(Line(1), "Item 1");
    EXPECT_EQ(Line(7), "Item 7");
    EXPECT_EQ(sim.Screen().highlightLine, 2);
    Keys({simkey::kDown, simkey::kDown});
    EXPECT_EQ(sim.Screen().highlightLine, 4);

    // Enter follows the selected item; ESC with target 0 goes to the main menu.
    sim.SimKey(simkey::kLeftSide);
    EXPECT_EQ(sim.CurrentTarget(), 12);
    // The first ESC returns to menu 1 and the second takes target 0 to the main menu.
    Keys({simkey::kEsc, simkey::kEsc});
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.Screen().highlightLine, 1);
}

TEST_F(DesignedMenus, BlankItemsAreCountedOutButShownInPlace)
{
    MenuRecord& m = MenuAt(1);
    SetText(m.itemName[0], "First");
    SetText(m.itemName[1], "    ");
    SetText(m.itemName[2], "Third");
    m.itemTarget[0] = m.itemTarget[1] = m.itemTarget[2] = 0;
    state.project.system.startFrom = 1;
    sim.SimKey(1);
    // These three names give itemCount 2. The display shows the first two names as stored and
    // leaves row 3 empty.
    EXPECT_EQ(m.itemCount, 2);
    EXPECT_EQ(Line(0), "First");
    EXPECT_EQ(Line(1), "    ");
    EXPECT_EQ(Line(2), "");

    // A digit beyond the counted items does nothing; the cursor stops at item 2.
    sim.SimKey(3);
    EXPECT_EQ(sim.State(), SimState::DesignedMenu);
    Keys({simkey::kDown, simkey::kDown});
    // Two downs stop on the last counted item, index 1.
    EXPECT_EQ(m.selectedItem, 1);
}

}  // namespace
}  // namespace kestrin
