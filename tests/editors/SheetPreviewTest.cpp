/*
 * Checks that SheetPreview draws a draft of the project on its own screen, and that what it draws
 * matches what the running simulator shows once the same edits are committed. The fixture leaves a
 * run on its main menu with a record counter and a pass-down buffer set. Preview snapshots the
 * project's bytes and the run's display, lets a callback fill preview.StartDraft(), and shows one
 * screen at the fixed time kNow. It then checks that neither the project nor the run moved.
 * CollectData drives the run onto its first designed screen, so a test can compare the two Display
 * values whole.
 */
#include "editors/SheetPreview.h"

#include "base/ScriptedPrompter.h"
#include "editors/FormWorkTable.h"
#include "editors/MenuWorkTable.h"
#include "session/AppState.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {
namespace {

// Fixed clock so the clock line is repeatable: 5 March at 14:30 reads "MAR 05, 14:30" in
// SystemScreensOfTheDraft.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 30));

// What a simulator's display shows, cursor included.
struct Display {
    std::vector<std::string> lines;
    int highlightLine = 0;
    bool largePitch = false;
    SimState state = SimState::MainMenu;
    int cursorRow = 0;
    int cursorCol = 0;
    bool operator==(const Display&) const = default;
};

// Copies all LcdScreen::kLines lines and reads the cursor from Entry() only in FormEntry, so no
// other state leaves a stale cursor in the result.
Display DisplayOf(const Simulator& sim)
{
    Display d;
    for (int i = 0; i < LcdScreen::kLines; ++i)
        d.lines.emplace_back(sim.Screen().Line(i));
    d.highlightLine = sim.Screen().highlightLine;
    d.largePitch = sim.Screen().largePitch;
    d.state = sim.State();
    if (d.state == SimState::FormEntry) {
        d.cursorRow = sim.Entry().cursorRow;
        d.cursorCol = sim.Entry().cursorCol;
    }
    return d;
}

// A new project in the built-in English and the simulator of its run, on
// the main menu with its third item highlighted, 7 records counted and a
// record passed down.
class SheetPreviewTest : public ::testing::Test {
protected:
    SheetPreviewTest()
    {
        state.textDefaults.Build(state.catalogue);
        state.ResetProject();
        // Counter 7 shows as "0007" both in the "No.0007" form line and at the end of the clock
        // line.
        running.SetRecordCounter(7);
        // Thirty characters, so a 20-column line cannot hold it: after "In:" the first 17 fit, and
        // the remaining 13, "RSTUVWXYZ0123", fall onto the extension line below.
        running.SetPassDownBuffer("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        running.ShowMainMenu(true);
        running.SimKey(simkey::kUp);
    }

    // Shows `screen` of the draft that `write` makes, checks that neither the
    // project nor the run changed, and returns the preview's display.
    Display Preview(const std::function<void(Project&)>& write, const PreviewScreen& screen)
    {
        // Copy-constructed before the draft is written, so the byte comparison below catches any
        // write that leaks from the draft into state.project.
        const auto project = std::make_unique<Project>(state.project);
        const Display run = DisplayOf(running);
        const int utilityCount = running.UtilityCount();
        // Whatever `write` does lands in the preview's draft, which is what Show renders.
        write(preview.StartDraft());
        EXPECT_TRUE(preview.Show(screen, kNow));
        EXPECT_TRUE(test::Bytes(state.project) == test::Bytes(*project));
        EXPECT_EQ(DisplayOf(running), run);
        EXPECT_EQ(running.UtilityCount(), utilityCount);
        EXPECT_EQ(running.RecordCounter(), 7);
        // Reads the preview's own simulator screen, not `running`, which the checks above keep
        // unchanged.
        return DisplayOf(preview.Screen());
    }

    // The run after the sheet's OK: the main menu, then Collect data.
    Display CollectData()
    {
        // Returns the run to its main menu and presses key 1 (Collect data), which opens the
        // committed form or menu for comparison with the preview.
        running.SimKey(simkey::kShowMainMenu);
        running.SimKey(1);
        return DisplayOf(running);
    }

    AppState state;
    ScriptedPrompter prompter;
    // Members are built in declaration order: the simulator needs `state` and `prompter` first,
    // and the preview needs both the project and `running`.
    Simulator running{state, prompter};
    SheetPreview preview{state.project, running};
    // Out-parameter for FormWorkTable::Commit. Its value is not checked here.
    bool dirty = false;
};

// A form previews exactly as the run opens it once the sheet's working copy
// is committed, whatever the form holds.
TEST_F(SheetPreviewTest, FormIsWhatTheRunShowsAfterOk)
{
    // `stored` writes straight into the project's form, while `edited` changes only the work
    // table, which reaches a project through WriteInto or Commit.
    struct Case {
        const char* name;
        std::function<void(FormRecord&)> stored;
        std::function<void(FormWorkTable&)> edited;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"typed prompt, input mark, counter",
         [](FormRecord& f) {
             test::SetFormLine(f, 0, TypeText, "", 12);
             f.inputMark[0] = '_';
             test::SetFormLine(f, 1, TypeCounter, "No.", 0);
         },
         [](FormWorkTable& w) { w.TypePrompt(0, "Article:"); },
         {"Article:____________", "No.0007", "", "", "", "", "", ""}},
        {"large font cuts prompts and drops lines 5-8",
         [](FormRecord& f) {
             const char* const prompts[] = {"Article number:", "Quantity counted:", "Shelf", "Aisle", "Bin"};
             for (int i = 0; i < 5; ++i)
                 test::SetFormLine(f, i, TypeText, prompts[i], 2);
         },
         [](FormWorkTable& w) { w.SetFont(1); },
         {"Article number:", "Quantity counte", "Shelf", "Aisle", "", "", "", ""}},
        {"initial value and sign column",
         [](FormRecord& f) {
             test::SetFormLine(f, 0, TypeAuto, "Qty", 4);
             f.lookupField[0] = 17;  // +field 1
             f.initialOn[0] = 1;
             SetText(f.initialValue[0], "5");
         },
         [](FormWorkTable& w) { w.TypePrompt(0, "Qty:"); },
         {"Qty:    +5", "", "", "", "", "", "", ""}},
        {"passed-down record over an extension line",
         [](FormRecord& f) {
             test::SetFormLine(f, 0, TypePassDown, "In:", 0);
             f.dataType[1] = TypeExtension;
             test::SetFormLine(f, 2, TypeBoolean, "Ok?", 1);
         },
         [](FormWorkTable& w) { w.TypePrompt(2, "Right?"); },
         {"In:ABCDEFGHIJKLMNOPQ", "RSTUVWXYZ0123", "Right?", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh project so that one case's form lines cannot leak into the
        // next.
        state.ResetProject();
        c.stored(state.project.forms[0]);
        FormWorkTable work;
        work.Load(state.project);
        work.ShowForm(0);
        c.edited(work);

        // -1 names no line being edited, so the cursor goes to the first input line.
        const Display shown = Preview([&work](Project& draft) { work.WriteInto(draft); }, PreviewScreen::Form(0, -1));
        EXPECT_EQ(shown.state, SimState::FormEntry);
        EXPECT_EQ(shown.lines, c.expected);

        work.Commit(state.project, dirty);
        // Compares the whole Display, cursor included, after the real commit.
        EXPECT_EQ(CollectData(), shown);
        // CollectData left the run inside the form, so it is put back on the main menu before the
        // next case.
        running.ShowMainMenu(true);
    }
}

TEST_F(SheetPreviewTest, CursorGoesToTheLineBeingEdited)
{
    struct Case {
        const char* name;
        int font;
        int line;
        int row;
        int column;
        std::string line3;
    };
    const Case cases[] = {
        {"no line: the first input line", 0, -1, 0, 5, "Qty:"},
        {"an input line, with its marks", 0, 2, 2, 4, "Qty:...."},
        {"a line without input", 0, 1, 1, 4, "Qty:"},
        {"an empty line", 0, 7, 7, 0, "Qty:"},
        {"line 5 of a large-font form", 1, 4, 0, 5, "Qty:"},
        {"line 4 of a large-font form", 1, 3, 3, 0, "Qty:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormWorkTable work;
        state.ResetProject();
        FormRecord& f = state.project.forms[0];
        test::SetFormLine(f, 0, TypeText, "Name:", 10);
        test::SetFormLine(f, 1, TypePrompt, "Then", 0);
        test::SetFormLine(f, 2, TypeInteger, "Qty:", 4);
        f.inputMark[2] = '.';
        // Case font 0 or 1 goes into the stored form before Load, so the work table picks it up.
        f.font = static_cast<Byte>(c.font);
        work.Load(state.project);
        const Display shown =
            Preview([&work](Project& draft) { work.WriteInto(draft); }, PreviewScreen::Form(0, c.line));
        EXPECT_EQ(shown.cursorRow, c.row);
        EXPECT_EQ(shown.cursorCol, c.column);
        EXPECT_EQ(shown.lines[2], c.line3);
    }
}

TEST_F(SheetPreviewTest, MenuIsWhatTheRunShowsAfterOk)
{
    state.project.system.startFrom = 1;
    MenuRecord& stored = state.project.menus[0];
    SetText(stored.itemName[0], "1.Count");
    SetText(stored.itemName[2], "3.Move");
    stored.selectedItem = 2;  // where an earlier run left it
    MenuWorkTable work;
    work.Load(state.project);
    work.ShowMenu(0);
    work.ToggleCaptionOn();
    work.TypeCaption("STOCK");
    work.TypeItemName(1, " ");  // blank, yet counted among the items shown

    // Here Commit writes into the draft; it is called again at the end against the real project,
    // so the one work table feeds both sides of the comparison.
    const Display shown = Preview([&work](Project& draft) { work.Commit(draft); }, PreviewScreen::Menu(0));
    EXPECT_EQ(shown.state, SimState::DesignedMenu);
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"STOCK", "1.Count", " ", "", "", "", "", ""}));
    EXPECT_EQ(shown.highlightLine, 2);

    work.Commit(state.project);
    EXPECT_EQ(CollectData(), shown);
}

TEST_F(SheetPreviewTest, PromptCategoriesPreviewTheSystemScreensThatShowThem)
{
    using Kind = PreviewScreen::Kind;
    // Categories 2 and 23 have no system screen of their own, so they map to Kind::Unchanged.
    const std::pair<int, Kind> cases[] = {
        {0, Kind::MainMenu},    {1, Kind::Utilities}, {6, Kind::ProgramSettings},
        {21, Kind::Connecting}, {2, Kind::Unchanged}, {23, Kind::Unchanged},
    };
    for (const auto& [category, kind] : cases)
        EXPECT_EQ(PromptCategoryScreen(category).kind, kind) << category;
}

TEST_F(SheetPreviewTest, SystemScreensOfTheDraft)
{
    // The same writer goes to each Preview call, so every screen is shown with a 20-byte,
    // one-field lookup and a renamed first main-menu row.
    const auto withLookup = [](Project& draft) {
        draft.lookups[0].recordLength = 20;
        draft.lookups[0].fieldCount = 1;
        draft.SetPromptText(kMainMenuGroup, 0, "1.Collect");
    };
    Display shown = Preview(withLookup, {PreviewScreen::Kind::Utilities});
    EXPECT_EQ(shown.state, SimState::Utilities);
    EXPECT_EQ(shown.lines[7], std::string(state.project.PromptText(kUtilitiesGroup, 7)));
    EXPECT_FALSE(shown.lines[7].empty());

    shown = Preview(withLookup, {PreviewScreen::Kind::ProgramSettings});
    EXPECT_EQ(shown.state, SimState::ProgramSettings);
    EXPECT_EQ(shown.highlightLine, 2);

    shown = Preview(withLookup, {PreviewScreen::Kind::MainMenu});
    EXPECT_EQ(shown.state, SimState::MainMenu);
    EXPECT_EQ(shown.lines[0], "1.Collect");
    // The clock line joins kNow's date and time with the counter 7, padded to four digits.
    EXPECT_EQ(preview.Screen().ClockLine(), "MAR 05, 14:30 0007");

    shown = Preview(withLookup, {PreviewScreen::Kind::Connecting});
    EXPECT_EQ(shown.state, SimState::Connecting);

    // A default-constructed PreviewScreen is refused: Show returns false.
    EXPECT_FALSE(preview.Show({}, kNow));
}

}  // namespace
}  // namespace kestrin
