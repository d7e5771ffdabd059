// Lookups in a running form: the key line's Enter, the lines filled from
// the record found, each no-match action, "Only read data once", and the
// lookup copy updated when the record completes.

#include "SimulatorFixture.h"

#include "simulator/RecordLayout.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using namespace simkey;

// The keypad's right side key acts as Enter in every test below.
constexpr int kEnter = kRightSide;

// Fixture items text. As the tests read it, each record is 20 bytes: a 6-byte key, a 10-byte
// description and a 4-byte stock, followed by two line-end bytes.
const std::string kItems(test::kItemsFile);

// Host that answers the simulator's request for a lookup file path and counts the requests, so
// tests can tell a kept copy from a new request.
class LookupHost : public test::RecordingHost {
public:
    // The path handed back; an empty path means no file is chosen.
    std::string path;
    int asked = 0;
    std::string LookupFilePath(int lookup) override
    {
        ++asked;
        // Only lookup 0 is set up, so a request for any other index fails the test.
        EXPECT_EQ(lookup, 0);
        return path;
    }
};

class FormLookup : public test::SimulatorFixture {
protected:
    FormLookup()
    {
        // Installed before anything runs, so every path request and redraw goes to this host.
        sim.SetHost(&lookupHost);
        lookupHost.path = test::WriteFile(dir, "items.txt", kItems);
        test::SetItemsLookup(state.project.lookups[0]);
        FormRecord& form = FormAt(1);
        form.lookupFile = 1;
        form.recordAction = ActionSaveAndUpdate;
        SetLine(form, 0, TypeText, "Item:", 6);
        form.lookupField[0] = 1;
        SetLine(form, 1, TypeLookup, "Desc:", 10);
        form.lookupField[1] = 2;
        SetLine(form, 2, TypeInteger, "Qty:", 4);
        form.lookupField[2] = 8 + 3;  // "-field 3"
        // Each record the simulator saves lands in records.
        sim.SetRecordSink([this](int, const std::string& record) { records.push_back(record); });
    }

    LookupRecord& Lookup() { return state.project.lookups[0]; }
    // Key 1 on the main menu opens form 1.
    void Run() { sim.SimKey(1); }
    // Digits as the keypad types them.
    void Type(const std::string& digits)
    {
        // Key codes 1 to 9 equal their digits, while zero has its own code.
        for (char c : digits)
            sim.SimKey(c == '0' ? kZero : c - '0');
    }
    void Enter() { sim.SimKey(kEnter); }
    int Active() { return FormAt(1).activeLine; }
    std::string Data(int line) const { return std::string(sim.Entry().Data(line)); }
    // Lookup 0's in-memory copy, which the updates below change while the file on disk stays as it
    // was.
    const LookupData& Copy() const { return *sim.Lookups().Copy(0); }
    // Field index 2 is the stock, for example " 120" for record 0.
    std::string Stock(std::size_t record) const { return std::string(Copy().Field(record, 2)); }

    QTemporaryDir dir;
    LookupHost lookupHost;
    std::vector<std::string> records;
};

TEST_F(FormLookup, MatchShowsTheFieldsOfTheRecord)
{
    Run();
    Type("100002");
    // Cleared so that the check below sees only redraws caused by Enter.
    host.invalidated.clear();
    lookupHost.invalidated.clear();
    Enter();
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Data(1), "Nut M6");
    EXPECT_EQ(Line(1), "Desc:Nut M6");
    // The cursor passes the filled lookup line and lands on Qty.
    EXPECT_EQ(Active(), 2);
    EXPECT_FALSE(lookupHost.invalidated.empty()) << "the display (and what assistive tools read) changes";
    EXPECT_EQ(lookupHost.asked, 1);
    EXPECT_TRUE(prompter.shown.empty());

    // The next key asks for no file again.
    Type("3");
    Enter();
    Type("100003");
    Enter();
    EXPECT_EQ(Line(1), "Desc:Washer");
    EXPECT_EQ(lookupHost.asked, 1);
}

TEST_F(FormLookup, TheRecordSavedHoldsTheLookedUpData)
{
    FormAt(1).initialOn[1] = 1;  // "Save field data"
    Run();
    Type("100001");
    Enter();
    Type("5");
    Enter();
    ASSERT_EQ(records.size(), 1U);
    // Fields are joined by commas, and the description's trailing padding is dropped.
    EXPECT_EQ(records[0], "100001,Bolt M6,5");
}

TEST_F(FormLookup, KeysOfAnInputLineWithoutAKeyFieldComeFromTheFirstPlainLine)
{
    // Zero leaves the key line without a field of its own.
    FormAt(1).lookupField[0] = 0;
    Run();
    Type("100003");
    Enter();
    EXPECT_EQ(Data(1), "Washer");
}

TEST_F(FormLookup, InputLineNamingAFieldIsFilledAndTypingReplacesIt)
{
    FormRecord& form = FormAt(1);
    // As a text line, the description stops the cursor instead of being passed.
    form.dataType[1] = TypeText;
    Run();
    Type("100001");
    Enter();
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Line(1), "Desc:Bolt M6");
    Type("7");
    EXPECT_EQ(Data(1), "7");
}

TEST_F(FormLookup, EmptyKeyLooksNothingUp)
{
    Run();
    Enter();
    EXPECT_EQ(Active(), 2);
    // With no lookup, the file path is never requested.
    EXPECT_EQ(lookupHost.asked, 0);
}

// ---- No match ----------------------------------------------------------------

struct NoMatchCase {
    const char* name;
    Byte action;
    Prompter::Answer answer;  // to the question whether to insert
    bool warning;             // "Data not found!" shown first
    int activeAfter;          // the line with the cursor afterwards
    const char* itemAfter;    // the key line's data afterwards
    std::size_t copySize;     // records in the lookup copy afterwards
};

// gtest uses this to name each case in its output by its name field.
void PrintTo(const NoMatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case runs the full FormLookup setup with one NoMatchCase.
class NoMatch : public FormLookup, public ::testing::WithParamInterface<NoMatchCase> {};

TEST_P(NoMatch, DoesWhatTheActionSays)
{
    const NoMatchCase& c = GetParam();
    Lookup().noMatchAction = c.action;
    prompter.answers.push_back(c.answer);
    Run();
    // A first record with a known key fills the description, so the case can check that the
    // description is later cleared.
    Type("100001");
    Enter();
    Type("1");
    Enter();  // the record completes and the form opens again
    // Completing the record brings the cursor back to the key line.
    ASSERT_EQ(Active(), 0);
    Type("999999");
    Enter();
    if (c.warning) {
        ASSERT_EQ(sim.State(), SimState::ErrorScreen);
        EXPECT_EQ(Line(5), "Data not found!     ");
        EXPECT_TRUE(prompter.shown.empty()) << "nothing asked before the warning is gone";
        sim.SimKey(kEsc);
    }
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Active(), c.activeAfter);
    EXPECT_EQ(Data(0), c.itemAfter);
    EXPECT_EQ(Data(1), "") << "no description of the earlier key stays";
    EXPECT_EQ(Copy().Size(), c.copySize);
    // Only actions 2 and 3 ask whether to insert.
    const bool asks = c.action == 2 || c.action == 3;
    ASSERT_EQ(prompter.shown.size(), asks ? 1U : 0U);
    if (asks) {
        EXPECT_EQ(prompter.shown[0].kind, "yesno");
        EXPECT_NE(prompter.shown[0].text.find("\"999999\" is not in the 1st lookup file (" + lookupHost.path + ")"),
                  std::string::npos)
            << prompter.shown[0].text;
    }
    // An accepted insert appends the key as record 3, padded with spaces to 20 bytes.
    if (c.copySize == 4) {
        EXPECT_EQ(Copy().Find("999999"), 3U);
        EXPECT_EQ(Copy().Record(3), "999999              ");
    }
}

// In the clearing actions 4 and 5, the cursor stays on an emptied key line. The other actions keep
// the key and move on to Qty.
INSTANTIATE_TEST_SUITE_P(
    Actions, NoMatch,
    ::testing::Values(NoMatchCase{"continue", 0, Prompter::Answer::Yes, false, 2, "999999", 3},
                      NoMatchCase{"warning", 1, Prompter::Answer::Yes, true, 2, "999999", 3},
                      NoMatchCase{"insert", 2, Prompter::Answer::Yes, false, 2, "999999", 4},
                      NoMatchCase{"insert_refused", 2, Prompter::Answer::No, false, 2, "999999", 3},
                      NoMatchCase{"warning_and_insert", 3, Prompter::Answer::Yes, true, 2, "999999", 4},
                      NoMatchCase{"clear", 4, Prompter::Answer::Yes, false, 0, "", 3},
                      NoMatchCase{"warning_and_clear", 5, Prompter::Answer::Yes, true, 0, "", 3}));

// ---- Only read data once -----------------------------------------------------

TEST_F(FormLookup, OnlyReadOnceRefusesAKeyReadBefore)
{
    // Insert answered yes lets the last part check that an inserted key counts as read.
    Lookup().readOnce = 1;
    Lookup().noMatchAction = 2;
    prompter.answers.push_back(Prompter::Answer::Yes);
    Run();
    Type("100001");
    Enter();
    // Back to the key line, the same key again: still this form's record.
    sim.SimKey(kUp);
    Enter();
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    EXPECT_EQ(Data(1), "Bolt M6");
    Type("1");
    Enter();

    // In a new record, a key used by a completed record gets the not-found warning, even though
    // insert is set.
    Type("100001");
    Enter();
    ASSERT_EQ(sim.State(), SimState::ErrorScreen);
    EXPECT_EQ(Line(5), "Data not found!     ");
    sim.SimKey(kEsc);
    EXPECT_EQ(Active(), 0) << "the key is refused";
    EXPECT_EQ(Data(1), "");
    // The first digit replaces the refused key instead of adding to it.
    Type("100002");  // starts the key line afresh
    EXPECT_EQ(Data(0), "100002");
    Enter();
    EXPECT_EQ(Data(1), "Nut M6");
    Type("1");
    Enter();

    // A key inserted is read too.
    Type("555555");
    Enter();
    Type("1");
    Enter();
    Type("555555");
    Enter();
    EXPECT_EQ(sim.State(), SimState::ErrorScreen);
}

// ---- The lookup copy updated -------------------------------------------------

struct UpdateCase {
    const char* name;
    Byte action;
    Byte stockField;  // lookupField of the Qty line
    const char* quantity;
    const char* stock;  // field 3 of record 1 afterwards
};

void PrintTo(const UpdateCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateLookup : public FormLookup, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateLookup, ChangesTheCopyWhenTheRecordCompletes)
{
    const UpdateCase& c = GetParam();
    FormAt(1).recordAction = c.action;
    FormAt(1).lookupField[2] = c.stockField;
    Run();
    Type("100001");
    Enter();
    Type(c.quantity);
    // Typing alone changes nothing in the copy.
    EXPECT_EQ(Stock(0), " 120") << "nothing changes before the record completes";
    Enter();
    EXPECT_EQ(Stock(0), c.stock);
    EXPECT_EQ(Copy().Field(0, 1), "Bolt M6   ");
    EXPECT_EQ(records.size(), SavesRecord(c.action) ? 1U : 0U);
    EXPECT_EQ(test::ReadAll(lookupHost.path), kItems) << "the file on disk stays as it was";
}

// 8 + n takes the quantity off field n, 16 + n adds it, and plain n writes it over the field. So
// 120 - 5 = 115, 120 + 25 = 145, and 120 - 125 = -5 shows as "  -5". 120 + 9999 = 10119 needs five
// bytes, so " 120" stays. A plain 64 is written left-aligned as "64  ".
INSTANTIATE_TEST_SUITE_P(Actions, UpdateLookup,
                         ::testing::Values(UpdateCase{"save_and_update_minus", ActionSaveAndUpdate, 8 + 3, "5", " 115"},
                                           UpdateCase{"update_minus", ActionUpdateLookup, 8 + 3, "5", " 115"},
                                           UpdateCase{"update_plus", ActionUpdateLookup, 16 + 3, "25", " 145"},
                                           UpdateCase{"below_zero", ActionSaveAndUpdate, 8 + 3, "125", "  -5"},
                                           UpdateCase{"too_long_for_the_field", ActionUpdateLookup, 16 + 3, "9999",
                                                      " 120"},
                                           UpdateCase{"save_only", ActionSave, 8 + 3, "5", " 120"},
                                           UpdateCase{"plain_field_written", ActionUpdateLookup, 3, "64", "64  "}));

// Each record takes 2 off record 2. After three records, "0001" is left, with its leading zeros
// kept.
TEST_F(FormLookup, StockGoesDownRecordByRecordAndZerosStay)
{
    Run();
    for (int i = 0; i < 3; ++i) {
        Type("100003");
        Enter();
        Type("2");
        Enter();
    }
    EXPECT_EQ(Stock(2), "0001");
}

TEST_F(FormLookup, NoMatchUpdatesNothing)
{
    Run();
    Type("999999");
    Enter();
    Type("5");
    Enter();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Copy().Record(i), std::string_view(kItems).substr(i * 22, 20));
}

// ---- The file --------------------------------------------------------------

TEST_F(FormLookup, NoFileChosenEveryKeyIsNew)
{
    // An empty path means no file, so the key finds nothing and nothing is asked.
    lookupHost.path.clear();
    Run();
    Type("100001");
    Enter();
    EXPECT_EQ(Data(1), "");
    EXPECT_EQ(Active(), 2);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FormLookup, BadLineIsToldWithItsFileAndLine)
{
    test::WriteFile(dir, "items.txt", "100001Bolt M6    120\r\n100002Nut\r\n100003Washer    0007\r\n");
    Lookup().badFormatAction = 2;  // skip
    Run();
    Type("100003");
    Enter();
    // With bad lines skipped, the later record is still found.
    EXPECT_EQ(Data(1), "Washer");
    ASSERT_EQ(prompter.shown.size(), 1U);
    EXPECT_EQ(prompter.shown[0].caption, "Warning");
    EXPECT_EQ(prompter.shown[0].text, "Format mismatch !!!\n" + lookupHost.path +
                                          ": line 2: the record has 9 bytes, the layout wants 20. That line was left "
                                          "out.");
    EXPECT_GT(lookupHost.keyPressesEnded, 0) << "a message box ends the key press";
}

TEST_F(FormLookup, FileChangedOnDiskIsReadAgainAtTheNextKey)
{
    Run();
    Type("100001");
    Enter();
    Type("1");
    Enter();
    // After the first record, the file is rewritten with one changed record. The next lookup reads
    // it again, so the copy shrinks to that single record.
    test::WriteFile(dir, "items.txt", "100001Bolt M8    120\r\n");
    Type("100001");
    Enter();
    EXPECT_EQ(Data(1), "Bolt M8");
    EXPECT_EQ(Copy().Size(), 1U);
}

}  // namespace
}  // namespace kestrin
