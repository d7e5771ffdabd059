/*
 * Builds the clock line from a ClockText's fields: the month abbreviation from one of two tables,
 * then day, hour and minute as two-digit numbers, with a blank in place of the colon for the
 * second half of each blink cycle. When the counter shows, the line is cut to 14 characters and a
 * four-digit counter follows it.
 */
#include "simulator/ClockText.h"

#include <cstdio>

namespace kestrin {

namespace {

constexpr const char* kEnglishMonths[12] = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ",
                                            "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};

// LED, ÚNO, BŘE, DUB, KVĚ, ČER, ČEC, SRP, ZÁŘ, ŘÍJ, LIS, PRO in windows-1250.
constexpr const char* kCzechMonths[12] = {"LED ",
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

}  // namespace

const char* MonthAbbreviation(int month, bool czech)
{
    // A month outside 1..12 falls back to the first entry, keeping the index in 0..11; month 0 or
    // 13 gives January.
    if (month < 1 || month > 12)
        month = 1;
    return (czech ? kCzechMonths : kEnglishMonths)[month - 1];
}

std::string ClockText::Text() const
{
    char time[32];
    // Day 5, hour 14, minute 30 gives "05, 14:30  " when blink is 3 and "05, 14 30  " when blink
    // is 7.
    std::snprintf(time, sizeof time, blink < 5 ? "%02d, %02d:%02d  " : "%02d, %02d %02d  ", day % 100, hour % 100,
                  minute % 100);
    std::string text = std::string(MonthAbbreviation(month, czech)) + time;
    if (showCounter) {
        char digits[8];
        // The double modulo maps any counter into 0..9999: -1 gives 9999, and 12345 gives 2345.
        std::snprintf(digits, sizeof digits, "%04d", ((recordCounter % 10000) + 10000) % 10000);
        // This drops the final blank of the 15 characters, so the counter fills columns 14..17.
        text.resize(14);
        text += digits;
    }
    return text;
}

}  // namespace kestrin
