/*
 * Reads project files of two layouts into a Project and writes the current layout.
 * ReadProjectBytes tells the layout by the first byte and the tag. A current file is copied byte
 * for byte into the struct and, when its layoutVersion is below 2, patched by ApplyLayout2Update;
 * an older file is rebuilt field by field from fixed offsets by ConvertOlderLayout.
 * ReadProjectFile adds the disk read and a warning on failure. ReadProjectBytesAsStored and the
 * ProjectFileContent writer keep a current file's own bytes and trailer.
 */
#include "project/ProjectFile.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "text/TextCatalogue.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

namespace {

Byte At(std::string_view b, std::size_t offset)
{
    // Does no bounds check; callers keep `offset` inside `b`.
    return static_cast<Byte>(b[offset]);
}

void CopyText(char* to, std::size_t width, std::string_view from, std::size_t offset)
{
    // Reads at most `width` old bytes and stores at most width - 1 characters, so a 21-byte old
    // field with no NUL keeps 20.
    SetText(to, width, TextOf(from.data() + offset, width));
}

void SetBits(Byte& byte, Byte mask, Byte value)
{
    byte = static_cast<Byte>((byte & ~mask) | (value & mask));
}

// Old settings block A, B and C offsets and the other older-layout places.
constexpr std::size_t kOldHeader = 8;
constexpr std::size_t kOldStart = 10;
constexpr std::size_t kOldA = 11;
// The older blocks lie end to end: 35 + 10 × 250 = 2535 (forms), 2535 + 10 × 601 = 8545 (lookups)
// and 8545 + 3 × 19 = 8602 (delimiters).
constexpr std::size_t kOldMenus = 35;
constexpr std::size_t kOldMenuSize = 250;
constexpr std::size_t kOldForms = 2535;
constexpr std::size_t kOldFormSize = 601;
constexpr std::size_t kOldLookups = 8545;
constexpr std::size_t kOldLookupSize = 19;
constexpr std::size_t kOldDelimiters = 8602;
constexpr std::size_t kOldB = 10466;
constexpr std::size_t kOldPassword = 10486;
constexpr std::size_t kOldC = 10496;
constexpr std::size_t kOldEntryOptions = 9933;

// Sends row `oldRow` of an older prompt block to row `row` of current group `group`.
struct RowCopy {
    int oldRow;
    int group;
    int row;
};

struct OldPromptBlock {
    std::size_t offset;
    std::size_t width;
    std::initializer_list<RowCopy> rows;
};

// `s` and `u` are the older form's date and time codes. s = 0 and u = 0 give a full split stamp.
// With s = 0 and u = 3, position is 2 with no split and the date is off; the time shows seconds (3
// is odd) but no separator (3 % 4 is 3). With s = 8 and u = 0, position is 1, the separator is on
// (8 % 6 is 2), dateStyle is 1 (8 % 3 is 2) and the time is off. dateStyle is set only when the
// date comes from `s`.
void ConvertStamp(FormRecord& f, int s, int u)
{
    bool dateOn = false, dateFromS = false, timeOn = false, timeFromU = false;
    if (s == 0 && u == 0) {
        f.stampPosition = 0;
        f.stampSplit = 1;
        dateOn = true;
        timeOn = true;
    } else if (s == 0) {
        f.stampPosition = u <= 4 ? 2 : 1;
        f.stampSplit = 0;
        timeFromU = true;
    } else {
        f.stampPosition = s <= 6 ? 2 : 1;
        f.stampSplit = u > 0 ? 1 : 0;
        dateFromS = true;
        timeFromU = u > 0;
    }

    if (dateOn) {
        f.stampYear = f.stampMonth = f.stampDay = f.dateSeparatorOn = 1;
        f.yearDigits = 0;
    } else if (dateFromS) {
        f.stampYear = f.stampMonth = f.stampDay = 1;
        f.yearDigits = 0;
        const int m6 = s % 6;
        f.dateSeparatorOn = (m6 == 1 || m6 == 2 || m6 == 3) ? 1 : 0;
        const int m3 = s % 3;
        f.dateStyle = m3 == 1 ? 0 : (m3 == 2 ? 1 : 2);
    } else {
        f.stampYear = f.stampMonth = f.stampDay = f.dateSeparatorOn = f.yearDigits = 0;
    }

    if (timeOn) {
        f.stampHour = f.stampMinute = f.stampSecond = f.timeSeparatorOn = 1;
    } else if (timeFromU) {
        f.stampHour = f.stampMinute = 1;
        f.stampSecond = (u % 2 == 1) ? 1 : 0;
        const int m4 = u % 4;
        f.timeSeparatorOn = (m4 == 1 || m4 == 2) ? 1 : 0;
    } else {
        f.stampHour = f.stampMinute = f.stampSecond = f.timeSeparatorOn = 0;
    }
}

// Old codes 5, 6, 8 and 9 become 8, 6's new value, 12 and 6 (TypeFixed, TypePrompt, TypeExtension,
// TypeBoolean); any other code passes unchanged, so old 7 stays TypeLookup.
Byte TranslateOldType(Byte t)
{
    switch (t) {
    case 5: return TypeFixed;
    case 6: return TypePrompt;
    case 8: return TypeExtension;
    case 9: return TypeBoolean;
    default: return t;
    }
}

void ConvertForm(std::string_view old, std::size_t o, FormRecord& f)
{
    f.font = At(old, o + 0);
    f.escTarget = At(old, o + 1);
    f.nextTarget = At(old, o + 2);
    f.recordAction = At(old, o + 5);
    f.lookupFile = At(old, o + 6);
    // The separators are not read from the older form; they are always set to "/" and ":".
    SetText(f.dateSeparator, "/");
    SetText(f.timeSeparator, ":");
    ConvertStamp(f, At(old, o + 3), At(old, o + 4));
    for (std::size_t j = 0; j < kLineCount; ++j) {
        f.lookupField[j] = At(old, o + 7 + j);
        f.dataType[j] = TranslateOldType(At(old, o + 15 + j));
        CopyText(f.prompt[j], 21, old, o + 23 + 21 * j);
        f.inputSource[j] = At(old, o + 191 + j);
        f.minLength[j] = At(old, o + 199 + j);
        f.maxLength[j] = At(old, o + 207 + j);
        f.fixedLengthOn[j] = At(old, o + 215 + j);
        f.alignment[j] = At(old, o + 223 + j);
        f.fixedLength[j] = At(old, o + 231 + j);
        f.initialOn[j] = At(old, o + 239 + j);
        CopyText(f.initialValue[j], 10, old, o + 247 + 10 * j);
        f.prefixOn[j] = At(old, o + 327 + j);
        CopyText(f.prefixCode[j], 10, old, o + 335 + 10 * j);
        f.suffixOn[j] = At(old, o + 415 + j);
        CopyText(f.suffixCode[j], 10, old, o + 423 + 10 * j);
        f.partialOn[j] = At(old, o + 503 + j);
        f.partialStart[j] = At(old, o + 511 + j);
        f.partialLength[j] = At(old, o + 519 + j);
        f.leadingOn[j] = At(old, o + 527 + j);
        CopyText(f.leadingCode[j], 6, old, o + 535 + 6 * j);
        f.autoEnter[j] = At(old, o + 583 + j);
        f.inputMark[j] = At(old, o + 591 + j);
    }
    f.lastInputLine = At(old, o + 599);
    f.activeLine = At(old, o + 600);
}

// The older menu uses the same offsets as the first 250 bytes of MenuRecord; `reserved` is left as
// it was.
void ConvertMenu(std::string_view old, std::size_t o, MenuRecord& m)
{
    m.font = At(old, o + 0);
    m.captionOn = At(old, o + 1);
    CopyText(m.caption, 21, old, o + 2);
    for (std::size_t i = 0; i < kItemCount; ++i) {
        CopyText(m.itemName[i], 21, old, o + 23 + 21 * i);
        m.itemTarget[i] = At(old, o + 234 + i);
    }
    m.escTarget = At(old, o + 233);
    m.saveCaption = At(old, o + 244);
    m.saveSelectedItem = At(old, o + 245);
    m.passDown = At(old, o + 246);
    m.itemCount = At(old, o + 247);
    m.selectedItem = At(old, o + 248);
    m.menuSpare = At(old, o + 249);
}

// Row r of a block is at offset + width × r, read up to `width` bytes. In the block at 9324, old
// row 6 is at 9324 + 126 = 9450 and goes to group 27, row 1.
void CopyOldRows(std::string_view old, Project& project, const OldPromptBlock& block)
{
    for (const RowCopy& c : block.rows) {
        const std::size_t at = block.offset + block.width * static_cast<std::size_t>(c.oldRow);
        project.SetPromptText(c.group, c.row, TextOf(old.data() + at, block.width));
    }
}

}  // namespace

// Expects `old` to be at least kOlderFileSize long, as ReadProjectBytes checks first. Anything not
// converted keeps the value `project` already held.
void ConvertOlderLayout(std::string_view old, Project& project)
{
    // 1. Header and reader settings (block A).
    std::memcpy(project.headerReserve, old.data() + kOldHeader, 2);
    auto a = [&](std::size_t i) { return At(old, kOldA + i); };
    Byte* b = project.barcode;
    // These bytes of block A are copied whole. Bytes 3, 4, 8 and 23 feed the wedge instead, and
    // b[8] is not written.
    for (std::size_t i : {0, 1, 5, 6, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        b[i] = a(i);
    // Only the bits inside the mask come from the old file: for b[7], mask 0xF8 takes bits 7..3
    // and keeps bits 2..0.
    SetBits(b[11], 0xDF, a(11));
    SetBits(b[2], 0xFE, a(2));
    SetBits(b[7], 0xF8, a(7));
    SetBits(b[22], 0x1F, a(22));

    // 2, 3, 5. Menus, forms, lookups.
    for (std::size_t n = 0; n < kMenuCount; ++n)
        ConvertMenu(old, kOldMenus + n * kOldMenuSize, project.menus[n]);
    for (std::size_t n = 0; n < kFormCount; ++n)
        ConvertForm(old, kOldForms + n * kOldFormSize, project.forms[n]);
    for (std::size_t n = 0; n < kLookupCount; ++n)
        std::memcpy(&project.lookups[n], old.data() + kOldLookups + n * kOldLookupSize, kOldLookupSize);

    // 6. Keyboard wedge.
    project.wedge.keyboardType = a(3);
    project.wedge.wedgeFlags = a(4);
    project.wedge.interCharDelay = a(8);
    project.wedge.wedgeTimeout = a(23);

    // 7. System settings (block B and the password).
    SystemSettings& s = project.system;
    auto bb = [&](std::size_t i) { return At(old, kOldB + i); };
    s.startFrom = At(old, kOldStart);
    s.delimiter1 = At(old, kOldDelimiters);
    s.delimiter2 = At(old, kOldDelimiters + 1);
    s.uploadPort = bb(0);
    s.downloadPort = bb(1);
    s.baudRate = bb(2);
    s.backlight = bb(3);
    // The old value is stored 48 higher, so 50 gives 2; a zero byte leaves backlightIdle
    // unchanged.
    if (bb(4) != 0)
        s.backlightIdle = static_cast<Byte>(bb(4) - 48);
    s.dataDeletion = bb(5);
    // The older flag is inverted: 0 becomes 1 and any other value becomes 0.
    s.entryOption = bb(6) == 0 ? 1 : 0;
    for (std::size_t i = 0; i < 12; ++i)
        s.securityFlags[i] = bb(8 + i);
    // Ten old bytes are copied and the last two are zeroed, so the text always ends within the
    // field.
    std::memcpy(s.password, old.data() + kOldPassword, 10);
    s.password[10] = 0;
    s.password[11] = 0;

    // 8. Prompt rows.
    const OldPromptBlock blocks[] = {
        {8668, 16, {{0, 2, 0}, {1, 2, 1}, {2, 2, 2}}},
        {8732, 21, {{0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 3, 4}, {5, 3, 5}, {6, 3, 6}, {7, 3, 7}}},
        {8900, 16, {{0, 4, 0}, {1, 4, 1}, {2, 4, 2}, {3, 4, 3}}},
        {8964, 16, {{0, 5, 0}, {1, 5, 1}, {2, 5, 2}}},
        {9028, 16, {{0, 6, 0}, {1, 6, 1}, {2, 6, 2}, {3, 6, 3}}},
        {9092, 16, {{0, 7, 0}, {1, 7, 1}, {2, 7, 2}, {3, 7, 3}}},
        {9156, 21, {{0, 8, 0}, {1, 8, 1}, {2, 8, 2}, {3, 8, 3}, {4, 8, 4}, {5, 8, 5}, {6, 8, 6}, {7, 8, 7}}},
        {9324, 21, {{0, 9, 0}, {3, 9, 3}, {4, 9, 4}, {6, 27, 1}, {7, 27, 2}}},
        {9492, 21, {{0, 10, 0}, {1, 10, 1}, {4, 10, 4}}},
        {9660, 21, {{0, 11, 0}, {1, 11, 1}, {2, 11, 2}, {3, 11, 3}, {4, 11, 4}}},
        {9765, 21, {{0, 12, 0}, {1, 12, 1}, {2, 12, 2}, {3, 12, 3}}},
        {9849, 21, {{0, 13, 0}, {1, 13, 1}, {2, 13, 2}, {3, 13, 3}}},
        {10017, 21, {{0, 15, 0}, {1, 15, 1}, {2, 15, 2}, {3, 15, 3}, {4, 15, 4}, {5, 15, 5}, {6, 15, 6}}},
        {10185, 16, {{0, 23, 0}, {1, 23, 1}, {2, 23, 2}, {3, 23, 3}}},
        {10249, 21, {{0, 25, 0}, {1, 25, 1}, {2, 25, 2}, {3, 25, 3}, {4, 25, 5}}},
        {10354, 16, {{0, 26, 0}, {1, 26, 1}, {2, 26, 2}, {3, 26, 3}, {4, 26, 4}, {5, 26, 5}, {6, 26, 6}}},
    };
    for (const auto& block : blocks)
        CopyOldRows(old, project, block);

    // 9. Block C, only when marked.
    auto c = [&](std::size_t i) { return At(old, kOldC + i); };
    // Block C is read only when its first byte is 64. Otherwise separateFiles, addCrLf and each
    // lookup's delimiter, uploadable and noMatchAction keep their earlier values.
    if (c(0) == 64) {
        s.separateFiles = c(11);
        project.wedge.addCrLf = c(1);
        for (std::size_t n = 0; n < kLookupCount; ++n) {
            project.lookups[n].delimiter = c(2 + n);
            project.lookups[n].uploadable = c(5 + n);
            project.lookups[n].noMatchAction = c(8 + n);
        }
        // Entry-option rows 2 and 3 go to group 14, rows 4 and 5.
        CopyOldRows(old, project, {kOldEntryOptions, 21, {{2, 14, 4}, {3, 14, 5}}});
    }
}

// Fills the fields of layout 2 with the values ResetTerminalSettings gives them. It loads the five
// system-menu rows from texts 1741..1745, or 1751..1755 when largePrompts is set. Setting
// layoutVersion to 2 keeps the update from running again once the project is saved and reread.
void ApplyLayout2Update(Project& project, TextCatalogue& catalogue)
{
    SystemSettings& s = project.system;
    std::memset(s.downloadPhone, 0, sizeof s.downloadPhone);
    s.modemSpeed = 0;
    s.keyClick = 2;
    s.goodReadBeep = 1;
    s.warningBeep = 2;
    std::memset(s.securityFlags2, 0, sizeof s.securityFlags2);
    const int first = s.largePrompts == 0 ? 1741 : 1751;
    for (int i = 0; i < 5; ++i)
        SetText(s.sysMenuRow[i], catalogue.LoadText(first + i, TextKind::Terminal));
    s.layoutVersion = 2;
}

std::size_t ProjectReadResult::LayoutSize() const
{
    return static_cast<std::size_t>(layout == Layout::Older ? kOlderFileSize : kProjectFileSize);
}

std::string EndsEarlyReason(std::size_t fileSize)
{
    return "the file ends after " + std::to_string(fileSize) + " bytes; its blocks are incomplete";
}

std::string NotAProjectReason(std::size_t fileSize)
{
    if (fileSize == 0)
        return "the file is empty";
    return "it does not begin with the tag of a project file (Vexa-1.00, or Kiv-4.00 and Kiv-3.10 of the older "
           "layout)";
}

ProjectReadResult ReadProjectBytes(std::string_view bytes, Project& project, TextCatalogue& catalogue)
{
    ProjectReadResult result;
    result.fileSize = bytes.size();
    // Starts as Mismatch with its reason, so every unmatched path returns that without more work.
    result.status = ProjectReadResult::Status::Mismatch;
    result.reason = NotAProjectReason(bytes.size());
    if (bytes.empty())
        return result;
    auto endsEarly = [&result] {
        result.status = ProjectReadResult::Status::Damaged;
        result.reason = EndsEarlyReason(result.fileSize);
        return result;
    };

    if (bytes.front() == 'V') {
        // A file shorter than the tag, or with a different tag, is a Mismatch, not Damaged.
        if (bytes.size() < sizeof project.versionTag ||
            std::memcmp(bytes.data(), kVersionTag, sizeof project.versionTag) != 0)
            return result;
        // Every block must be there; only the zero trailer may be missing.
        if (bytes.size() < static_cast<std::size_t>(kProjectBlocksSize))
            return endsEarly();
        // Copies exactly the 18842 block bytes; the trailer is ignored.
        std::memcpy(&project, bytes.data(), sizeof project);
        result.layout = ProjectReadResult::Layout::Current;
        if (project.system.layoutVersion < 2) {
            ApplyLayout2Update(project, catalogue);
            result.layout = ProjectReadResult::Layout::CurrentUpdated;
        }
        result.status = ProjectReadResult::Status::Read;
        result.reason.clear();
        return result;
    }

    if (bytes.front() == 'K') {
        // A file shorter than 8 bytes yields a shorter view that matches neither tag.
        const std::string_view tag = bytes.substr(0, 8);
        if (tag != "Kiv-4.00" && tag != "Kiv-3.10")
            return result;
        if (bytes.size() < static_cast<std::size_t>(kOlderFileSize))
            return endsEarly();
        // Converts straight into `project`, so fields the conversion skips keep the caller's
        // values.
        ConvertOlderLayout(bytes, project);
        result.layout = ProjectReadResult::Layout::Older;
        result.olderTag = std::string(tag);
        result.status = ProjectReadResult::Status::Read;
        result.reason.clear();
        return result;
    }
    return result;
}

ProjectReadResult ReadProjectFile(const std::string& path, Project& project, TextCatalogue& catalogue,
                                  Prompter& prompter)
{
    // An unreadable path returns a default-constructed result and shows no message.
    if (!FileReadable(path))
        return {};
    // A little more than the current layout is enough to tell a longer file.
    const std::string bytes = ReadFileBytes(path, kProjectFileSize + 1);
    ProjectReadResult result = ReadProjectBytes(bytes, project, catalogue);
    // Replaces the capped read length with the real size on disk; a negative FileSize result
    // becomes 0.
    result.fileSize = static_cast<std::size_t>(std::max<std::int64_t>(FileSize(path), 0));
    // Only Mismatch and Damaged warn; a successful read is silent.
    if (result.status == ProjectReadResult::Status::Mismatch || result.status == ProjectReadResult::Status::Damaged)
        prompter.MessageAboutFile(catalogue.Caption(1121), catalogue.Message(1171), path, result.reason,
                                  Prompter::Icon::Warning);
    return result;
}

std::string ProjectFileBytes(const Project& project)
{
    // Produces 18842 + 100 = 18942 bytes.
    std::string bytes(reinterpret_cast<const char*>(project.Bytes()), sizeof project);
    bytes.append(kFileTrailerSize, '\0');
    return bytes;
}

ProjectReadResult ReadProjectBytesAsStored(std::string_view bytes, ProjectFileContent& content,
                                           TextCatalogue& catalogue)
{
    // Reads into a copy, so a failed read leaves `content` untouched.
    Project read = content.project;
    const ProjectReadResult result = ReadProjectBytes(bytes, read, catalogue);
    if (!result.ok())
        return result;
    if (result.layout == ProjectReadResult::Layout::Older) {
        content.project = read;
        // An older file's bytes are not in the current layout, so the converted struct is kept
        // with a new zero trailer.
        content.trailer.assign(kFileTrailerSize, '\0');
    } else {
        // For a current file, the raw bytes are kept rather than the struct ApplyLayout2Update may
        // have changed. The trailer is whatever follows the blocks, of any length, even none.
        std::memcpy(&content.project, bytes.data(), sizeof content.project);
        content.trailer.assign(bytes.substr(sizeof content.project));
    }
    return result;
}

std::string ProjectFileBytes(const ProjectFileContent& content)
{
    std::string bytes(reinterpret_cast<const char*>(content.project.Bytes()), sizeof content.project);
    // Gives back exactly the bytes a current file was read from.
    bytes += content.trailer;
    return bytes;
}

bool WriteProjectFile(const std::string& path, const Project& project, std::string* error)
{
    // Writes the struct plus a 100-byte zero trailer. The success flag and any error text come
    // from WriteFileAtomically.
    return WriteFileAtomically(path, ProjectFileBytes(project), error);
}

}  // namespace kestrin
