// Data entry in a shown form, as key sequences with the display lines and
// the data they leave.

#include "SimulatorFixture.h"

#include "simulator/FaceLayout.h"
#include "simulator/RecordLayout.h"

#include <QDateTime>

#include <ostream>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using namespace simkey;

constexpr int kTick = 0;  // in a key sequence: one 100 ms timer tick
constexpr int kEnter = kRightSide;

const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 30, 59));

class FormEntry : public test::SimulatorFixture {
protected:
    // Runs the application from the main menu (form 1 first).
    void Run() { sim.SimKey(1); }

    // Keys as the face sends them: ALPHA switches letter entry first; 0 is
    // a timer tick.
    void Press(const std::vector<int>& keys)
    {
        for (int k : keys) {
            if (k == kTick) {
                sim.Tick(kNow);
                continue;
            }
            if (k == kAlpha)
                sim.ToggleLetterEntry();
            sim.SimKey(k);
        }
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            sim.Tick(kNow);
    }

    std::string Data(int line) const { return std::string(sim.Entry().Data(line)); }
    int Active() { return FormAt(1).activeLine; }
    int CursorCol() const { return sim.Entry().cursorCol; }
};

// ---- Multi-tap letters -----------------------------------------------------

struct TapCase {
    const char* name;
    std::vector<int> keys;  // after ALPHA; 0 = tick
    const char* data;
};

void PrintTo(const TapCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultiTap : public FormEntry, public ::testing::WithParamInterface<TapCase> {};

TEST_P(MultiTap, LettersFromRepeatedPresses)
{
    SetLine(FormAt(1), 0, TypeText, "Name:", 20);
    Run();
    Press({kAlpha});
    ASSERT_TRUE(sim.Screen().alphaMode);
    Press(GetParam().keys);
    Ticks(7);
    EXPECT_FALSE(sim.Entry().letterPending);
    EXPECT_EQ(Data(0), GetParam().data);
    EXPECT_EQ(Line(0), std::string("Name:") + GetParam().data);
}

INSTANTIATE_TEST_SUITE_P(Keys, MultiTap,
                         ::testing::Values(TapCase{"C_from_three_presses_of_2", {2, 2, 2}, "C"},
                                           TapCase{"A_then_D_from_2_and_3", {2, 3}, "AD"},
                                           TapCase{"S_is_the_fourth_on_7", {7, 7, 7, 7}, "S"},
                                           TapCase{"the_fifth_press_of_9_wraps_to_W", {9, 9, 9, 9, 9}, "W"},
                                           TapCase{"the_fourth_press_of_4_wraps_to_G", {4, 4, 4, 4}, "G"},
                                           TapCase{"space", {1, 1}, " "},
                                           TapCase{"minus_key_gives_plus_then_dollar", {10, 10}, "$"},
                                           TapCase{"zero_key_gives_slash_then_star", {11, 11, 11}, "/"},
                                           TapCase{"point_key_gives_percent_then_hash", {12, 12}, "#"},
                                           TapCase{"seventh_tick_ends_a_letter", {2, 0, 0, 0, 0, 0, 0, 0, 2}, "AA"},
                                           TapCase{"sixth_tick_does_not", {2, 0, 0, 0, 0, 0, 0, 2}, "B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormEntry, APendingLetterWaitsOnTheCursorUntilItIsCommitted)
{
    SetLine(FormAt(1), 0, TypeText, "Name:", 20);
    Run();
    Press({kAlpha, 5, 5});
    EXPECT_TRUE(sim.Entry().letterPending);
    EXPECT_EQ(sim.Entry().pendingLetter, 'K');
    EXPECT_EQ(Data(0), "");
    EXPECT_EQ(host.invalidated.back(), face::DisplayLine(0));

    // ALPHA is another key: it commits K and switches letter entry off.
    Press({kAlpha, 5});
    EXPECT_FALSE(sim.Screen().alphaMode);
    EXPECT_EQ(Data(0), "K5");
}

TEST_F(FormEntry, PcLettersEnterAtOnceInLetterEntry)
{
    SetLine(FormAt(1), 0, TypeText, "Name:", 20);
    EXPECT_FALSE(sim.EnterPcLetter('k'));  // main menu
    Run();
    EXPECT_FALSE(sim.EnterPcLetter('k'));  // letter entry off
    EXPECT_EQ(Data(0), "");

    Press({kAlpha, 2, 2});  // B waits for more taps
    EXPECT_TRUE(sim.EnterPcLetter('k'));
    EXPECT_FALSE(sim.Entry().letterPending);
    EXPECT_EQ(Data(0), "BK");
    for (char c : std::string("Zq $/*%#+"))
        EXPECT_TRUE(sim.EnterPcLetter(c)) << c;
    // Digits, minus and point keep their terminal keys; other signs enter nothing.
    for (char c : std::string("5-.,;@"))
        EXPECT_FALSE(sim.EnterPcLetter(c)) << c;
    EXPECT_EQ(Data(0), "BKZQ $/*%#+");
    EXPECT_EQ(Line(0), "Name:KZQ $/*%#+");  // scrolled at the cursor limit

    // The terminal's keys go on as before: 2 taps A anew.
    Press({2});
    Ticks(7);
    EXPECT_EQ(Data(0), "BKZQ $/*%#+A");
}

TEST_F(FormEntry, LetterEntrySwitchesOnlyInAForm)
{
    EXPECT_FALSE(sim.ToggleLetterEntry());  // main menu
    SetLine(FormAt(1), 0, TypeText, "Name:", 20);
    Run();
    EXPECT_TRUE(sim.ToggleLetterEntry());
    sim.SimKey(kEsc);
    EXPECT_FALSE(sim.Screen().alphaMode);  // the main menu switches it off
    EXPECT_FALSE(sim.ToggleLetterEntry());
}

TEST_F(FormEntry, ALetterLeftPendingWhenTheDesignerResetsIsDropped)
{
    SetLine(FormAt(1), 0, TypeText, "Name:", 20);
    Run();
    Press({kAlpha, 2});
    sim.ShowMainMenu(true);  // the Edit sheet's OK, New, Open
    const std::string menuLine = Line(0);
    Ticks(7);
    EXPECT_FALSE(sim.Entry().letterPending);
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(Line(0), menuLine);
    EXPECT_EQ(Data(0), "");
}

// ---- Type checks -----------------------------------------------------------

struct TypeCase {
    const char* name;
    Byte type;
    std::vector<int> keys;  // a leading ALPHA switches letter entry on
    bool accepted;
    const char* data;  // what the line holds afterwards
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypeCheck : public FormEntry, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeCheck, RejectedCharactersShowTheTypeError)
{
    const TypeCase& c = GetParam();
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "Before:", 9);
    f.initialOn[0] = 1;
    SetText(f.initialValue[0], "kept");
    SetLine(f, 1, c.type, "X:", 9);  // no room for a sign column
    f.initialOn[1] = 1;
    SetText(f.initialValue[1], "9");
    Run();
    Press({kEnter});
    Press(c.keys);
    Ticks(7);

    if (c.accepted) {
        EXPECT_EQ(sim.State(), SimState::FormEntry);
    } else {
        ASSERT_EQ(sim.State(), SimState::ErrorScreen);
        EXPECT_EQ(Line(0), "Before:kept");
        EXPECT_EQ(Line(4), "********************");
        EXPECT_EQ(Line(5), "Data type is wrong! ");
        EXPECT_EQ(Line(6), "Press any key...    ");
        EXPECT_FALSE(sim.Screen().alphaMode);
        sim.SimKey(kFn);  // any key returns to the form as it was
        EXPECT_EQ(sim.State(), SimState::FormEntry);
        EXPECT_EQ(Line(4), "");
    }
    EXPECT_EQ(Data(1), c.data);
    EXPECT_EQ(Line(1), std::string("X:") + c.data);
    EXPECT_EQ(Active(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, TypeCheck,
                         ::testing::Values(TypeCase{"integer_digit", TypeInteger, {4}, true, "4"},
                                           TypeCase{"integer_minus", TypeInteger, {10}, false, "9"},
                                           TypeCase{"real_point", TypeReal, {12}, false, "9"},
                                           TypeCase{"real_digit", TypeReal, {11}, true, "0"},
                                           TypeCase{"auto_point", TypeAuto, {12}, true, "."},
                                           TypeCase{"auto_minus", TypeAuto, {10}, false, "9"},
                                           TypeCase{"letter_digit", TypeLetter, {3}, false, "9"},
                                           TypeCase{"letter_letter", TypeLetter, {kAlpha, 8, 8}, true, "U"},
                                           TypeCase{"letter_space", TypeLetter, {kAlpha, 1}, false, "9"},
                                           TypeCase{"boolean_1", TypeBoolean, {1}, true, "1"},
                                           TypeCase{"boolean_2", TypeBoolean, {2}, false, "9"},
                                           TypeCase{"boolean_N", TypeBoolean, {kAlpha, 6, 6}, true, "N"},
                                           TypeCase{"boolean_T", TypeBoolean, {kAlpha, 8}, true, "T"},
                                           TypeCase{"boolean_U", TypeBoolean, {kAlpha, 8, 8}, false, "9"},
                                           TypeCase{"text_star", TypeText, {kAlpha, 11, 11}, true, "*"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Typing ----------------------------------------------------------------

TEST_F(FormEntry, AnInitialValueGivesWayToTheFirstTypedCharacter)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeInteger, "Qty:", 5);
    f.initialOn[0] = 1;
    SetText(f.initialValue[0], "100");
    f.inputMark[0] = '_';
    Run();
    EXPECT_EQ(Line(0), "Qty:100__");
    Press({7});
    EXPECT_EQ(Data(0), "7");
    EXPECT_EQ(Line(0), "Qty:7____");
    EXPECT_EQ(CursorCol(), 5);
    Press({8});
    EXPECT_EQ(Line(0), "Qty:78___");
}

TEST_F(FormEntry, AFullFieldReplacesItsLastCharacter)
{
    SetLine(FormAt(1), 0, TypeInteger, "Q:", 3);
    Run();
    Press({1, 2, 3});
    EXPECT_EQ(Line(0), "Q:123");
    EXPECT_EQ(CursorCol(), 4);  // the cursor stays on the last character
    Press({4, 5});
    EXPECT_EQ(Data(0), "125");
    EXPECT_EQ(Line(0), "Q:125");
    EXPECT_EQ(CursorCol(), 4);

    // Backspace takes the last character, then the one before.
    Press({kBackspace});
    EXPECT_EQ(Data(0), "12");
    EXPECT_EQ(Line(0), "Q:12");
    EXPECT_EQ(CursorCol(), 4);
    Press({kBackspace});
    EXPECT_EQ(Data(0), "1");
    EXPECT_EQ(Line(0), "Q:1");
    EXPECT_EQ(CursorCol(), 3);
    Press({6});
    EXPECT_EQ(Line(0), "Q:16");
}

TEST_F(FormEntry, TypingPastTheCursorLimitScrollsTheField)
{
    SetLine(FormAt(1), 0, TypeText, "N:", 16);
    FormAt(1).inputMark[0] = '.';
    Run();
    EXPECT_EQ(Line(0), "N:................");         // 16 marks
    Press({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 1, 2, 3});  // 13 characters fill columns 2..14
    EXPECT_EQ(Line(0), "N:1234567890123...");
    EXPECT_EQ(CursorCol(), 15);

    Press({4});  // column 15 is the limit: the field moves left under the cursor
    EXPECT_EQ(Data(0), "12345678901234");
    EXPECT_EQ(Line(0), "N:2345678901234.");
    EXPECT_EQ(CursorCol(), 15);
    EXPECT_EQ(sim.Entry().scrollCount[0], 1);
    Press({5});
    EXPECT_EQ(Line(0), "N:3456789012345.");
    Press({6});  // the 16th and last character shows under the cursor
    EXPECT_EQ(Data(0), "1234567890123456");
    EXPECT_EQ(Line(0), "N:34567890123456");
    EXPECT_EQ(CursorCol(), 15);
    Press({7});
    EXPECT_EQ(Data(0), "1234567890123457");
    EXPECT_EQ(Line(0), "N:34567890123457");

    // Backspace scrolls back the same way.
    Press({kBackspace, kBackspace, kBackspace});
    EXPECT_EQ(Data(0), "1234567890123");
    EXPECT_EQ(Line(0), "N:1234567890123.");
    EXPECT_EQ(sim.Entry().scrollCount[0], 0);
    Press({kBackspace});
    EXPECT_EQ(Line(0), "N:123456789012..");
    EXPECT_EQ(CursorCol(), 14);
}

TEST_F(FormEntry, AScrolledAutoFieldKeepsItsSignColumn)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeAuto, "Amt", 7);  // 3 + 2*7 + 1 = 18: input area from column 11
    f.lookupField[0] = 9;
    Run();
    EXPECT_EQ(Line(0), "Amt       +");
    Press({1, 2, 3, 4, 12, 5});
    EXPECT_EQ(Data(0), "1234.5");
    EXPECT_EQ(Line(0), "Amt       +34.5");
    EXPECT_EQ(CursorCol(), 15);
    Press({kBackspace});
    EXPECT_EQ(Data(0), "1234.");
    EXPECT_EQ(Line(0), "Amt       +234.");
}

TEST_F(FormEntry, AFieldContinuesOnItsExtensionLines)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "Name:", 30);
    SetLine(f, 1, TypeExtension, "", 15);  // 30 - 20 + 5, as the Edit sheet lays it out
    SetLine(f, 2, TypeInteger, "Qty:", 3);
    Run();
    Press({1, 2, 3, 4, 5, 6, 7, 8, 9, 11});
    EXPECT_EQ(Line(0), "Name:1234567890");
    EXPECT_EQ(Active(), 0);
    Press({1});  // column 15: the field goes on below
    EXPECT_EQ(Line(0), "Name:12345678901");
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(sim.Entry().cursorRow, 1);
    EXPECT_EQ(CursorCol(), 0);
    Press({kAlpha, 2, 2, 3, kAlpha, 4});
    EXPECT_EQ(Data(0), "12345678901");
    EXPECT_EQ(Data(1), "BD4");
    EXPECT_EQ(Line(1), "BD4");
    EXPECT_EQ(CursorCol(), 3);

    // Backspace empties the extension line, then goes on at the end of the line above.
    Press({kBackspace, kBackspace, kBackspace});
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Active(), 1);
    Press({kBackspace});
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Data(0), "1234567890");
    EXPECT_EQ(Line(0), "Name:1234567890");
    EXPECT_EQ(sim.Entry().cursorRow, 0);
    EXPECT_EQ(CursorCol(), 15);
    Press({kBackspace});
    EXPECT_EQ(Line(0), "Name:123456789");
    EXPECT_EQ(CursorCol(), 14);

    // Typing there again continues once more; Enter goes to the next input line.
    Press({9, 8, 7});
    EXPECT_EQ(Line(0), "Name:12345678998");
    EXPECT_EQ(Line(1), "7");
    Press({kEnter});
    EXPECT_EQ(Active(), 2);

    // Back on the field, the first key starts it afresh, its extension line too.
    Press({kUp});
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(CursorCol(), 5);
    Press({5});
    EXPECT_EQ(Data(0), "5");
    EXPECT_EQ(Line(0), "Name:5");
    EXPECT_EQ(Data(1), "");
    EXPECT_EQ(Line(1), "");
}

TEST_F(FormEntry, InputMarksReachTheFourthExtensionLine)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "Note:", 95);
    f.inputMark[0] = '_';
    for (int e = 1; e <= 4; ++e) {
        SetLine(f, e, TypeExtension, "", 20);
        f.inputMark[e] = '_';
    }
    SetLine(f, 5, TypeExtension, "", 20);  // a fifth is beyond the chain
    Run();
    EXPECT_EQ(Line(0), "Note:" + std::string(15, '_'));
    for (int e = 1; e <= 4; ++e)
        EXPECT_EQ(Line(e), std::string(20, '_')) << e;
    EXPECT_EQ(Line(5), "");
}

TEST_F(FormEntry, AnExtensionLineWithoutRoomTakesNothing)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "Name:", 12);
    SetLine(f, 1, TypeExtension, "", 0);  // 12 - 20 + 5 leaves nothing
    Run();
    Press({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 1});
    ASSERT_EQ(Active(), 1);
    Press({2, 3});
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Data(0), "12345678901");
    EXPECT_EQ(Data(1), "");
    EXPECT_EQ(Line(1), "");
    Press({kBackspace});
    EXPECT_EQ(Data(0), "1234567890");
}

TEST_F(FormEntry, BackspaceWithAMarkPutsTheMarkBack)
{
    SetLine(FormAt(1), 0, TypeText, "Q:", 5);
    FormAt(1).inputMark[0] = '_';
    Run();
    Press({1, 2});
    EXPECT_EQ(Line(0), "Q:12___");
    Press({kBackspace});
    EXPECT_EQ(Line(0), "Q:1____");
    EXPECT_EQ(Data(0), "1");
    Press({kBackspace, kBackspace});  // nothing before the input area
    EXPECT_EQ(Line(0), "Q:_____");
    EXPECT_EQ(CursorCol(), 2);
    EXPECT_EQ(Active(), 0);
}

TEST_F(FormEntry, BackspaceOnARevisitedScrolledLineTakesNothing)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "N:", 20);
    SetLine(f, 1, TypeText, "M:", 5);
    Run();
    Press({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 1, 2, 3, 4, 5, kEnter, kUp});
    ASSERT_EQ(sim.Entry().scrollCount[0], 2);
    ASSERT_EQ(sim.Entry().cursorColumn[0], 2);
    Press({kBackspace});
    EXPECT_EQ(Data(0), "123456789012345");
    EXPECT_EQ(sim.Entry().cursorColumn[0], 2);
    Press({7});
    EXPECT_EQ(Data(0), "7");
    EXPECT_EQ(Line(0), "N:7");
}

// A prompt that reaches the cursor limit, or fills the line, still leaves a
// field that takes its data: typing adds to it, the newest character shows
// in the columns after the prompt, and Enter finds it complete.
struct LongPromptCase {
    int promptLength;
    bool largeFont;
};

void PrintTo(const LongPromptCase& c, std::ostream* os)
{
    *os << c.promptLength << (c.largeFont ? " large" : " small");
}

class LongPrompt : public FormEntry, public ::testing::WithParamInterface<LongPromptCase> {};

TEST_P(LongPrompt, TheLineTakesItsData)
{
    const LongPromptCase& c = GetParam();
    const int width = c.largeFont ? 15 : 20;
    const std::string prompt = std::string("QUANTITY ON THE SHELF").substr(0, static_cast<std::size_t>(c.promptLength));
    const std::string shown = prompt.substr(0, static_cast<std::size_t>(width));
    FormRecord& f = FormAt(1);
    f.font = c.largeFont ? 1 : 0;
    SetLine(f, 0, TypeInteger, prompt.c_str(), 3);
    f.minLength[0] = 3;
    SetLine(f, 1, TypeText, prompt.c_str(), 8);
    f.minLength[1] = 8;
    f.nextTarget = kTargetMain;
    Run();
    EXPECT_EQ(Line(0), shown);

    Press({1, 7, 8, 9});  // a full field keeps replacing its last character
    EXPECT_EQ(Data(0), "179");
    ASSERT_EQ(Line(0).substr(0, shown.size()), shown);
    const std::string field0 = Line(0).substr(shown.size());
    EXPECT_FALSE(field0.empty());
    EXPECT_EQ(field0, std::string("179").substr(3 - std::min<std::size_t>(3, field0.size())));
    EXPECT_LE(CursorCol(), width);
    Press({kEnter});
    ASSERT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Active(), 1);

    Press({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Data(1), "12345678");
    const std::string field1 = Line(1).substr(shown.size());
    EXPECT_FALSE(field1.empty());
    EXPECT_EQ(field1, std::string("12345678").substr(8 - std::min<std::size_t>(8, field1.size())));
    EXPECT_LE(static_cast<int>(Line(1).size()), width + 1);
    Press({kBackspace, 9});
    EXPECT_EQ(Data(1), "12345679");

    Press({kEnter});
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.RecordCounter(), 1);
}

INSTANTIATE_TEST_SUITE_P(Prompts, LongPrompt,
                         ::testing::Values(LongPromptCase{14, false}, LongPromptCase{15, false},
                                           LongPromptCase{19, false}, LongPromptCase{20, false},
                                           LongPromptCase{10, true}, LongPromptCase{11, true}, LongPromptCase{14, true},
                                           LongPromptCase{15, true}, LongPromptCase{19, true},
                                           LongPromptCase{20, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.promptLength) +
                                    (info.param.largeFont ? "_large" : "_small");
                         });

// ---- Lines and records -----------------------------------------------------

TEST_F(FormEntry, UpGoesToThePreviousInputLine)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypePrompt, "HEAD");
    SetLine(f, 1, TypeInteger, "A:", 4);
    SetLine(f, 2, TypeCounter, "No.");
    SetLine(f, 3, TypeText, "B:", 4);
    Run();
    ASSERT_EQ(Active(), 1);
    host.invalidated.clear();
    Press({kUp});  // the first input line: nothing to go to
    EXPECT_EQ(Active(), 1);
    EXPECT_TRUE(host.invalidated.empty());

    Press({4, 2, kEnter});
    EXPECT_EQ(Active(), 3);  // past the counter
    EXPECT_EQ(sim.Entry().cursorRow, 3);
    EXPECT_EQ(CursorCol(), 2);
    Press({5, kUp});
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(CursorCol(), 2);  // at the start of the field, its data kept
    EXPECT_EQ(Line(1), "A:42");
    EXPECT_EQ(Line(3), "B:5");
}

TEST_F(FormEntry, UpFromAnExtensionLineSkipsItsOwnField)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeInteger, "A:", 4);
    SetLine(f, 1, TypeText, "Name:", 30);
    SetLine(f, 2, TypeExtension, "", 15);
    Run();
    Press({4, kEnter, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 1});
    ASSERT_EQ(Active(), 2);  // typing went on below the field's head
    // Up goes to the input line before the field, not to the field's head.
    Press({kUp});
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(sim.Entry().cursorRow, 0);
}

TEST_F(FormEntry, EnterChecksTheMinimumLength)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeInteger, "Qty:", 5);
    f.minLength[0] = 2;
    SetLine(f, 1, TypeText, "X:", 5);
    Run();
    Press({7, kEnter});
    ASSERT_EQ(sim.State(), SimState::ErrorScreen);
    EXPECT_EQ(Line(5), "Data is too short!  ");
    EXPECT_EQ(Line(0), "Qty:7");
    Press({kBackspace});  // any key: back to the form with its data
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Data(0), "7");
    EXPECT_EQ(Active(), 0);
    Press({5, kEnter});
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Line(0), "Qty:75");
}

TEST_F(FormEntry, EnterOnTheLastLineCompletesTheRecord)
{
    FormRecord& f = FormAt(1);
    SetLine(f, 0, TypeText, "A:", 5);
    SetLine(f, 1, TypeCounter, "No.");
    f.nextTarget = kTargetMain;
    Run();
    EXPECT_EQ(Line(1), "No.0000");

    Press({kEnter});
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.Screen().highlightLine, 1);
    EXPECT_EQ(sim.RecordCounter(), 1);
    sim.Tick(kNow);
    EXPECT_EQ(sim.ClockLine(), "MAR 05, 14:30 0001");

    // A form whose next target is itself starts afresh with the counter shown.
    f.nextTarget = 1;
    Run();
    Press({3, kEnter});
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(sim.RecordCounter(), 2);
    EXPECT_EQ(Line(0), "A:");
    EXPECT_EQ(Line(1), "No.0002");
    EXPECT_EQ(Active(), 0);

    // A menu as the next target opens with its first item selected.
    f.nextTarget = 12;
    SetText(MenuAt(2).itemName[0], "One");
    SetText(MenuAt(2).itemName[1], "Two");
    MenuAt(2).itemCount = 2;
    MenuAt(2).selectedItem = 1;
    Press({kEnter});
    EXPECT_EQ(sim.State(), SimState::DesignedMenu);
    EXPECT_EQ(sim.CurrentTarget(), 12);
    EXPECT_EQ(sim.Screen().highlightLine, 1);
}

TEST_F(FormEntry, PassDownRecordsReachTheNextForm)
{
    FormRecord& f1 = FormAt(1);
    SetLine(f1, 0, TypeInteger, "Qty:", 5);
    SetLine(f1, 1, TypeText, "Item:", 30);
    SetLine(f1, 2, TypeExtension, "", 15);
    SetLine(f1, 3, TypeFixed, "STORE7");
    f1.recordAction = 3;
    f1.nextTarget = 2;
    f1.stampPosition = 2;
    f1.stampSplit = 1;
    f1.stampYear = f1.stampMonth = f1.stampDay = 1;
    f1.dateSeparatorOn = 1;
    SetText(f1.dateSeparator, "/");
    f1.stampHour = f1.stampMinute = f1.stampSecond = 1;
    f1.timeSeparatorOn = 1;
    SetText(f1.timeSeparator, ":");

    FormRecord& f2 = FormAt(2);
    SetLine(f2, 0, TypePassDown, "PD:");
    SetLine(f2, 1, TypeExtension, "");
    SetLine(f2, 2, TypeText, "OK:", 1);
    f2.nextTarget = kTargetMain;

    // The stamp is the time of the Enter, not of the form's opening.
    QDateTime clock(QDate(2026, 3, 5), QTime(9, 0, 0));
    sim.SetLocalClock([&clock] { return clock; });
    Run();
    Press({1, 2, kEnter, 4, 5, 6, 7, 8, 9, 11, 1, 2, 3, 4, 5, 6});
    ASSERT_EQ(Active(), 2);
    clock = QDateTime(QDate(2026, 3, 5), QTime(14, 30, 59));
    Press({kEnter});

    ASSERT_EQ(sim.CurrentTarget(), 2);
    EXPECT_EQ(sim.PassDownBuffer(), "12,4567890123456,STORE7,2026/03/05,14:30:59");
    EXPECT_EQ(Line(0), "PD:12,4567890123456,");
    EXPECT_EQ(Line(1), "STORE7,2026/03/05,14");
    EXPECT_EQ(Line(2), "OK:");
    EXPECT_EQ(Active(), 2);
    Press({1, kEnter});
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.RecordCounter(), 2);
    EXPECT_EQ(sim.PassDownBuffer(), "12,4567890123456,STORE7,2026/03/05,14:30:59");  // form 2 only saves
}

// A form that saves its record hands it over as the terminal composes it;
// a form that passes it down or outputs it does not.
TEST_F(FormEntry, SavedRecordsGoToTheRecordSink)
{
    std::vector<std::pair<int, std::string>> saved;
    sim.SetRecordSink([&saved](int form, const std::string& record) { saved.emplace_back(form, record); });
    sim.SetLocalClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 59)); });
    FormRecord& f1 = FormAt(1);
    SetLine(f1, 0, TypeInteger, "Qty:", 5);
    f1.fixedLengthOn[0] = 1;
    f1.fixedLength[0] = 4;
    f1.alignment[0] = 3;
    f1.prefixOn[0] = 1;
    SetText(f1.prefixCode[0], "Q");
    f1.stampPosition = 2;  // the stamp of a new project's form
    f1.nextTarget = 1;
    Run();
    Press({4, 2, kEnter});
    Press({7, kEnter});
    EXPECT_EQ(saved, (std::vector<std::pair<int, std::string>>{{1, "Q0042,2026/03/05,14:30:59"},
                                                               {1, "Q0007,2026/03/05,14:30:59"}}));
    EXPECT_EQ(sim.RecordCounter(), 2);

    for (int action : {ActionPassDown, ActionOutputRecord, ActionUpdateLookup}) {
        f1.recordAction = static_cast<Byte>(action);
        Press({1, kEnter});
    }
    f1.recordAction = ActionSaveAndOutputScreen;
    Press({9, kEnter});
    EXPECT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved.back().second, "Q0009,2026/03/05,14:30:59");
    EXPECT_EQ(sim.RecordCounter(), 6);
}

}  // namespace
}  // namespace kestrin
