/*
 * Keeps one slot per lookup. Each slot holds the in-memory LookupData for that lookup's file, its
 * path, a size and write-time stamp, the LookupRecord it was read by and the keys marked as read.
 * Ready is the entry point: it asks for a missing path once, drops a copy read under another
 * layout and rereads the file when its stamp changes; otherwise it returns the copy it holds.
 * Problems go into the caller's troubles list instead of failing the call. Every replacement of a
 * slot's data goes through Replace, so Revision, which is revision_ plus each copy's change count,
 * only grows.
 */
#include "simulator/LookupFiles.h"

#include "base/FileIo.h"

#include <cstring>
#include <filesystem>

namespace kestrin {

namespace {

namespace fs = std::filesystem;

// The bytes of a LookupRecord that say how its records are read.
bool SameLayout(const LookupRecord& a, const LookupRecord& b)
{
    // Fields from uploadable on, other than badFormatAction, are not compared, so changing them
    // does not drop the held copy.
    return std::memcmp(&a, &b, offsetof(LookupRecord, uploadable)) == 0 && a.badFormatAction == b.badFormatAction;
}

std::string Lines(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " line" : " lines");
}

}  // namespace

std::string BadLinesReason(const LookupData::ReadReport& report, Byte badFormat, std::size_t records)
{
    std::string reason = "line " + std::to_string(report.firstBadLine) + ": " + report.firstFault;
    if (report.stopped)
        return reason + ". Reading stopped there: " + std::to_string(records) +
               (records == 1 ? " record was read." : " records were read.");
    // Callers pass a report with at least one bad line; with three bad lines and reformat the text
    // reads "...That line and 2 lines more were made to fit the layout."
    const std::size_t more = report.badLines - 1;
    const std::string lines = more == 0 ? ". That line was" : ". That line and " + Lines(more) + " more were";
    if (badFormat == BadFormatReformat)
        return reason + lines + " made to fit the layout.";
    return reason + lines + " left out.";
}

// Returns false for a missing or non-regular file or any filesystem error, leaving stamp as it
// was; the time is in nanoseconds since the file clock's epoch.
bool LookupFiles::StampOf(const std::string& path, FileStamp& stamp)
{
    std::error_code error;
    const fs::path file(path);
    if (!fs::is_regular_file(file, error))
        return false;
    const auto size = fs::file_size(file, error);
    if (error)
        return false;
    const auto changed = fs::last_write_time(file, error);
    if (error)
        return false;
    stamp.size = static_cast<std::int64_t>(size);
    stamp.changed = std::chrono::duration_cast<std::chrono::nanoseconds>(changed.time_since_epoch()).count();
    return true;
}

LookupData* LookupFiles::Ready(int lookup, const LookupRecord& record, const PathSource& ask,
                               std::vector<Trouble>& troubles)
{
    const LookupLayout layout = LookupLayout::Of(record);
    // An unusable layout returns null and leaves the slot untouched.
    if (!layout.Usable())
        return nullptr;
    Slot& slot = slots_[Index(lookup)];
    if (slot.held && !SameLayout(slot.layout, record)) {
        // Read by another layout: neither the records nor the keys read hold.
        slot.held = false;
        slot.readKeys.clear();
    }
    // The path is asked for at most once until AskAgain; an empty ask leaves the path empty.
    if (slot.path.empty() && !slot.asked) {
        slot.asked = true;
        if (ask)
            slot.path = ask(lookup);
    }
    const Byte action = record.badFormatAction;
    if (slot.path.empty()) {
        // Without a path, an empty copy is made only when nothing is held, so records edited in
        // memory survive later calls.
        if (!slot.held) {
            Replace(slot, LookupData({}, layout, action));
            slot.stamp = {};
        }
    } else {
        FileStamp stamp;
        if (!StampOf(slot.path, stamp)) {
            // Gone, or not a file: said once; the copy read before stays.
            if (!slot.goneTold)
                troubles.push_back({kCannotOpenText, slot.path, CannotReadReason(slot.path)});
            slot.goneTold = true;
            if (!slot.held) {
                Replace(slot, LookupData({}, layout, action));
                slot.stamp = {};
            }
        } else {
            slot.goneTold = false;
            // A changed stamp rereads the file, replacing the copy and any edits made to it in
            // memory.
            if (!slot.held || stamp != slot.stamp)
                Read(slot, layout, action, stamp, troubles);
        }
    }
    // Reached on every path past the layout check, so Copy returns the data from now on.
    slot.held = true;
    slot.layout = record;
    return &slot.data;
}

void LookupFiles::Replace(Slot& slot, LookupData data)
{
    // The changes of the copy replaced still count, so the revision only grows.
    revision_ += slot.data.Changes() + 1;
    slot.data = std::move(data);
}

void LookupFiles::Read(Slot& slot, const LookupLayout& layout, Byte action, const FileStamp& stamp,
                       std::vector<Trouble>& troubles)
{
    // The stamp is stored before reading, so a file that failed is not tried again until its size
    // or write time changes.
    slot.stamp = stamp;
    std::string bytes;
    // Files of kFileLimit bytes or more are refused; the cut check below catches a file that grew
    // after it was stamped.
    if (stamp.size >= kFileLimit) {
        troubles.push_back({kCannotOpenText, slot.path,
                            "the file has " + std::to_string(stamp.size) +
                                " bytes; the simulator reads lookup files of up to " + std::to_string(kFileLimit) +
                                " bytes"});
        Replace(slot, LookupData({}, layout, action));
        return;
    }
    std::string reason;
    bool cut = false;
    if (!ReadRegularFile(slot.path, kFileLimit, bytes, &reason, &cut)) {
        troubles.push_back({kCannotOpenText, slot.path, reason});
        Replace(slot, LookupData({}, layout, action));
        return;
    }
    if (cut) {
        troubles.push_back({kCannotOpenText, slot.path,
                            "the file grew beyond " + std::to_string(kFileLimit) + " bytes while it was read"});
        Replace(slot, LookupData({}, layout, action));
        return;
    }
    LookupData::ReadReport report;
    Replace(slot, LookupData(std::move(bytes), layout, action, &report));
    if (report.badLines != 0)
        troubles.push_back({kFormatMismatchText, slot.path, BadLinesReason(report, action, slot.data.Size())});
}

// Null until Ready has run for this lookup.
const LookupData* LookupFiles::Copy(int lookup) const
{
    const Slot& slot = slots_[Index(lookup)];
    return slot.held ? &slot.data : nullptr;
}

LookupData* LookupFiles::Copy(int lookup)
{
    Slot& slot = slots_[Index(lookup)];
    return slot.held ? &slot.data : nullptr;
}

void LookupFiles::AskAgain()
{
    for (Slot& slot : slots_)
        if (slot.path.empty())
            slot.asked = false;
}

void LookupFiles::Clear()
{
    // Replace runs first so the old copy's changes count into revision_ before the slot is reset.
    for (Slot& slot : slots_) {
        Replace(slot, LookupData());
        slot = Slot{};
    }
}

bool LookupFiles::ReadBefore(int lookup, std::string_view key) const
{
    const auto& keys = slots_[Index(lookup)].readKeys;
    // Keys are trimmed both here and in MarkRead, so " AB" and "AB " count as the same key.
    return keys.find(TrimBlanks(key)) != keys.end();
}

void LookupFiles::MarkRead(int lookup, std::string_view key)
{
    slots_[Index(lookup)].readKeys.emplace(TrimBlanks(key));
}

bool LookupFiles::Save(int lookup, const std::string& path, std::string& error)
{
    Slot& slot = slots_[Index(lookup)];
    if (!WriteFileAtomically(path, slot.data.FileBytes(), &error))
        return false;
    // A slot that had no path takes the saved one as its file.
    if (slot.path.empty())
        slot.path = path;
    // The stamp is refreshed only when saving to the slot's own path, so Ready does not reread
    // what was just written; saving elsewhere leaves the slot's file alone.
    if (path == slot.path) {
        // The file now holds the copy: nothing to read again.
        FileStamp stamp;
        if (StampOf(path, stamp))
            slot.stamp = stamp;
        slot.goneTold = false;
    }
    ++revision_;
    return true;
}

int LookupFiles::Revision() const
{
    int changes = revision_;
    for (const Slot& slot : slots_)
        changes += slot.data.Changes();
    return changes;
}

}  // namespace kestrin
