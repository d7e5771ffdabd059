/*
 * Declares the project's byte blocks as plain structs laid out exactly as stored, with
 * static_asserts pinning every size and many field offsets, so a changed member fails to compile
 * instead of shifting the file. TextOf and SetText read and write the fixed-width, NUL-terminated
 * text fields. Project's prompt accessors find a row inside the packed promptGroups array through
 * the kPromptGroups table. Bytes() exposes the whole struct as the raw image that the file reader
 * copies into and the writer copies out of.
 */
#pragma once

// The application definition as the fixed byte blocks that the project file
// and the terminal image dump. Every member is a byte or an array of bytes,
// so the structs have no padding and their offsets are the file offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrin {

using Byte = std::uint8_t;

constexpr int kMenuCount = 10;
constexpr int kFormCount = 10;
constexpr int kLookupCount = 3;
constexpr int kLineCount = 8;
constexpr int kItemCount = 10;
// Matches the 27 entries of kPromptGroups and the group numbers 1..27 that Project::PromptRow
// takes.
constexpr int kPromptGroupCount = 27;

// Target codes used by forms and menus.
constexpr int kTargetMain = 0;
// Form n (1..10) has target code n, so form 3 is target 3.
constexpr int kTargetFirstForm = 1;   // 1..10
// Menu n (1..10) has target code n + 10, so menu 1 is 11 and menu 10 is 20.
constexpr int kTargetFirstMenu = 11;  // 11..20

// Stored one byte per line in FormRecord::dataType. Older-layout files number a few types
// differently, and TranslateOldType maps them onto these values.
enum DataType : Byte {
    TypeNil = 0,
    TypeText = 1,
    TypeInteger = 2,
    TypeReal = 3,
    TypeLetter = 4,
    TypeAuto = 5,
    TypeBoolean = 6,
    TypeLookup = 7,
    TypeFixed = 8,
    TypePrompt = 9,
    TypeCounter = 10,
    TypePassDown = 11,
    TypeExtension = 12,
    TypePause = 13,
    TypeAlphameric = 14
};

// A NUL-terminated text in a fixed-width field: reads stop at the first NUL
// (or the field end); writes keep the bytes behind the new NUL.
template <std::size_t N> std::string_view TextOf(const char (&field)[N])
{
    // At most N bytes are scanned, so a field filled with no NUL yields all N characters.
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return {field, n};
}

template <std::size_t N> void SetText(char (&field)[N], std::string_view text)
{
    // The length is clamped to N - 1 so the terminator always fits. A 25-character text in a
    // char[21] field keeps its first 20 characters, and byte 20 becomes NUL.
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n != 0)  // an empty view may carry no pointer at all
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// These are the run-time-width forms of the two templates above, used where the width comes from a
// table, as for prompt rows.
inline std::string_view TextOf(const char* field, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return {field, n};
}

inline void SetText(char* field, std::size_t width, std::string_view text)
{
    // Needs a width of at least 1, since width - 1 is unsigned; prompt rows pass 16 or 21.
    const std::size_t n = text.size() < width - 1 ? text.size() : width - 1;
    if (n != 0)
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// The first 250 bytes hold the same fields at the same offsets that ConvertMenu reads from an
// older menu record. `reserved` fills the record to 350 bytes, and no reset or conversion writes
// it.
struct MenuRecord {
    Byte font;
    Byte captionOn;
    char caption[21];
    // Item i has a 20-character name plus NUL here, and its target code in itemTarget[i].
    char itemName[kItemCount][21];
    // Takes a target code: kTargetMain, a form 1..10 or a menu 11..20.
    Byte escTarget;
    Byte itemTarget[kItemCount];
    Byte saveCaption;
    Byte saveSelectedItem;
    Byte passDown;
    Byte itemCount;
    Byte selectedItem;
    Byte menuSpare;
    Byte reserved[100];
};

struct FormRecord {
    Byte font;
    Byte escTarget;
    Byte nextTarget;
    // The stamp fields up to timeSeparator describe the record's date and time stamp. ConvertStamp
    // derives them from two codes in older files.
    Byte stampPosition;
    Byte stampSplit;
    Byte stampYear;
    Byte yearDigits;
    Byte stampMonth;
    Byte stampDay;
    Byte dateSeparatorOn;
    char dateSeparator[2];
    Byte dateStyle;
    Byte stampHour;
    Byte stampMinute;
    Byte stampSecond;
    Byte timeSeparatorOn;
    char timeSeparator[2];
    Byte recordAction;
    Byte lookupFile;
    Byte lookupField[kLineCount];
    Byte dataType[kLineCount];
    char prompt[kLineCount][21];
    Byte inputSource[kLineCount];
    Byte minLength[kLineCount];
    Byte maxLength[kLineCount];
    Byte fixedLengthOn[kLineCount];
    Byte alignment[kLineCount];
    Byte fixedLength[kLineCount];
    Byte initialOn[kLineCount];
    char initialValue[kLineCount][10];
    Byte prefixOn[kLineCount];
    char prefixCode[kLineCount][10];
    Byte suffixOn[kLineCount];
    char suffixCode[kLineCount][10];
    Byte partialOn[kLineCount];
    Byte partialStart[kLineCount];
    Byte partialLength[kLineCount];
    Byte leadingOn[kLineCount];
    char leadingCode[kLineCount][6];
    Byte autoEnter[kLineCount];
    Byte inputMark[kLineCount];
    // Fifty spare bytes per line. The form reset clears only the first byte of each line.
    Byte lineSpare[kLineCount][50];
    Byte lastInputLine;
    Byte activeLine;
    Byte checkDigit[kLineCount];
    Byte branchTarget[4];
    Byte decimals[kLineCount];
    Byte reserved[180];
};

// The first 19 bytes, recordLength through fieldLength, are copied whole from an older lookup
// record. delimiter and the fields after it come from old block C or keep their bytes.
struct LookupRecord {
    Byte recordLength;
    Byte fieldCount;
    Byte keyField;
    Byte fieldOffset[8];
    Byte fieldLength[8];
    Byte delimiter;
    Byte uploadable;
    Byte noMatchAction;
    Byte badFormatAction;
    Byte readOnce;
    Byte reserved[98];
};

struct WedgeSettings {
    Byte keyboardType;
    Byte wedgeFlags;
    Byte interCharDelay;
    Byte wedgeTimeout;
    Byte addCrLf;
    Byte reserved[50];
};

// When layoutVersion is below 2, reading a current-layout file runs ApplyLayout2Update, which
// fills modemSpeed through sysMenuRow and sets it to 2.
struct SystemSettings {
    Byte layoutVersion;
    Byte startFrom;
    Byte delimiter1;
    Byte delimiter2;
    Byte separateFiles;
    Byte uploadPort;
    char uploadPhone[21];
    Byte downloadPort;
    Byte baudRate;
    Byte backlight;
    Byte backlightIdle;
    Byte dataDeletion;
    Byte entryOption;
    Byte promptStay;
    Byte securityFlags[12];
    // Holds up to 11 characters plus NUL. Older files supply 10 bytes, and the reader zeroes the
    // last two.
    char password[12];
    Byte fnKeyMap[10];
    Byte largePrompts;
    Byte reserved1[13];
    // No reset or conversion writes this byte, so it keeps the value from the file.
    Byte fnKeysOn;
    Byte reserved2;
    Byte codeIdOn;
    char codeIds[15][2];
    Byte modemSpeed;
    char downloadPhone[21];
    Byte keyClick;
    Byte goodReadBeep;
    Byte warningBeep;
    Byte securityFlags2[10];
    // Five rows of 20 characters plus NUL. They are set from TerminalTextDefaults on reset, or
    // from the catalogue by the layout-2 update.
    char sysMenuRow[5][21];
    Byte reserved3[13];
};

// Rows x width of each prompt group, group 1 first.
struct PromptGroupShape {
    // Byte offset of the group's row 0 within Project::promptGroups.
    int offset;  // within Project::promptGroups
    int rows;
    int width;  // 16 (15 characters) or 21 (20 characters)
};

// Each offset is the previous offset plus rows × width. Group 3 starts at 64 + 4 × 16 = 128, and
// group 4 at 128 + 8 × 21 = 296; PromptGroupsAreContiguous checks all 27 at compile time.
constexpr std::array<PromptGroupShape, kPromptGroupCount> kPromptGroups = {{
    {0, 4, 16},    {64, 4, 16},   {128, 8, 21},  {296, 4, 16},  {360, 4, 16},  {424, 4, 16},  {488, 7, 16},
    {600, 8, 21},  {768, 6, 21},  {894, 6, 21},  {1020, 5, 21}, {1125, 4, 21}, {1209, 4, 21}, {1293, 6, 21},
    {1419, 8, 21}, {1587, 3, 16}, {1635, 5, 16}, {1715, 4, 21}, {1799, 5, 16}, {1879, 5, 16}, {1959, 3, 16},
    {2007, 2, 16}, {2039, 4, 16}, {2103, 3, 16}, {2151, 6, 21}, {2277, 8, 16}, {2405, 3, 21},
}};
// Group 27 starts at 2405 and holds 3 × 21 bytes, ending at 2468.
constexpr int kPromptGroupsSize = 2468;

struct Project {
    char versionTag[10];
    Byte headerReserve[2];
    // The reader settings, 23 bytes, whose bits BarcodeLayout.h names.
    Byte barcode[23];
    MenuRecord menus[kMenuCount];
    FormRecord forms[kFormCount];
    LookupRecord lookups[kLookupCount];
    char promptGroups[kPromptGroupsSize];
    WedgeSettings wedge;
    SystemSettings system;

    // Row `row` (0-based) of prompt group `group` (1..27).
    char* PromptRow(int group, int row)
    {
        // `group` must be 1..27 and `row` below that group's row count; neither is checked. Group
        // 2, row 3 is at 64 + 3 × 16 = 112.
        return promptGroups + kPromptGroups[group - 1].offset + row * kPromptGroups[group - 1].width;
    }
    const char* PromptRow(int group, int row) const
    {
        return promptGroups + kPromptGroups[group - 1].offset + row * kPromptGroups[group - 1].width;
    }
    std::string_view PromptText(int group, int row) const
    {
        // A 16-wide row filled with no NUL reads as 16 characters, although SetPromptText stores
        // at most 15.
        return TextOf(PromptRow(group, row), kPromptGroups[group - 1].width);
    }
    void SetPromptText(int group, int row, std::string_view text)
    {
        SetText(PromptRow(group, row), kPromptGroups[group - 1].width, text);
    }

    // A plain reinterpret_cast gives the file image, because every member is a byte and
    // alignof(Project) is 1.
    const Byte* Bytes() const { return reinterpret_cast<const Byte*>(this); }
    Byte* Bytes() { return reinterpret_cast<Byte*>(this); }
};

// Nine characters plus NUL fill the 10-byte versionTag exactly, so copying sizeof versionTag bytes
// also copies the terminator.
constexpr char kVersionTag[] = "Vexa-1.00";
// 18574 + 268: the system block's offset plus its size, the end of the last block.
constexpr int kProjectBlocksSize = 18842;
constexpr int kFileTrailerSize = 100;
// A written file is the 18842 block bytes followed by 100 trailer bytes, 18942 in all.
constexpr int kProjectFileSize = kProjectBlocksSize + kFileTrailerSize;

static_assert(sizeof(MenuRecord) == 350);
static_assert(offsetof(MenuRecord, itemName) == 23);
static_assert(offsetof(MenuRecord, escTarget) == 233);
static_assert(offsetof(MenuRecord, itemTarget) == 234);
static_assert(offsetof(MenuRecord, saveCaption) == 244);
static_assert(offsetof(MenuRecord, itemCount) == 247);
static_assert(offsetof(MenuRecord, selectedItem) == 248);
static_assert(offsetof(MenuRecord, menuSpare) == 249);
static_assert(offsetof(MenuRecord, reserved) == 250);

static_assert(sizeof(FormRecord) == 1215);
static_assert(offsetof(FormRecord, dateSeparator) == 10);
static_assert(offsetof(FormRecord, dateStyle) == 12);
static_assert(offsetof(FormRecord, timeSeparator) == 17);
static_assert(offsetof(FormRecord, recordAction) == 19);
static_assert(offsetof(FormRecord, lookupFile) == 20);
static_assert(offsetof(FormRecord, lookupField) == 21);
static_assert(offsetof(FormRecord, dataType) == 29);
static_assert(offsetof(FormRecord, prompt) == 37);
static_assert(offsetof(FormRecord, inputSource) == 205);
static_assert(offsetof(FormRecord, minLength) == 213);
static_assert(offsetof(FormRecord, maxLength) == 221);
static_assert(offsetof(FormRecord, fixedLengthOn) == 229);
static_assert(offsetof(FormRecord, alignment) == 237);
static_assert(offsetof(FormRecord, fixedLength) == 245);
static_assert(offsetof(FormRecord, initialOn) == 253);
static_assert(offsetof(FormRecord, initialValue) == 261);
static_assert(offsetof(FormRecord, prefixOn) == 341);
static_assert(offsetof(FormRecord, prefixCode) == 349);
static_assert(offsetof(FormRecord, suffixOn) == 429);
static_assert(offsetof(FormRecord, suffixCode) == 437);
static_assert(offsetof(FormRecord, partialOn) == 517);
static_assert(offsetof(FormRecord, partialStart) == 525);
static_assert(offsetof(FormRecord, partialLength) == 533);
static_assert(offsetof(FormRecord, leadingOn) == 541);
static_assert(offsetof(FormRecord, leadingCode) == 549);
static_assert(offsetof(FormRecord, autoEnter) == 597);
static_assert(offsetof(FormRecord, inputMark) == 605);
static_assert(offsetof(FormRecord, lineSpare) == 613);
static_assert(offsetof(FormRecord, lastInputLine) == 1013);
static_assert(offsetof(FormRecord, activeLine) == 1014);
static_assert(offsetof(FormRecord, checkDigit) == 1015);
static_assert(offsetof(FormRecord, branchTarget) == 1023);
static_assert(offsetof(FormRecord, decimals) == 1027);
static_assert(offsetof(FormRecord, reserved) == 1035);

static_assert(sizeof(LookupRecord) == 122);
static_assert(offsetof(LookupRecord, fieldLength) == 11);
static_assert(offsetof(LookupRecord, delimiter) == 19);
static_assert(offsetof(LookupRecord, readOnce) == 23);

static_assert(sizeof(WedgeSettings) == 55);

static_assert(sizeof(SystemSettings) == 268);
static_assert(offsetof(SystemSettings, uploadPhone) == 6);
static_assert(offsetof(SystemSettings, downloadPort) == 27);
static_assert(offsetof(SystemSettings, promptStay) == 33);
static_assert(offsetof(SystemSettings, securityFlags) == 34);
static_assert(offsetof(SystemSettings, password) == 46);
static_assert(offsetof(SystemSettings, fnKeyMap) == 58);
static_assert(offsetof(SystemSettings, largePrompts) == 68);
static_assert(offsetof(SystemSettings, fnKeysOn) == 82);
static_assert(offsetof(SystemSettings, codeIdOn) == 84);
static_assert(offsetof(SystemSettings, codeIds) == 85);
static_assert(offsetof(SystemSettings, modemSpeed) == 115);
static_assert(offsetof(SystemSettings, downloadPhone) == 116);
static_assert(offsetof(SystemSettings, keyClick) == 137);
static_assert(offsetof(SystemSettings, securityFlags2) == 140);
static_assert(offsetof(SystemSettings, sysMenuRow) == 150);
static_assert(offsetof(SystemSettings, reserved3) == 255);

// Each block starts where the previous one ends: 35 = 12 + 23, 3535 = 35 + 10 × 350, 15685 = 3535
// + 10 × 1215, 16051 = 15685 + 3 × 122, 18519 = 16051 + 2468 and 18574 = 18519 + 55.
static_assert(offsetof(Project, headerReserve) == 10);
static_assert(offsetof(Project, barcode) == 12);
static_assert(offsetof(Project, menus) == 35);
static_assert(offsetof(Project, forms) == 3535);
static_assert(offsetof(Project, lookups) == 15685);
static_assert(offsetof(Project, promptGroups) == 16051);
static_assert(offsetof(Project, wedge) == 18519);
static_assert(offsetof(Project, system) == 18574);
static_assert(sizeof(Project) == kProjectBlocksSize);
// No member needs alignment, so the compiler inserts no padding and the offsets above hold.
static_assert(alignof(Project) == 1);

// Walks the groups in order and fails at the first whose offset is not the running total of rows ×
// width. It also requires the total to end exactly at kPromptGroupsSize.
constexpr bool PromptGroupsAreContiguous()
{
    int at = 0;
    for (const auto& g : kPromptGroups) {
        if (g.offset != at)
            return false;
        at += g.rows * g.width;
    }
    return at == kPromptGroupsSize;
}
static_assert(PromptGroupsAreContiguous());

}  // namespace kestrin
