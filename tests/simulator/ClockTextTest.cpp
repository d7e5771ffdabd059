/*
 * Checks the main-menu clock strip. ClockText joins a four-character month, the day, the time and
 * an optional record counter into one line, and MonthAbbreviation supplies the English or Czech
 * month names. Through the simulator fixture, the tests also show that Tick redraws the strip only
 * on the main menu, and only when its text changes.
 */
#include "simulator/ClockText.h"

#include "SimulatorFixture.h"
#include "simulator/FaceLayout.h"

namespace kestrin {
namespace {

// Each row holds one clock input and its expected text. blink is the tick within the second,
// counter says whether the record count is shown, and czech picks the month names.
struct ClockCase {
    int month, day, hour, minute, blink;
    bool counter;
    int records;
    bool czech;
    const char* text;
};

TEST(ClockText, ComposesTheMainMenuClock)
{
    // Blink 0 and 4 keep the colon, while 5, 6 and 9 replace it with a space. The count is cut to
    // its last four digits (12345 gives 2345) and zero-padded (12 gives 0012); without the
    // counter, two spaces close the line.
    const ClockCase cases[] = {
        {1, 5, 14, 30, 0, true, 12, false, "JAN 05, 14:30 0012"},
        {1, 5, 14, 30, 4, true, 12, false, "JAN 05, 14:30 0012"},
        {1, 5, 14, 30, 5, true, 12, false, "JAN 05, 14 30 0012"},
        {1, 5, 14, 30, 9, false, 12, false, "JAN 05, 14 30  "},
        {12, 31, 0, 0, 0, false, 0, false, "DEC 31, 00:00  "},
        {7, 9, 8, 5, 0, true, 12345, false, "JUL 09, 08:05 2345"},
        {3, 1, 9, 7, 0, true, 0, true,
         "B\xD8"
         "E 01, 09:07 0000"},
        {10, 28, 23, 59, 6, false, 0, true, "\xD8\xCDJ 28, 23 59  "},
    };
    for (const ClockCase& c : cases) {
        ClockText clock{c.month, c.day, c.hour, c.minute, c.blink, c.counter, c.records, c.czech};
        EXPECT_EQ(clock.Text(), c.text);
    }
}

TEST(ClockText, MonthNamesInEnglishAndCzech)
{
    // Czech in windows-1250: LED, ÚNO, BŘE, DUB, KVĚ, ČER, ČEC, SRP, ZÁŘ, ŘÍJ, LIS, PRO.
    const char* const czech[12] = {"LED ",
                                   "\xDANO ",
                                   "B\xD8"
                                   "E ",
                                   "DUB ",
                                   "KV\xCC ",
                                   "\xC8"
                                   "ER ",
                                   "\xC8"
                                   "EC ",
                                   "SRP ",
                                   "Z\xC1\xD8 ",
                                   "\xD8\xCDJ ",
                                   "LIS ",
                                   "PRO "};
    const char* const english[12] = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ",
                                     "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_STREQ(MonthAbbreviation(month, true), czech[month - 1]) << month;
        EXPECT_STREQ(MonthAbbreviation(month, false), english[month - 1]) << month;
    }
}

TEST(ClockText, IsEighteenCharactersWithTheCounterAndFifteenWithout)
{
    for (bool czech : {false, true}) {
        for (int month = 1; month <= 12; ++month) {
            EXPECT_EQ(std::string(MonthAbbreviation(month, czech)).size(), 4u);
            // The month takes 4 characters, the day with comma and space 4, and the time 5, for
            // 13. A space and four digits then make 18, or two spaces make 15, for every month in
            // both languages.
            EXPECT_EQ(ClockText({month, 28, 23, 59, 0, true, 9999, czech}).Text().size(), 18u);
            EXPECT_EQ(ClockText({month, 1, 0, 0, 7, false, 0, czech}).Text().size(), 15u);
        }
    }
}

class SimulatorClock : public test::SimulatorFixture {};

TEST_F(SimulatorClock, TicksDrawTheClockOnlyOnTheMainMenu)
{
    const QDateTime at(QDate(2026, 1, 5), QTime(14, 30, 12));
    sim.SetRecordCounter(12);
    // The first tick draws the clock at once and invalidates exactly the strip's rectangle.
    sim.Tick(at);
    EXPECT_EQ(sim.ClockLine(), "JAN 05, 14:30 0012");
    ASSERT_FALSE(host.invalidated.empty());
    EXPECT_EQ(host.invalidated.back(), face::ClockLine());

    // Ten ticks a second: ticks 5..9 of each second hide the colon. The
    // strip is repainted only when its text changes: twice a second.
    host.invalidated.clear();
    for (int i = 0; i < 4; ++i)
        sim.Tick(at);
    EXPECT_EQ(sim.ClockLine(), "JAN 05, 14 30 0012");
    // The time stays fixed, so only the colon's phase changes the text: twenty ticks are two
    // seconds and four flips.
    for (int i = 0; i < 16; ++i)
        sim.Tick(at);
    EXPECT_EQ(host.invalidated, std::vector<QRect>(4, face::ClockLine())) << "two seconds, four changes";
    EXPECT_TRUE(sim.WantsTicks());
    host.invalidated.clear();
    sim.Tick(at.addSecs(60));
    EXPECT_EQ(host.invalidated.size(), 1u) << "a new minute shows at once";
    for (int i = 0; i < 3; ++i)  // back to the colon's phase above
        sim.Tick(at);

    // With separate files per form the counter is not shown; Czech names the month in its own way.
    state.project.system.separateFiles = 1;
    // The state is read on each tick, so the next ticks show the Czech month and drop the counter
    // without reopening the menu.
    state.preferences.languageName = "\xC8"
                                     "ESKY";
    for (int i = 0; i < 5; ++i)
        sim.Tick(at);
    EXPECT_EQ(sim.ClockLine(), "LED 05, 14:30  ");

    sim.SimKey(3);  // Utilities
    EXPECT_FALSE(sim.WantsTicks()) << "no clock, no letter: the timer may sleep";
    host.invalidated.clear();
    // Off the main menu, a tick with a new date neither repaints nor updates the clock text kept
    // from before.
    sim.Tick(QDateTime(QDate(2026, 2, 1), QTime(1, 1)));
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(sim.ClockLine(), "LED 05, 14:30  ");
}

}  // namespace
}  // namespace kestrin
