/*
 * Drives a ScanBurst with scripted keystrokes and timer calls to check how it tells a scanner's
 * fast burst from typing. Characters arriving within the gap are held, and an Enter closing three
 * or more held characters yields a scan. Anything else comes back as keys, either on the next
 * input or when Due() finds the gap has passed.
 */
#include "shell/ScanBurst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin {
namespace {

// One input at a time on a fake clock: a character, Enter ('\r') or a call
// of Due() ('~'), at `ms`.
struct Input {
    char ch;
    std::int64_t ms;
};

struct BurstCase {
    const char* name;
    int gap;
    std::vector<Input> inputs;
    std::string keys;  // handed on as keys, in order; '\r' where Enter went on as a key
    std::vector<std::string> scans;
};

TEST(ScanBurst, TellsScansFromTyping)
{
    // In "a pause splits typing from a label", the 100 ms wait releases '9' as a key before '1'
    // starts a new burst. In "Due() before the gap keeps holding", '8' at 40 comes more than 30
    // after '7' and so releases it, and the Due at 71 releases '8'.
    const BurstCase cases[] = {
        {"a scanner's label", 30, {{'4', 0}, {'0', 5}, {'0', 10}, {'6', 15}, {'\r', 20}}, "", {"4006"}},
        {"a person's digits and Enter", 30, {{'4', 0}, {'~', 31}, {'2', 200}, {'~', 231}, {'\r', 400}}, "42\r", {}},
        {"a person's Enter just after the last digit", 30, {{'4', 0}, {'2', 150}, {'\r', 170}}, "42\r", {}},
        {"two characters are no scan", 30, {{'1', 0}, {'2', 5}, {'\r', 10}}, "12\r", {}},
        {"a slow Enter after a burst", 30, {{'1', 0}, {'2', 5}, {'3', 10}, {'\r', 41}}, "123\r", {}},
        {"exactly the gap still belongs", 30, {{'1', 0}, {'2', 30}, {'3', 60}, {'\r', 90}}, "", {"123"}},
        {"a pause splits typing from a label",
         30,
         {{'9', 0}, {'1', 100}, {'2', 110}, {'3', 120}, {'\r', 125}},
         "9",
         {"123"}},
        {"Due() before the gap keeps holding", 30, {{'7', 0}, {'~', 20}, {'8', 40}, {'~', 71}}, "78", {}},
        {"two labels",
         30,
         {{'A', 0}, {'B', 1}, {'C', 2}, {'\r', 3}, {'D', 500}, {'E', 501}, {'F', 502}, {'\r', 503}},
         "",
         {"ABC", "DEF"}},
        {"gap 0: no detection", 0, {{'1', 0}, {'2', 0}, {'3', 0}, {'\r', 0}}, "123\r", {}},
        {"a wider gap for a slow scanner", 80, {{'1', 0}, {'2', 70}, {'3', 140}, {'\r', 210}}, "", {"123"}},
    };
    for (const BurstCase& c : cases) {
        ScanBurst burst(c.gap);
        std::string keys;
        std::vector<std::string> scans;
        for (const Input& in : c.inputs) {
            ScanBurst::Outcome out;
            if (in.ch == '\r')
                out = burst.Enter(in.ms);
            else if (in.ch == '~')
                out = burst.Due(in.ms);
            else
                out = burst.Typed(in.ch, in.ms);
            // Held characters come back in out.keys; an Enter that did not end a scan is passed on
            // too, so the loop appends '\r' itself.
            keys += out.keys;
            if (out.scanned)
                scans.push_back(out.scan);
            else if (in.ch == '\r')
                keys += '\r';
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(scans, c.scans) << c.name;
        EXPECT_FALSE(burst.Holding()) << c.name;
    }
}

TEST(ScanBurst, SaysWhenHeldCharactersFallDue)
{
    ScanBurst burst;
    EXPECT_FALSE(burst.Holding());
    burst.Typed('5', 1000);
    ASSERT_TRUE(burst.Holding());
    // With the default gap the release time is the last character's time plus 31, so Due(1030)
    // returns nothing and Due(1031) hands '5' on.
    EXPECT_EQ(burst.DueAt(), 1031);
    EXPECT_EQ(burst.Due(1030).keys, "");
    EXPECT_EQ(burst.Due(burst.DueAt()).keys, "5");
    EXPECT_FALSE(burst.Holding());
    burst.SetGap(-5);
    EXPECT_EQ(burst.Gap(), 0);
}

}  // namespace
}  // namespace kestrin
