/*
 * Fills a Project with new-application values block by block. ResetProject applies the
 * reader-setting bytes, then the records: version tag, forms, menus, lookups, wedge, system
 * settings and lastly prompts, which come from TerminalTextDefaults. Each reset assigns named
 * fields only, and some barcode bytes go through SetBits, so unnamed bytes and bits outside a mask
 * keep their earlier contents. The menu, lookup, terminal and wedge resets are public so single
 * pages can reuse them.
 */
#include "project/ProjectDefaults.h"

#include "text/TerminalTextDefaults.h"

#include <cstring>

namespace kestrin {

namespace {

// Sets the bits of `mask` in `byte` to those of `value`, keeping the others.
void SetBits(Byte& byte, Byte mask, Byte value)
{
    // With byte 0xFF, mask 0xF8 and value 0x80, the result is (0xFF & 0x07) | 0x80 = 0x87.
    byte = static_cast<Byte>((byte & ~mask) | (value & mask));
}

template <typename T> void Zero(T& field)
{
    std::memset(&field, 0, sizeof field);
}

void ResetForm(FormRecord& f, int number)
{
    f.font = 0;
    f.escTarget = kTargetMain;
    // By default a form leads back to itself: form 1 has next target 1, form 10 has 10.
    f.nextTarget = static_cast<Byte>(number);
    f.stampPosition = 0;
    f.stampSplit = 1;
    f.stampYear = 1;
    f.yearDigits = 0;
    f.stampMonth = 1;
    f.stampDay = 1;
    f.dateSeparatorOn = 1;
    SetText(f.dateSeparator, "/");
    f.dateStyle = 0;
    f.stampHour = 1;
    f.stampMinute = 1;
    f.stampSecond = 1;
    f.timeSeparatorOn = 1;
    SetText(f.timeSeparator, ":");
    f.recordAction = 0;
    f.lookupFile = 0;
    f.lastInputLine = 0;
    f.activeLine = 0;
    Zero(f.branchTarget);
    for (int j = 0; j < kLineCount; ++j) {
        f.lookupField[j] = 0;
        f.dataType[j] = TypeNil;
        Zero(f.prompt[j]);
        f.inputSource[j] = 2;
        f.minLength[j] = 0;
        f.maxLength[j] = 80;
        f.fixedLengthOn[j] = 0;
        f.alignment[j] = 0;
        f.fixedLength[j] = 0;
        f.initialOn[j] = 0;
        Zero(f.initialValue[j]);
        f.prefixOn[j] = 0;
        Zero(f.prefixCode[j]);
        f.suffixOn[j] = 0;
        Zero(f.suffixCode[j]);
        f.partialOn[j] = 0;
        f.partialStart[j] = 0;
        f.partialLength[j] = 20;
        f.leadingOn[j] = 0;
        Zero(f.leadingCode[j]);
        f.autoEnter[j] = 1;
        f.inputMark[j] = 0;
        // Only the first spare byte of each line is cleared; the other 49 keep their bytes.
        f.lineSpare[j][0] = 0;
        f.checkDigit[j] = 0;
        f.decimals[j] = 0;
    }
}

}  // namespace

void ResetMenuDefaults(MenuRecord& m)
{
    m.font = 0;
    m.captionOn = 0;
    Zero(m.caption);
    Zero(m.itemName);
    m.escTarget = kTargetMain;
    Zero(m.itemTarget);
    m.saveCaption = 0;
    m.saveSelectedItem = 0;
    m.passDown = 0;
    m.itemCount = 0;
    m.selectedItem = 0;
    m.menuSpare = 0;
}

void ResetLookupDefaults(LookupRecord& l)
{
    l.recordLength = 0;
    l.fieldCount = 0;
    l.keyField = 0;
    // memset sets each of the eight offsets to 1, not to zero like the lengths.
    std::memset(l.fieldOffset, 1, sizeof l.fieldOffset);
    Zero(l.fieldLength);
    l.delimiter = 0;
    l.uploadable = 1;
    l.noMatchAction = 0;
    l.badFormatAction = 0;
    l.readOnce = 0;
}

void ResetTerminalSettings(SystemSettings& s)
{
    s.uploadPort = 1;
    Zero(s.uploadPhone);
    s.downloadPort = 1;
    s.baudRate = 0;
    s.backlight = 0;
    s.backlightIdle = 2;
    s.dataDeletion = 0;
    s.entryOption = 1;
    s.promptStay = 6;
    Zero(s.securityFlags);
    Zero(s.password);
    Zero(s.fnKeyMap);
    s.modemSpeed = 0;
    Zero(s.downloadPhone);
    s.keyClick = 2;
    s.goodReadBeep = 1;
    s.warningBeep = 2;
    Zero(s.securityFlags2);
}

void ResetWedgeDefaults(WedgeSettings& w)
{
    w.keyboardType = 0;
    w.wedgeFlags = 0;
    w.interCharDelay = 0;
    w.wedgeTimeout = 0;
    w.addCrLf = 1;
}

namespace {

void ResetSystem(SystemSettings& s)
{
    s.layoutVersion = 2;
    s.startFrom = 0;
    s.delimiter1 = ',';
    s.delimiter2 = 0;
    s.separateFiles = 0;
    // Shares the terminal-settings reset with the Settings page. fnKeysOn and the reserved arrays
    // are written by neither function.
    ResetTerminalSettings(s);
    s.largePrompts = 0;
    s.codeIdOn = 0;
    Zero(s.codeIds);
}

}  // namespace

void ResetBarcodeDefaults(Project& project)
{
    Byte* b = project.barcode;
    b[0] = 0x9B;
    b[1] = 0xC9;
    b[2] = 0x00;
    b[3] = 0x3F;
    // b[8] is never assigned, and these SetBits calls change only the bits in their masks;
    // everything else in those bytes keeps the project's earlier value.
    SetBits(b[4], 0x80, 0x80);
    b[5] = 0x2D;
    b[6] = 0x54;
    SetBits(b[7], 0xF8, 0x80);
    b[9] = 0x19;
    b[10] = 0x3D;
    SetBits(b[11], 0xDF, 0x00);
    b[12] = 0xFF;
    b[13] = 0x01;
    b[14] = 0xFE;
    b[15] = 0x01;
    b[16] = 0xFF;
    b[17] = 0x01;
    b[18] = 0xFF;
    b[19] = 0x01;
    b[20] = 0x66;
    b[21] = 3;
    SetBits(b[22], 0x1F, 0x03);
}

void ResetRecordDefaults(Project& project, const TerminalTextDefaults& defaults)
{
    // Copies all 10 bytes of the tag, terminator included.
    std::memcpy(project.versionTag, kVersionTag, sizeof project.versionTag);
    for (int n = 0; n < kFormCount; ++n)
        ResetForm(project.forms[n], n + 1);
    for (auto& menu : project.menus)
        ResetMenuDefaults(menu);
    for (auto& lookup : project.lookups)
        ResetLookupDefaults(lookup);
    ResetWedgeDefaults(project.wedge);
    ResetSystem(project.system);
    ResetPromptDefaults(project, defaults);
}

void ResetPromptDefaults(Project& project, const TerminalTextDefaults& defaults)
{
    // Group 1 has no default texts, so its four rows are emptied.
    for (int r = 0; r < kPromptGroups[0].rows; ++r)
        project.SetPromptText(1, r, "");
    for (int group = 2; group <= kPromptGroupCount; ++group) {
        // The defaults count from 0 for group 2, so group g reads index g - 2. Missing rows are
        // emptied and extra ones ignored: if group 9 (6 rows) got 4 texts, rows 4 and 5 would be
        // cleared.
        const auto& rows = defaults.Rows(group - 2, false);
        const int n = kPromptGroups[static_cast<std::size_t>(group - 1)].rows;
        for (int r = 0; r < n; ++r)
            project.SetPromptText(group, r,
                                  r < static_cast<int>(rows.size())
                                      ? std::string_view(rows[static_cast<std::size_t>(r)])
                                      : std::string_view());
    }
    // Each row is cut to 20 characters by SetText.
    for (int r = 0; r < TerminalTextDefaults::kSystemMenuRows; ++r)
        SetText(project.system.sysMenuRow[r], defaults.SystemMenuRow(r, false));
}

void ResetProject(Project& project, const TerminalTextDefaults& defaults)
{
    // The two calls write disjoint fields, so their order does not change the result.
    ResetBarcodeDefaults(project);
    ResetRecordDefaults(project, defaults);
}

}  // namespace kestrin
