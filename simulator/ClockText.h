#pragma once

#include <string>

namespace kestrin {

// The clock line of the terminal's main menu: "JAN 05, 14:30  ", its colon
// blinking once a second, and the saved-record counter over its end.
struct ClockText {
    int month = 1;  // 1..12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int blink = 0;            // 0..9, tenths of a second; the colon shows below 5
    bool showCounter = true;  // off when records go to separate files per form
    int recordCounter = 0;
    bool czech = false;  // month names of the Czech language (windows-1250 bytes)

    // 18 characters with the counter, 15 without.
    std::string Text() const;
};

// The four-character month abbreviation (with its trailing blank).
const char* MonthAbbreviation(int month, bool czech);

}  // namespace kestrin
