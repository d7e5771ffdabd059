/*
 * Builds the map between the project's bytes and the keys of its JSON document. Each Field gives a
 * key, a byte offset and a kind, plus a width, a bit mask or a table of names where its helper
 * supplies them. BuildProjectLayout joins the header, barcode, prompt-group, wedge and system
 * fields, all at offsets within Project. It then adds the menu, form and lookup arrays, each with
 * a nested ObjectLayout. ProjectLayout builds this tree once and returns the same instance on
 * every call, while Choice fields point at the namespace-scope name tables, which live as long as
 * the program.
 */
#include "project/ProjectJsonFields.h"

#include "project/BarcodeLayout.h"
#include "text/BuiltinTexts.h"

#include <cstddef>

namespace kestrin::json {

namespace {

// Returns `first` (skipped when empty) followed by prefix plus n for n from `from` to `to`
// inclusive. Numbered("none", "lookup ", 1, 3) gives none, lookup 1, lookup 2, lookup 3, so
// position 0 is none and position k is lookup k. With an empty `first`, as in kKeyFields, "field
// 1" lands at position 0.
Names Numbered(std::string first, const std::string& prefix, int from, int to)
{
    Names names;
    if (!first.empty())
        names.push_back(std::move(first));
    for (int n = from; n <= to; ++n)
        names.push_back(prefix + std::to_string(n));
    return names;
}

// Holds 21 names: position 0 is main, positions 1 to 10 are form 1 to form 10, and positions 11 to
// 20 are menu 1 to menu 10.
const Names kTargets = [] {
    Names n = Numbered("main", "form ", 1, 10);
    for (int m = 1; m <= 10; ++m)
        n.push_back("menu " + std::to_string(m));
    return n;
}();
// Like the form part of kTargets, but with disabled at position 0 in place of main and no menus,
// 11 names in all.
const Names kBranchTargets = Numbered("disabled", "form ", 1, 10);
const Names kLookupFiles = Numbered("none", "lookup ", 1, 3);
const Names kKeyFields = Numbered("", "field ", 1, 8);
// Holds 25 names: none, then field 1 to field 8 at positions 1 to 8, -field 1 to -field 8 at 9 to
// 16, and +field 1 to +field 8 at 17 to 24. The outer loop runs over the signs, so each sign's
// eight fields stay together.
const Names kLookupFields = [] {
    Names n = Numbered("none", "field ", 1, 8);
    for (const char* sign : {"-", "+"})
        for (int k = 1; k <= 8; ++k)
            n.push_back(sign + std::string("field ") + std::to_string(k));
    return n;
}();

const Names kFonts = {"small", "large"};
const Names kDataTypes = {"nil",       "text",      "integer",   "real",       "letter",
                          "auto(+/-)", "boolean",   "lookup",    "fixed data", "prompt",
                          "counter",   "pass down", "extension", "pause",      "alphameric"};
const Names kInputSources = {"reader", "keypad", "both"};
const Names kAlignments = {"Left aligned (padded with space)", "Right aligned (filled with space)",
                           "Left aligned (padded with 0)", "Right aligned (filled with 0)"};
const Names kAutoEnter = {"No", "Scan+ENTER", "ENTER+Scan"};
const Names kCheckDigits = {"none",
                            "MOD 10  Double-Add-Double (next high)",
                            "MOD 10  Add-Double-Add (next high)",
                            "MOD 10  Triple-Add-Triple (next high)",
                            "MOD 11  Repeat Arithmetic (next high)",
                            "MOD 10  Double-Add-Double (next low)",
                            "MOD 10  Add-Double-Add (next low)",
                            "MOD 10  Triple-Add-Triple (next low)",
                            "MOD 11  Repeat Arithmetic (next low)"};
const Names kDecimals = {"variable"};
const Names kRecordActions = {"save",          "update lookup", "save & update",        "pass down",
                              "output record", "output screen", "save & output record", "save & output screen"};
const Names kStampPositions = {"none", "top", "bottom"};
const Names kYearDigits = {"4 Digits (YYYY)", "2 Digits (YY)"};
const Names kDateStyles = {"Year.Month.Day", "Month.Day.Year", "Day.Month.Year"};

const Names kNoMatchActions = {
    "Continue",         "Show warning message",       "Insert to lookup file", "Show warning message & Insert",
    "Clear the screen", "Show warning & clear screen"};
const Names kBadFormatActions = {"Stop the download process", "Truncate / reformat the record", "Skip the record"};

const Names kPatterns = {"Industrial 25", "Interleave 25", "Matrix 25"};
const Names kLengthModes = {"Fixed Length", "Max / Min Length"};
const Names kCodabarTypes = {"abcd/abcd", "abcd/tn*e", "ABCD/ABCD", "ABCD/TN*E"};
const Names kMsiVerification = {"single modulo 10", "double modulo 10", "modulo 11 and 10"};
const Names kMsiTransmission = {"last digit not transmitted", "transmitted", "last 2 digits not transmitted"};
const Names kTelepenFormats = {"AIM Telepen (Full ASCII)", "Original Telepen (Numeric)"};
const Names kRedundancy = {"None", "One time", "Two times", "Three times"};
const Names kScanModes = {"Auto Off", "Continuous", "Auto Power Off", "Alternate", "Momentary",
                          "Repeat",   "Laser",      "Test",           "Aiming"};
const Names kEan128States = {"not set", "enabled", "disabled"};

// The keyboards and the FN-key functions under their built-in (English) names.
Names BuiltinNames(int firstId, int count)
{
    // Takes `count` consecutive built-in text ids from `firstId` in id order, so position i holds
    // the text of firstId + i.
    Names names;
    for (int id = firstId; id < firstId + count; ++id)
        names.emplace_back(BuiltinTextOf(id));
    return names;
}

// Position i is the built-in text of id 1671 + i, 32 names in all.
const Names kKeyboards = BuiltinNames(1671, 32);
const Names kLockTypes = {"Normal", "Capital-lock keyboard", "Shift-lock keyboard"};
const Names kDigitLayouts = {"Normal", "Lower position", "Upper position"};

const Names kStartFrom = {"form 1", "menu 1"};
const Names kUploadPorts = {"Direct-RS232", "Cradle-IR", "IrDA", "Keyboard Wedge", "Modem"};
const Names kDownloadPorts = {"Direct-RS232", "Cradle-IR", "IrDA", "Modem"};
const Names kBaudRates = {"115200 bps", "57600 bps", "38400 bps", "19200 bps", "9600 bps"};
const Names kBacklight = {"Turn off", "Turn on"};
const Names kDataDeletion = {"Manual", "Automatic"};
const Names kEntryOptions = {"No prompt", "Show count", "Show record"};
const Names kKeyClicks = {"Mute", "Tone 1", "Tone 2", "Tone 3", "Tone 4", "Tone 5"};
const Names kBeeps = {"Mute", "One beep", "Two beeps", "Three beeps"};
// Position i is the built-in text of id 1621 + i, 20 names in all.
const Names kFnFunctions = BuiltinNames(1621, 20);

// Key suffixes of the 12 one-byte flags that SystemFields lays out from securityFlags onward, in
// byte order.
const char* const kSecurityFunctions[12] = {"Settings",         "Edit Data",        "Delete Data",   "Set Date/Time",
                                            "Load Application", "Load Lookup File", "Upload Port",   "Download Port",
                                            "Baud Rate",        "Backlight",        "Data Deletion", "Entry Options"};
// Indexed in step with kPromptGroups, which gives each group's offset, row count and width;
// PromptGroupFields pairs the two by the same index.
const char* const kPromptGroupNames[kPromptGroupCount] = {
    "Group 1",        "Main menu",     "Utilities",        "Delete Data",   "Confirm",     "Memory & Power",
    "Load Lookup",    "Settings",      "Upload Port",      "Download Port", "Baud rate",   "Backlight",
    "Data Deletion",  "Entry Options", "View Settings",    "System Fault",  "Upload Data", "Set Phone Number",
    "Save Record",    "Delete Record", "Auto Delete Data", "Set Password",  "Connecting",  "Modem Connection",
    "Error Messages", "Miscellaneous", "Misc - continuous"};

// Number, Flag and Choice each cover one byte: the default mask 0xFF takes the whole byte, and a
// narrower mask takes a bit range within it.
Field Number(std::string key, int offset, Byte mask = 0xFF)
{
    return {std::move(key), offset, Kind::Number, 1, mask};
}
Field Flag(std::string key, int offset, Byte mask = 0xFF)
{
    return {std::move(key), offset, Kind::Flag, 1, mask};
}
// Stores the address of `names`, not a copy, so every table passed here is one of the
// namespace-scope vectors above, which outlive the layout.
Field Choice(std::string key, int offset, const Names& names, Byte mask = 0xFF)
{
    return {std::move(key), offset, Kind::Choice, 1, mask, &names};
}
Field Text(std::string key, int offset, int width)
{
    return {std::move(key), offset, Kind::Text, width};
}
// A text that needs no NUL when it fills its field (a 6-character leading code).
Field FullText(std::string key, int offset, int width)
{
    Field f = Text(std::move(key), offset, width);
    f.fills = true;
    return f;
}
Field Codes(std::string key, int offset, int width)
{
    return {std::move(key), offset, Kind::Codes, width};
}
Field Code(std::string key, int offset)
{
    // Passes no width, so the Field's own default width applies.
    return {std::move(key), offset, Kind::Code};
}
Field Hex(std::string key, int offset, int width)
{
    return {std::move(key), offset, Kind::Hex, width};
}
// Mask with only bit n set; Bit(5) is 0x20.
Byte Bit(int n)
{
    return static_cast<Byte>(1u << n);
}
// Mask with bits low through high set: Bits(3, 2) is 0x0F with 0x03 cleared, giving 0x0C; Bits(6,
// 0) is 0x7F; Bits(7, 6) is 0xC0. Shifting the unsigned 1u keeps high = 7, which shifts by 8,
// within range before the cast to Byte.
Byte Bits(int high, int low)
{
    return static_cast<Byte>(((1u << (high + 1)) - 1) & ~((1u << low) - 1));
}

// Offset of the barcode block within Project. The barcode fields are written as byte numbers
// within that block, and `at` turns them into Project offsets.
constexpr int kBarcode = offsetof(Project, barcode);

std::vector<Field> BarcodeFields()
{
    std::vector<Field> f;
    const auto at = [](int byte) { return kBarcode + byte; };
    // Adds one enable flag per entry of kSymbologyEnables, each with its own byte and mask, under
    // enabled.<name>.
    for (const SymbologyEnable& e : kSymbologyEnables)
        f.push_back(Flag(std::string("enabled.") + e.name, at(e.byte), e.Mask()));
    f.push_back(Choice("telepen.format", at(2), kTelepenFormats, Bit(1)));
    f.push_back(Number("unusedBits.byte2", at(2), Bit(3)));
    // Byte 3 holds two groups of three flags counting down from `high`: rss14 takes bits 5, 4 and
    // 3, and rss14Limited takes bits 2, 1 and 0.
    for (const auto& [name, high] : {std::pair{"rss14", 5}, std::pair{"rss14Limited", 2}}) {
        f.push_back(Flag(std::string(name) + ".transmitCodeId", at(3), Bit(high)));
        f.push_back(Flag(std::string(name) + ".transmitApplicationId", at(3), Bit(high - 1)));
        f.push_back(Flag(std::string(name) + ".transmitCheckDigit", at(3), Bit(high - 2)));
    }
    // Byte 4 splits into bit 7, a named flag, and the seven low bits, which are kept as a plain
    // number under unusedBits.byte4.
    f.push_back(Flag("rss14Expanded.transmitCodeId", at(4), Bit(7)));
    f.push_back(Number("unusedBits.byte4", at(4), Bits(6, 0)));
    f.push_back(Flag("code39.transmitStartStop", at(5), Bit(7)));
    f.push_back(Flag("code39.verifyChecksum", at(5), Bit(6)));
    f.push_back(Flag("code39.transmitChecksum", at(5), Bit(5)));
    f.push_back(Flag("code39.fullAscii", at(5), Bit(4)));
    f.push_back(Flag("italianPharmacode.transmitChecksum", at(5), Bit(3)));
    f.push_back(Flag("frenchPharmacode.transmitChecksum", at(5), Bit(2)));
    f.push_back(Flag("interleave25.verifyChecksum", at(5), Bit(1)));
    f.push_back(Flag("interleave25.transmitChecksum", at(5), Bit(0)));
    f.push_back(Flag("industrial25.verifyChecksum", at(6), Bit(7)));
    f.push_back(Flag("industrial25.transmitChecksum", at(6), Bit(6)));
    f.push_back(Flag("matrix25.verifyChecksum", at(6), Bit(5)));
    f.push_back(Flag("matrix25.transmitChecksum", at(6), Bit(4)));
    // The two-bit pattern choices share byte 6 with the four checksum flags above: interleave25
    // takes mask 0x0C and industrial25 takes mask 0x03.
    f.push_back(Choice("interleave25.startStopPattern", at(6), kPatterns, Bits(3, 2)));
    f.push_back(Choice("industrial25.startStopPattern", at(6), kPatterns, Bits(1, 0)));
    f.push_back(Choice("matrix25.startStopPattern", at(7), kPatterns, Bits(7, 6)));
    f.push_back(Choice("codabar.startStopType", at(7), kCodabarTypes, Bits(5, 4)));
    f.push_back(Flag("codabar.transmitStartStop", at(7), Bit(3)));
    f.push_back(Number("unusedBits.byte7", at(7), Bits(2, 0)));
    f.push_back(Number("unusedBits.byte8", at(8)));
    f.push_back(Choice("msi.checksumVerification", at(9), kMsiVerification, Bits(7, 6)));
    f.push_back(Choice("msi.checksumTransmission", at(9), kMsiTransmission, Bits(5, 4)));
    f.push_back(Flag("plessey.transmitChecksum", at(9), Bit(3)));
    f.push_back(Flag("plessey.convertToUkPlessey", at(9), Bit(2)));
    f.push_back(Flag("upce.convertToUpca", at(9), Bit(1)));
    f.push_back(Flag("ean13.convertUpcaToEan13", at(9), Bit(0)));
    f.push_back(Flag("ean13.isbnConversion", at(10), Bit(7)));
    f.push_back(Flag("ean13.issnConversion", at(10), Bit(6)));
    f.push_back(Flag("upce.transmitChecksum", at(10), Bit(5)));
    f.push_back(Flag("ean13.transmitUpcaChecksum", at(10), Bit(4)));
    f.push_back(Flag("ean8.transmitChecksum", at(10), Bit(3)));
    f.push_back(Flag("ean13.transmitChecksum", at(10), Bit(2)));
    f.push_back(Flag("upce.transmitSystemNumber", at(10), Bit(1)));
    f.push_back(Flag("ean13.transmitUpcaSystemNumber", at(10), Bit(0)));
    f.push_back(Flag("ean8.convertToEan13", at(11), Bit(7)));
    // Byte 11 names bit 7 and keeps bits 6, 5, 1 and 0 (0x60 | 0x03 = 0x63) as a number.
    f.push_back(Number("unusedBits.byte11", at(11), static_cast<Byte>(Bits(6, 5) | Bits(1, 0))));
    f.push_back(Flag("negativeBarcode", at(kNegativeBarcodeByte), kNegativeBarcodeMask));
    f.push_back(Choice("readRedundancy", at(kRedundancyByte), kRedundancy, kRedundancyMask));
    // Each of the four codes takes two bytes. The first holds the length mode in bit 7 and the
    // maximum length in bits 6 to 0, and the second holds the minimum length; industrial25 uses
    // bytes 12 and 13, and msi uses bytes 18 and 19.
    for (const auto& [name, byte] : {std::pair{"industrial25", 12}, std::pair{"interleave25", 14},
                                     std::pair{"matrix25", 16}, std::pair{"msi", 18}}) {
        f.push_back(Choice(std::string(name) + ".lengthMode", at(byte), kLengthModes, Bit(7)));
        f.push_back(Number(std::string(name) + ".maxLength", at(byte), Bits(6, 0)));
        f.push_back(Number(std::string(name) + ".minLength", at(byte + 1)));
    }
    f.push_back(Choice("scanMode", at(kScanModeByte), kScanModes, kScanModeMask));
    // The low four bits of barcode byte 20 get their own numeric key.
    f.push_back(Number("scanModeLowBits", at(20), Bits(3, 0)));
    f.push_back(Number("readTimeout", at(kTimeoutByte)));
    f.push_back(Choice("ean128.state", at(kEan128Byte), kEan128States, kEan128Mask));
    // Byte 22 gives bit 5 to a flag and bits 4 to 0 to a number.
    f.push_back(Flag("ean128.transmitCodeId", at(22), Bit(5)));
    f.push_back(Number("ean128.lowBits", at(22), Bits(4, 0)));
    // The barcode. prefix is added last, so every name above, including those taken from
    // kSymbologyEnables, is written without it.
    for (Field& field : f)
        field.key = "barcode." + field.key;
    return f;
}

ObjectLayout MenuLayout()
{
    ObjectLayout s;
    // Offsets here are within one MenuRecord: the caption takes 21 bytes from byte 2, escTarget
    // sits at byte 233, and the reserved hex run takes 100 bytes from byte 250.
    s.fields = {
        Choice("font", 0, kFonts),   Flag("captionOn", 1),
        Text("caption", 2, 21),      Choice("escTarget", 233, kTargets),
        Flag("saveCaption", 244),    Flag("saveSelectedItem", 245),
        Flag("passDown", 246),       Number("itemCount", 247),
        Number("selectedItem", 248), Number("menuSpare", 249),
        Hex("reserved", 250, 100),
    };
    // Items are counted by kItemCount, with the array's offset and stride left at zero. Each item
    // field's offset is that of its member within MenuRecord.
    s.arrays.push_back({"items",
                        "item",
                        kItemCount,
                        0,
                        0,
                        {{Text("itemName", offsetof(MenuRecord, itemName), 21),
                          Choice("itemTarget", offsetof(MenuRecord, itemTarget), kTargets)},
                         {}}});
    return s;
}

ObjectLayout LineLayout()
{
    ObjectLayout s;
    // Line fields take offsets of FormRecord members, not offsets within a single line. This
    // matches the lines array in FormLayout, whose own offset and stride are zero.
    s.fields = {
        Choice("lookupField", offsetof(FormRecord, lookupField), kLookupFields),
        Choice("dataType", offsetof(FormRecord, dataType), kDataTypes),
        Text("prompt", offsetof(FormRecord, prompt), 21),
        Choice("inputSource", offsetof(FormRecord, inputSource), kInputSources),
        Number("minLength", offsetof(FormRecord, minLength)),
        Number("maxLength", offsetof(FormRecord, maxLength)),
        Flag("fixedLengthOn", offsetof(FormRecord, fixedLengthOn)),
        Choice("alignment", offsetof(FormRecord, alignment), kAlignments),
        Number("fixedLength", offsetof(FormRecord, fixedLength)),
        Flag("initialOn", offsetof(FormRecord, initialOn)),
        Text("initialValue", offsetof(FormRecord, initialValue), 10),
        Flag("prefixOn", offsetof(FormRecord, prefixOn)),
        Codes("prefixCode", offsetof(FormRecord, prefixCode), 10),
        Flag("suffixOn", offsetof(FormRecord, suffixOn)),
        Codes("suffixCode", offsetof(FormRecord, suffixCode), 10),
        Flag("partialOn", offsetof(FormRecord, partialOn)),
        Number("partialStart", offsetof(FormRecord, partialStart)),
        Number("partialLength", offsetof(FormRecord, partialLength)),
        Flag("leadingOn", offsetof(FormRecord, leadingOn)),
        FullText("leadingCode", offsetof(FormRecord, leadingCode), 6),
        Choice("autoEnter", offsetof(FormRecord, autoEnter), kAutoEnter),
        Code("inputMark", offsetof(FormRecord, inputMark)),
        Hex("lineSpare", offsetof(FormRecord, lineSpare), 50),
        Choice("checkDigit", offsetof(FormRecord, checkDigit), kCheckDigits),
        Choice("decimals", offsetof(FormRecord, decimals), kDecimals),
    };
    return s;
}

ObjectLayout FormLayout()
{
    ObjectLayout s;
    // The first 21 bytes of a form are one-byte settings at fixed offsets 0 to 20; the later
    // fields use FormRecord member offsets.
    s.fields = {
        Choice("font", 0, kFonts),
        Choice("escTarget", 1, kTargets),
        Choice("nextTarget", 2, kTargets),
        Choice("stampPosition", 3, kStampPositions),
        Flag("stampSplit", 4),
        Flag("stampYear", 5),
        Choice("yearDigits", 6, kYearDigits),
        Flag("stampMonth", 7),
        Flag("stampDay", 8),
        Flag("dateSeparatorOn", 9),
        Text("dateSeparator", 10, 2),
        Choice("dateStyle", 12, kDateStyles),
        Flag("stampHour", 13),
        Flag("stampMinute", 14),
        Flag("stampSecond", 15),
        Flag("timeSeparatorOn", 16),
        Text("timeSeparator", 17, 2),
        Choice("recordAction", 19, kRecordActions),
        Choice("lookupFile", 20, kLookupFiles),
        Number("lastInputLine", offsetof(FormRecord, lastInputLine)),
        Number("activeLine", offsetof(FormRecord, activeLine)),
        Hex("reserved", offsetof(FormRecord, reserved), 180),
    };
    // FN+1 to FN+4 take consecutive bytes from branchTarget, each choosing disabled (position 0)
    // or form 1 to form 10.
    for (int k = 0; k < 4; ++k)
        s.fields.push_back(Choice("branchTarget.FN+" + std::to_string(k + 1),
                                  static_cast<int>(offsetof(FormRecord, branchTarget)) + k, kBranchTargets));
    // Each form nests kLineCount lines laid out by LineLayout.
    s.arrays.push_back({"lines", "line", kLineCount, 0, 0, LineLayout()});
    return s;
}

ObjectLayout LookupLayout()
{
    ObjectLayout s;
    // keyField uses kKeyFields, whose position 0 is field 1, so unlike lookupFile it has no none
    // entry.
    s.fields = {
        Number("recordLength", 0),
        Number("fieldCount", 1),
        Choice("keyField", 2, kKeyFields),
        Code("delimiter", 19),
        Flag("uploadable", 20),
        Choice("noMatchAction", 21, kNoMatchActions),
        Choice("badFormatAction", 22, kBadFormatActions),
        Flag("readOnce", 23),
        Hex("reserved", 24, 98),
    };
    // Eight field entries, each a fieldOffset and a fieldLength read at their LookupRecord member
    // offsets.
    s.arrays.push_back({"fields",
                        "field",
                        8,
                        0,
                        0,
                        {{Number("fieldOffset", offsetof(LookupRecord, fieldOffset)),
                          Number("fieldLength", offsetof(LookupRecord, fieldLength))},
                         {}}});
    return s;
}

std::vector<Field> WedgeFields()
{
    // Byte w + 1 is split over six keys that together cover all eight bits: bit 0, bits 2 and 1
    // (0x06), bits 4 and 3 (0x18), then bits 5, 6 and 7.
    constexpr int w = offsetof(Project, wedge);
    return {
        Choice("wedge.keyboardType", w + 0, kKeyboards),
        Flag("wedge.wedgeFlags.numericKeypad", w + 1, Bit(0)),
        Choice("wedge.wedgeFlags.lockType", w + 1, kLockTypes, Bits(2, 1)),
        Choice("wedge.wedgeFlags.digitsLayout", w + 1, kDigitLayouts, Bits(4, 3)),
        Flag("wedge.wedgeFlags.ignoreCase", w + 1, Bit(5)),
        Flag("wedge.wedgeFlags.alwaysLocked", w + 1, Bit(6)),
        Flag("wedge.wedgeFlags.autoDetection", w + 1, Bit(7)),
        Number("wedge.interCharDelay", w + 2),
        Number("wedge.wedgeTimeout", w + 3),
        Flag("wedge.addCrLf", w + 4),
        Hex("wedge.reserved", w + 5, 50),
    };
}

std::vector<Field> SystemFields()
{
    constexpr int s = offsetof(Project, system);
    // Turns an offset within SystemSettings into one within Project.
    const auto at = [](std::size_t offset) { return s + static_cast<int>(offset); };
    // fnKeyMap and securityFlags2 each span ten bytes here. securityFlags2 gives its first three
    // bytes to named flags and keeps the next seven as hex, and fnKeyMap keeps bytes 7 to 9 as hex
    // while the loop below fills bytes 0 to 6.
    std::vector<Field> f = {
        Number("system.layoutVersion", at(offsetof(SystemSettings, layoutVersion))),
        Choice("system.startFrom", at(offsetof(SystemSettings, startFrom)), kStartFrom),
        Code("system.delimiter1", at(offsetof(SystemSettings, delimiter1))),
        Code("system.delimiter2", at(offsetof(SystemSettings, delimiter2))),
        Flag("system.separateFiles", at(offsetof(SystemSettings, separateFiles))),
        Choice("system.uploadPort", at(offsetof(SystemSettings, uploadPort)), kUploadPorts),
        Text("system.uploadPhone", at(offsetof(SystemSettings, uploadPhone)), 21),
        Choice("system.downloadPort", at(offsetof(SystemSettings, downloadPort)), kDownloadPorts),
        Choice("system.baudRate", at(offsetof(SystemSettings, baudRate)), kBaudRates),
        Choice("system.backlight", at(offsetof(SystemSettings, backlight)), kBacklight),
        Number("system.backlightIdle", at(offsetof(SystemSettings, backlightIdle))),
        Choice("system.dataDeletion", at(offsetof(SystemSettings, dataDeletion)), kDataDeletion),
        Choice("system.entryOption", at(offsetof(SystemSettings, entryOption)), kEntryOptions),
        Number("system.promptStay", at(offsetof(SystemSettings, promptStay))),
        Text("system.password", at(offsetof(SystemSettings, password)), 12),
        Hex("system.fnKeyMap.unused", at(offsetof(SystemSettings, fnKeyMap)) + 7, 3),
        Flag("system.largePrompts", at(offsetof(SystemSettings, largePrompts))),
        Hex("system.reserved1", at(offsetof(SystemSettings, reserved1)), 13),
        Flag("system.fnKeysOn", at(offsetof(SystemSettings, fnKeysOn))),
        Hex("system.reserved2", at(offsetof(SystemSettings, reserved2)), 1),
        Flag("system.codeIdOn", at(offsetof(SystemSettings, codeIdOn))),
        Choice("system.modemSpeed", at(offsetof(SystemSettings, modemSpeed)), kBaudRates),
        Text("system.downloadPhone", at(offsetof(SystemSettings, downloadPhone)), 21),
        Choice("system.keyClick", at(offsetof(SystemSettings, keyClick)), kKeyClicks),
        Choice("system.goodReadBeep", at(offsetof(SystemSettings, goodReadBeep)), kBeeps),
        Choice("system.warningBeep", at(offsetof(SystemSettings, warningBeep)), kBeeps),
        Flag("system.securityFlags2.Key Click", at(offsetof(SystemSettings, securityFlags2))),
        Flag("system.securityFlags2.Barcode Good Read", at(offsetof(SystemSettings, securityFlags2)) + 1),
        Flag("system.securityFlags2.Warning Beep", at(offsetof(SystemSettings, securityFlags2)) + 2),
        Hex("system.securityFlags2.unused", at(offsetof(SystemSettings, securityFlags2)) + 3, 7),
        Hex("system.reserved3", at(offsetof(SystemSettings, reserved3)), 13),
    };
    // One flag byte per security function, at securityFlags + 0 through + 11, each keyed by the
    // function's name.
    for (int k = 0; k < 12; ++k)
        f.push_back(Flag(std::string("system.securityFlags.") + kSecurityFunctions[k],
                         at(offsetof(SystemSettings, securityFlags)) + k));
    // The seven FN-key choices take fnKeyMap bytes 0 to 6, each naming one of the 20 built-in FN
    // functions.
    for (int k = 0; k < 7; ++k)
        f.push_back(Choice("system.fnKeyMap.FN+" + std::to_string(k + 1), at(offsetof(SystemSettings, fnKeyMap)) + k,
                           kFnFunctions));
    // Each symbology's code id is a two-byte code run, so entry k sits at codeIds + 2k; the last
    // entry, k = 14, takes bytes 28 and 29.
    for (int k = 0; k < 15; ++k)
        f.push_back(Codes(std::string("system.codeIds.") + kCodeIdSymbologies[k],
                          at(offsetof(SystemSettings, codeIds)) + 2 * k, 2));
    // The terminal's menu rows follow the language of a new project, so
    // they are always written (as the prompt groups are).
    Field rows{"system.sysMenuRow", at(offsetof(SystemSettings, sysMenuRow)), Kind::TextRows, 21};
    rows.rows = 5;
    rows.always = true;
    f.push_back(rows);
    return f;
}

std::vector<Field> PromptGroupFields()
{
    std::vector<Field> f;
    // Each group's key comes from kPromptGroupNames, and its offset, row count and width come from
    // kPromptGroups at the same index. The group's offset is added to that of promptGroups within
    // Project.
    for (int g = 0; g < kPromptGroupCount; ++g) {
        const PromptGroupShape& shape = kPromptGroups[static_cast<std::size_t>(g)];
        Field rows{std::string("promptGroups.") + kPromptGroupNames[g],
                   static_cast<int>(offsetof(Project, promptGroups)) + shape.offset, Kind::TextRows, shape.width};
        rows.rows = shape.rows;
        rows.always = g != 0;  // group 1 is empty in every language
        f.push_back(rows);
    }
    return f;
}

ObjectLayout BuildProjectLayout()
{
    ObjectLayout s;
    // The header fields come first, then the four field groups in the order barcode, prompt
    // groups, wedge, system.
    s.fields = {
        Text("versionTag", offsetof(Project, versionTag), 10),
        Hex("headerReserve", offsetof(Project, headerReserve), 2),
    };
    for (auto part : {BarcodeFields(), PromptGroupFields(), WedgeFields(), SystemFields()})
        s.fields.insert(s.fields.end(), part.begin(), part.end());
    // The top-level arrays give an absolute offset in Project and the record size as stride,
    // unlike the nested arrays, which give zero for both.
    s.arrays.push_back({"menus", "menu", kMenuCount, offsetof(Project, menus), sizeof(MenuRecord), MenuLayout()});
    s.arrays.push_back({"forms", "form", kFormCount, offsetof(Project, forms), sizeof(FormRecord), FormLayout()});
    s.arrays.push_back(
        {"lookups", "lookup", kLookupCount, offsetof(Project, lookups), sizeof(LookupRecord), LookupLayout()});
    return s;
}

}  // namespace

const ObjectLayout& ProjectLayout()
{
    // Built on the first call. C++ initializes this local static once even with concurrent
    // callers, and the returned reference stays valid until the program ends.
    static const ObjectLayout layout = BuildProjectLayout();
    return layout;
}

}  // namespace kestrin::json
