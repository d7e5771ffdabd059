#pragma once

#include "editors/FormPageRules.h"
#include "project/Project.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Lists of the Settings page and its dialogs, in list order (position =
// stored value).
std::vector<ListItem> UploadPortItems();    // 401: "Direct-RS232" .. "Modem"
std::vector<ListItem> DownloadPortItems();  // 402: the same without "Keyboard Wedge"
std::vector<ListItem> SpeedItems();         // 403, 404: "115200 bps" .. "9600 bps"
std::vector<ListItem> BacklightItems();     // 405
std::vector<ListItem> DataDeletionItems();  // 406
std::vector<ListItem> EntryOptionItems();   // 407
std::vector<ListItem> KeyClickItems();      // 408: "Mute", "Tone 1" .. "Tone 5"
std::vector<ListItem> BeepItems();          // 409, 410: "Mute", "One beep" ..
std::vector<ListItem> FunctionKeyItems();   // function key dialog 401-407
std::vector<ListItem> KeyboardTypeItems();  // keyboard wedge dialog 401

constexpr int kUploadViaModem = 4;
constexpr int kDownloadViaModem = 3;
constexpr int kPhoneLength = 20;
constexpr int kPasswordLength = 10;

// What a typed number becomes: the stored value and the text the edit must
// show instead of the typed one (none: keep it).
struct NumberEntry {
    Byte value = 0;
    std::optional<std::string> shown;
    bool operator==(const NumberEntry&) const = default;
};

// "Turn backlight off if idle for" (one digit 1..9): a second digit typed
// after or before the stored one replaces it; anything else that is not
// 1..9 becomes 1; a leading zero keeps the stored value.
NumberEntry ReadBacklightIdle(std::string_view typed, Byte stored);
// The stay time of the entry prompt, 0..99: over 99 keeps the first two
// digits, a leading zero goes, anything that is not a number becomes 0.
NumberEntry ReadPromptStay(std::string_view typed);
// The keyboard wedge's delay and time-out, 0..255.
NumberEntry ReadWedgeNumber(std::string_view typed);

// A phone number keeps its first 20 characters.
std::string CutPhone(std::string_view typed);

// A typed password: the text to store and show, and the message to give
// (0 none, 1141 "Password is too long!!!", 1142 "Invalid character!!!").
// A text over 10 characters is cut to 10, and characters other than ASCII
// letters and digits are dropped in the same step, so one change never
// needs a second message.
struct PasswordEntry {
    std::string text;
    int messageId = 0;
    bool operator==(const PasswordEntry&) const = default;
};
PasswordEntry ReadPassword(std::string_view typed);

// The check boxes of the security dialog: 101..112 are the bytes of
// `securityFlags`, 113..115 the first three of `securityFlags2`.
constexpr int kFirstSecurityBox = 101;
constexpr int kLastSecurityBox = 115;
Byte& SecurityFlag(SystemSettings& settings, int box);
// Boxes 107..115 are open only while "Settings" (101) is not checked.
bool SecurityBoxEnabled(const SystemSettings& settings, int box);

// The three radio groups of the keyboard wedge dialog, each as the offset of
// its selected radio (digits 151+, lock type 154+, capital lock 157+); -1
// when the stored bits name no radio of the group.
struct WedgeChoice {
    int digits = 0;
    int lockType = 0;
    int capsLock = 0;  // 0 "Auto-detection" (bit 7), 1 "Always locked" (bit 6), 2 "Ignore case" (bit 5)
    bool operator==(const WedgeChoice&) const = default;
};
WedgeChoice WedgeChoiceOf(Byte wedgeFlags);
// The flags the dialog's OK writes. A group without a selection keeps its
// bits from `oldFlags`.
Byte PackWedgeFlags(bool numericKeypad, const WedgeChoice& choice, Byte oldFlags);

}  // namespace kestrin
