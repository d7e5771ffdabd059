/*
 * Tests CradleSetup against a FakePort and FakeClock. RunCradle builds a cradle that echoes the
 * probe byte 0x0F only at one baud rate with RTS low, then records every line setting applied,
 * every string sent and every sleep. The tests check the probe order for the default and
 * downloader options, the speed digit sent for each baud index, the delays, and the line left at
 * the end.
 */
#include "link/CradleSetup.h"

#include "FakeLink.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::FakeClock;
using test::FakePort;
using test::Says;
using test::Silence;

// A LineSettings cut down to the fields the tests compare. The operator<< below lets gtest print a
// mismatch, with DTR and RTS in upper case when raised.
struct Setting {
    int baud;
    bool dtr;
    bool rts;
    bool operator==(const Setting&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Setting& s)
{
    return out << s.baud << (s.dtr ? " DTR" : " dtr") << (s.rts ? " RTS" : " rts");
}

struct CradleRun {
    bool ok;
    std::vector<Setting> applied;
    std::vector<std::string> sent;
    std::vector<int> sleeps;
    LineSettings line;
};

// A cradle that answers its probe only at `speed` (0: never); `stale`
// waits unread on the line before the set-up starts.
CradleRun RunCradle(int speed, int baudIndex, const std::string& stale = {}, const CradleOptions& options = {})
{
    FakeClock clock;
    FakePort port(clock);
    if (!stale.empty())
        port.Push(stale);
    // The last applied setting decides whether a probe is heard: its baud must equal `speed` and
    // RTS must be low. A speed of 0 matches no setting, so the cradle stays silent. The answer
    // arrives after 20 ms.
    port.responder = [&](std::string_view sent) {
        const bool probe = sent == "\x0F" && !port.applied.empty() && port.applied.back().baudRate == speed &&
                           !port.applied.back().rts;
        return probe ? Says("\x0F", 20) : Silence();
    };
    CradleRun run;
    run.ok = CradleSetup(port, clock, run.line, baudIndex, options);
    for (const LineSettings& s : port.applied)
        run.applied.push_back({s.baudRate, s.dtr, s.rts});
    run.sent = port.sent;
    run.sleeps = clock.sleeps;
    return run;
}

TEST(CradleSetup, AnswersAt9600)
{
    const CradleRun run = RunCradle(9600, 0);
    ASSERT_TRUE(run.ok);
    // The sequence at 9600: first 38400 with both lines high, then the probe at 9600 with RTS low,
    // RTS raised once it answers, RTS low again for the speed command, and finally 115200. Baud
    // index 0 sends digit "6" after 0x07, then "Q".
    EXPECT_EQ(run.applied, (std::vector<Setting>{{38400, true, true},
                                                 {9600, true, false},  // probe
                                                 {9600, true, true},   // answered
                                                 {9600, true, false},  // speed command
                                                 {115200, true, true}}));
    EXPECT_EQ(run.sent, (std::vector<std::string>{"\x0F", "\x07", "6", "Q"}));
    EXPECT_EQ(run.sleeps, std::vector<int>(9, 200)) << "an answer at 9600 keeps the 200 ms delay";
    EXPECT_EQ(run.line.baudRate, 115200);
    EXPECT_TRUE(run.line.dtr);
    EXPECT_TRUE(run.line.rts);
}

TEST(CradleSetup, ProbeOrderAndDelays)
{
    struct Case {
        int answersAt;
        int baudIndex;
        int probes;
        std::string digit;
        int finalBaud;
    };
    // Each baud index picks a digit and a final baud: 1 gives "5" and 57600, 2 gives "4" and
    // 38400, 3 gives "3" and 19200, 4 gives "2" and 9600. `probes` counts the probes sent up to
    // and including the one answered.
    const Case cases[] = {
        {115200, 4, 2, "2", 9600},
        {57600, 1, 3, "5", 57600},
        {38400, 2, 4, "4", 38400},
        {19200, 3, 5, "3", 19200},
    };
    for (const Case& c : cases) {
        const CradleRun run = RunCradle(c.answersAt, c.baudIndex);
        ASSERT_TRUE(run.ok) << c.answersAt;
        // Only the strings after the probes: 0x07, the digit and "Q".
        const std::vector<std::string> sent(run.sent.begin() + c.probes, run.sent.end());
        EXPECT_EQ(std::count(run.sent.begin(), run.sent.end(), "\x0F"), c.probes) << c.answersAt;
        EXPECT_EQ(sent, (std::vector<std::string>{"\x07", c.digit, "Q"})) << c.answersAt;
        // 200 ms until the cradle answers, 100 ms after it.
        std::vector<int> sleeps(1 + 2 * c.probes + 1, 200);
        sleeps.back() = 200;
        sleeps.insert(sleeps.end(), 5, 100);
        EXPECT_EQ(run.sleeps, sleeps) << c.answersAt;
        EXPECT_EQ(run.applied.back(), (Setting{c.finalBaud, true, true})) << c.answersAt;
    }
}

TEST(CradleSetup, TheDownloadersProbeOrderAndWaits)
{
    const CradleOptions downloader = CradleOptions::Downloader();
    struct Case {
        int answersAt;
        int probes;
    };
    // The downloader probes in the order 9600, 115200, 38400, 57600, 19200 and sleeps 100 ms
    // throughout. With baud index 4 it ends at 9600.
    for (const Case& c : {Case{9600, 1}, Case{115200, 2}, Case{38400, 3}, Case{57600, 4}, Case{19200, 5}}) {
        const CradleRun run = RunCradle(c.answersAt, 4, {}, downloader);
        ASSERT_TRUE(run.ok) << c.answersAt;
        EXPECT_EQ(std::count(run.sent.begin(), run.sent.end(), "\x0F"), c.probes) << c.answersAt;
        EXPECT_EQ(run.sleeps, std::vector<int>(1 + 2 * c.probes + 1 + 5, 100)) << c.answersAt << ": 100 ms throughout";
        EXPECT_EQ(run.applied.back(), (Setting{9600, true, true})) << c.answersAt;
    }
    const CradleRun silent = RunCradle(0, 0, {}, downloader);
    EXPECT_FALSE(silent.ok);
    std::vector<int> probed;
    for (const Setting& s : silent.applied)
        if (!s.rts)
            probed.push_back(s.baud);
    EXPECT_EQ(probed, (std::vector<int>{9600, 115200, 38400, 57600, 19200}));
}

TEST(CradleSetup, NoAnswerFails)
{
    const CradleRun run = RunCradle(0, 0);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.sent, std::vector<std::string>(5, "\x0F"));
    std::vector<int> probed;
    for (const Setting& s : run.applied)
        if (!s.rts)
            probed.push_back(s.baud);
    // The default order differs from the downloader's: 57600 comes before 38400.
    EXPECT_EQ(probed, (std::vector<int>{9600, 115200, 57600, 38400, 19200}));
}

TEST(CradleSetup, BytesLeftOnTheLineAreNoAnswer)
{
    // "ACK\r" already waiting on the line must not count as the cradle's answer, so the first
    // probe at 9600 is still the one answered.
    const CradleRun run = RunCradle(9600, 0, "ACK\r");
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(std::count(run.sent.begin(), run.sent.end(), "\x0F"), 1) << "answered at the first probe";
}

TEST(CradleSetup, AnOutOfRangeSpeedSendsNoDigit)
{
    // Baud index 7 has no digit, so only "Q" follows 0x07 and the line stays at 57600, where the
    // cradle answered.
    const CradleRun run = RunCradle(57600, 7);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.sent.back(), "Q");
    EXPECT_EQ(std::count(run.sent.begin(), run.sent.end(), "5"), 0);
    EXPECT_EQ(run.line.baudRate, 57600);
}

}  // namespace
}  // namespace kestrin
