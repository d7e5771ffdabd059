#pragma once

#include "project/Project.h"
#include "simulator/LookupData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrin {

// The simulator's copies of the project's three lookup files: each read
// from a file on the PC the first time a form needs it, kept with its index
// while the file is unchanged on disk (its size and time of change), read
// again when the file or the lookup's layout changes. Changes made in the
// simulator stay in the copy; the file on disk changes only when the user
// saves the copy (Save).
class LookupFiles {
public:
    // Files larger than this are not read: no terminal holds anything near.
    static constexpr std::int64_t kFileLimit = std::int64_t{1} << 30;

    // Something to tell the user about a lookup file: the message text of
    // the catalogue (`text`), the file and the reason.
    struct Trouble {
        int text = 0;
        std::string path;
        std::string reason;
    };
    static constexpr int kCannotOpenText = 1161;      // "Cannot open the file!"
    static constexpr int kFormatMismatchText = 1171;  // "Format mismatch !!!"

    // The PC file of lookup 0..2; empty when the user chose none.
    using PathSource = std::function<std::string(int lookup)>;

    // The copy of lookup `lookup` (0..2) as `record` lays it out, ready to
    // look keys up in; null when the layout gives no keys (LookupLayout::
    // Usable). The file is asked for once (`ask`); without one the copy
    // starts empty. What went wrong reading it is added to `troubles`; a
    // file that is gone or cannot be read keeps the copy read before.
    LookupData* Ready(int lookup, const LookupRecord& record, const PathSource& ask, std::vector<Trouble>& troubles);

    // What is held now, without reading anything: null before the first
    // Ready of that lookup.
    const LookupData* Copy(int lookup) const;
    LookupData* Copy(int lookup);
    const std::string& Path(int lookup) const { return slots_[Index(lookup)].path; }

    // A run of the application starts: a lookup whose file the user did not
    // choose is asked for again at its next use.
    void AskAgain();
    // Everything forgotten (another project).
    void Clear();

    // "Only read data once": the keys read from a lookup in this session.
    bool ReadBefore(int lookup, std::string_view key) const;
    void MarkRead(int lookup, std::string_view key);

    // Writes the copy of `lookup` to `path` (whole or not at all). Saved to
    // its own file, the copy is not read again for that change. False with
    // the system's reason.
    bool Save(int lookup, const std::string& path, std::string& error);

    // Counts every change of what the copies hold (read, changed, saved),
    // so a window can tell when to show them again.
    int Revision() const;

private:
    struct FileStamp {
        std::int64_t size = -1;
        std::int64_t changed = 0;  // nanoseconds
        bool operator==(const FileStamp&) const = default;
    };
    struct Slot {
        LookupRecord layout{};  // what the copy was read by
        bool held = false;      // `data` is a copy of this layout
        bool asked = false;
        std::string path;
        FileStamp stamp;  // of the file when it was read; size -1: not read from it
        bool goneTold = false;
        LookupData data;
        std::set<std::string, std::less<>> readKeys;
        int revision = 0;
    };

    static std::size_t Index(int lookup) { return static_cast<std::size_t>(lookup < 0 ? 0 : lookup > 2 ? 2 : lookup); }
    static bool StampOf(const std::string& path, FileStamp& stamp);
    void Read(Slot& slot, const LookupLayout& layout, Byte action, const FileStamp& stamp,
              std::vector<Trouble>& troubles);
    void Replace(Slot& slot, LookupData data);

    std::array<Slot, kLookupCount> slots_;
    int revision_ = 0;
};

// What `report` says about the lines of a lookup file, as the reason of a
// "Format mismatch !!!" message: the first wrong line, what was wrong and
// what became of it and the others.
std::string BadLinesReason(const LookupData::ReadReport& report, Byte badFormat, std::size_t records);

}  // namespace kestrin
