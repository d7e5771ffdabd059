#pragma once

#include "editors/FormPageRules.h"
#include "editors/LookupRules.h"
#include "project/Project.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class PromptWorkTable;
class TerminalTextDefaults;

// The lists of the Lookup page.
std::vector<ListItem> LookupNameItems();  // 451: the three lookup files
std::vector<ListItem> BadFormatItems();   // 403
// 402: all six actions, or with "Only read data once" only the two that insert.
std::vector<ListItem> NoMatchItems(bool readOnce);
// The list position of `noMatchAction` in that list (-1: not in it), and back.
int NoMatchIndexOf(int noMatchAction, bool readOnce);
int NoMatchActionAt(int index, bool readOnce);

// Which controls of the field rows and the two lengths are open: the rows
// below the field count; offsets and the member length only for fixed-length
// fields, the delimiter only for delimited ones.
struct LookupEnabling {
    bool recordLength = false;
    bool delimiter = false;
    std::array<bool, 8> offsets{};
    std::array<bool, 8> lengths{};
    std::array<bool, 8> keys{};
    bool operator==(const LookupEnabling&) const = default;
};
LookupEnabling LookupEnablingOf(int fieldCount, bool delimiterMode);

// What a typed delimiter does: stored, or refused (13 would end the line),
// and the text the edit shows instead of the typed one, if any.
struct DelimiterEntry {
    bool refused = false;
    std::optional<std::string> shown;
    bool operator==(const DelimiterEntry&) const = default;
};

// The Lookup page's working copy of the three lookup files and what the page
// decides about it. Commit brings it into the project.
class LookupWorkTable {
public:
    struct LookupView {
        int lookup = 0;
        bool delimiterMode = false;
        std::string delimiterText;
        std::string recordLengthText;
        int fieldCount = 0;
        bool readOnce = false;
        bool uploadable = false;
        std::vector<ListItem> noMatchItems;
        int noMatchIndex = -1;
        int badFormatAction = 0;
        std::array<std::string, 8> offsets;
        std::array<std::string, 8> lengths;
        int keyField = 0;
        LookupEnabling enabled;
    };

    LookupRecord lookups[kLookupCount]{};
    int currentLookup = 0;
    bool delimiterMode = false;  // "Delimiter " is selected rather than "Fixed length "

    // Takes a fresh copy of the project's lookups; lookup 1 becomes current.
    void Load(const Project& project);

    LookupRecord& Current() { return lookups[currentLookup]; }
    const LookupRecord& Current() const { return lookups[currentLookup]; }

    LookupView ShowLookup(int lookup);
    // The user picked `lookup` in the name list.
    std::optional<LookupView> PickLookup(int lookup);

    bool ToggleUploadable();
    // Rebuilds the no-match list for the new value; an action the new list
    // lacks becomes "Insert to lookup file". Returns the list and its selection.
    std::pair<std::vector<ListItem>, int> ToggleReadOnce();
    void SetKeyField(int field) { Current().keyField = static_cast<Byte>(field); }
    void SetNoMatchIndex(int index);
    void SetBadFormatAction(int action) { Current().badFormatAction = static_cast<Byte>(action); }
    LookupEnabling SetFieldCount(int count);

    // The two radio buttons. Delimited fields take the code that the
    // delimiter edit shows.
    LookupEnabling SelectFixedLength();
    LookupEnabling SelectDelimiter(std::string_view delimiterShown);

    // Typed numbers, each 0..255.
    LengthEntry TypeOffset(int field, std::string_view typed);
    LengthEntry TypeFieldLength(int field, std::string_view typed);
    // The member length always shows a number, without leading zeros.
    LengthEntry TypeRecordLength(std::string_view typed);
    DelimiterEntry TypeDelimiter(std::string_view typed);

    // "Reset": all three lookups of the working copy as a new project has
    // them; lookup 1 is shown.
    LookupView Reset();

    // What the page warns about on the shown lookup; a delimited one whose
    // delimiter is 0 is told that it will be saved as fixed-length.
    std::vector<std::string> Warnings() const;

    // The OK of the Edit sheet: delimited records get their length and field
    // offsets, the lookups go into `project`, and the calculator entry's
    // digit follows in the defaults and, when the Startup page holds one,
    // in its working copy of the prompts.
    void Commit(Project& project, TerminalTextDefaults& defaults, PromptWorkTable* promptWork);
    // The lookup files as Commit writes them into `project` (delimited
    // records laid out), changing nothing else: the draft of a preview.
    void WriteLookups(Project& project) const;

private:
    LookupEnabling Enabling() const;
};

// A delimited record's length and field offsets as the terminal expects
// them: the fields follow each other with one delimiter between, the
// length cut to a byte (255 without fields). Fixed-length records keep theirs.
void LayOutDelimitedRecord(LookupRecord& lookup);

}  // namespace kestrin
