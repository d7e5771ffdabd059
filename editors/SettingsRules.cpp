/*
 * Holds the page-independent rules of the Settings page: the list contents, how typed numbers,
 * phone numbers and passwords are read, how security box ids map to flag bytes, and how the
 * keyboard wedge flag byte splits into radio groups and packs back. Each reader returns the stored
 * value together with any text the edit must show instead of what was typed.
 */
#include "editors/SettingsRules.h"

#include <algorithm>

namespace kestrin {

namespace {

// Builds one item for each id in firstId..lastId inclusive, in order.
std::vector<ListItem> Run(int firstId, int lastId)
{
    std::vector<ListItem> items;
    for (int id = firstId; id <= lastId; ++id)
        items.push_back({id});
    return items;
}

constexpr int kTextMute = 1221;
constexpr int kTextTone = 1222;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The digits of a number without its leading zeros ("" for zero).
std::string_view Significant(std::string_view digits)
{
    // For example, "007" gives "7" and "000" gives "".
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

// The value of a digit run, or `cap` + 1 when it is larger than `cap`.
int ValueOf(std::string_view digits, int cap)
{
    int value = 0;
    for (char c : Significant(digits)) {
        value = value * 10 + (c - '0');
        // Stops as soon as the value passes the cap, so a long digit run never overflows; with cap
        // 255, "300" gives 256.
        if (value > cap)
            return cap + 1;
    }
    return value;
}

NumberEntry Entry(std::string_view typed, int value)
{
    NumberEntry entry;
    entry.value = static_cast<Byte>(value);
    const std::string text = std::to_string(value);
    // Whatever was typed, the edit is corrected to the canonical text of the value: "05" read as 5
    // gives shown "5", and "abc" read as 0 gives shown "0".
    if (text != typed)
        entry.shown = text;
    return entry;
}

bool IsPasswordCharacter(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::vector<ListItem> UploadPortItems()
{
    return Run(1495, 1499);
}
std::vector<ListItem> DownloadPortItems()
{
    // Id 1498 is left out, so the positions here differ from the upload list from the fourth item
    // on.
    return {{1495}, {1496}, {1497}, {1499}};
}
std::vector<ListItem> SpeedItems()
{
    return Run(1501, 1505);
}
std::vector<ListItem> BacklightItems()
{
    return Run(1511, 1512);
}
std::vector<ListItem> DataDeletionItems()
{
    return Run(1521, 1522);
}
std::vector<ListItem> EntryOptionItems()
{
    return Run(1531, 1533);
}

std::vector<ListItem> KeyClickItems()
{
    std::vector<ListItem> items{{kTextMute}};
    for (int n = 1; n <= 5; ++n)
        items.push_back({kTextTone, n, true});
    return items;
}

std::vector<ListItem> BeepItems()
{
    std::vector<ListItem> items{{kTextMute}};
    for (const ListItem& item : Run(1761, 1763))
        items.push_back(item);
    return items;
}

std::vector<ListItem> FunctionKeyItems()
{
    return Run(1621, 1640);
}
std::vector<ListItem> KeyboardTypeItems()
{
    return Run(1671, 1702);
}

NumberEntry ReadBacklightIdle(std::string_view typed, Byte stored)
{
    if (!IsNumber(typed))
        return Entry(typed, 1);
    const std::string_view digits = Significant(typed);
    if (digits.empty())
        return Entry(typed, 1);
    int value = 0;
    // Traces with stored 3: "7" gives 7; "05" keeps 3; "37" gives 7, and "73" also gives 7; "33"
    // stays 3; "30" gives 0, which becomes 1; "456" gives 4.
    if (digits.size() == 1) {
        // "05": the stored digit stays.
        value = typed.front() == '0' ? stored : digits.front() - '0';
    } else if (digits.size() == 2) {
        // The digit typed next to the stored one replaces it, on either side.
        const int number = ValueOf(digits, 99);
        value = number / 10 == stored ? number % 10 : number / 10;
    } else {
        // A pasted run of digits: its first one.
        value = digits.front() - '0';
    }
    if (value < 1 || value > 9)
        value = 1;
    return Entry(typed, value);
}

NumberEntry ReadPromptStay(std::string_view typed)
{
    if (!IsNumber(typed))
        return Entry(typed, 0);
    std::string_view digits = Significant(typed);
    // "0123" keeps "12", so the value is 12 and the edit shows "12".
    if (digits.size() > 2)
        digits = digits.substr(0, 2);
    return Entry(typed, ValueOf(digits, 99));
}

NumberEntry ReadWedgeNumber(std::string_view typed)
{
    if (!IsNumber(typed))
        return Entry(typed, 0);
    // ValueOf returns 256 for anything over 255, and the min brings it back to 255.
    return Entry(typed, std::min(ValueOf(typed, 255), 255));
}

std::string CutPhone(std::string_view typed)
{
    return std::string(typed.substr(0, std::min<std::size_t>(typed.size(), kPhoneLength)));
}

PasswordEntry ReadPassword(std::string_view typed)
{
    PasswordEntry entry;
    // Reading one character past the limit is enough to tell whether the text was too long.
    std::string_view read = typed.substr(0, std::min<std::size_t>(typed.size(), kPasswordLength + 1));
    if (read.size() > static_cast<std::size_t>(kPasswordLength)) {
        read = read.substr(0, kPasswordLength);
        entry.messageId = 1141;
    }
    for (char c : read)
        if (IsPasswordCharacter(c))
            entry.text.push_back(c);
    // The invalid-character message is given only when no too-long message was set. For example,
    // "ab-1" gives "ab1" with 1142, while 11 letters give the first 10 with 1141.
    if (entry.messageId == 0 && entry.text.size() != read.size())
        entry.messageId = 1142;
    return entry;
}

Byte& SecurityFlag(SystemSettings& settings, int box)
{
    // Expects a box in 101..115; box 101 is securityFlags[0] and box 114 is securityFlags2[1].
    if (box >= 113)
        return settings.securityFlags2[box - 113];
    return settings.securityFlags[box - kFirstSecurityBox];
}

bool SecurityBoxEnabled(const SystemSettings& settings, int box)
{
    return box < 107 || settings.securityFlags[0] == 0;
}

WedgeChoice WedgeChoiceOf(Byte wedgeFlags)
{
    // Bit value 3 names no radio. For flags 0x4A, digits is 1, lock type is 1 and caps lock is 1
    // (bit 6).
    auto radio = [](int bits) { return bits <= 2 ? bits : -1; };
    WedgeChoice choice;
    choice.digits = radio((wedgeFlags >> 3) & 3);
    choice.lockType = radio((wedgeFlags >> 1) & 3);
    // Bit 6 wins over bit 5; with neither set the choice is auto-detection, whether bit 7 is set
    // or not.
    choice.capsLock = (wedgeFlags & 0x40) ? 1 : (wedgeFlags & 0x20) ? 2 : 0;
    return choice;
}

Byte PackWedgeFlags(bool numericKeypad, const WedgeChoice& choice, Byte oldFlags)
{
    // The fallback takes the old bits even when they are 3, so a group with no radio is carried
    // through unchanged.
    const int digits = choice.digits >= 0 ? choice.digits : (oldFlags >> 3) & 3;
    const int lockType = choice.lockType >= 0 ? choice.lockType : (oldFlags >> 1) & 3;
    int flags = (numericKeypad ? 1 : 0) | (lockType << 1) | (digits << 3);
    // Exactly one of bits 5..7 is set. For example, keypad on with digits 1, lock 1 and caps 0
    // gives 0x8B; any other bits of oldFlags are dropped.
    switch (choice.capsLock) {
    case 1: flags |= 0x40; break;
    case 2: flags |= 0x20; break;
    default: flags |= 0x80; break;
    }
    return static_cast<Byte>(flags);
}

}  // namespace kestrin
