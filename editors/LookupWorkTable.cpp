/*
 * Implements the Lookup page's working copy of the lookup files. Load and ShowLookup choose a
 * current lookup and set delimiterMode from its stored delimiter; the Toggle, Set, Select and Type
 * methods edit only that copy and return what the controls must show. Commit writes the copy into
 * the project through WriteLookups, which lays out delimited records there, and then updates the
 * calculator digit. delimiterMode is page state kept beside the records: it can say delimited
 * while the stored delimiter is still 0, and Enabling and Warnings take this into account.
 */
#include "editors/LookupWorkTable.h"

#include "editors/PromptWorkTable.h"
#include "project/ProjectDefaults.h"
#include "text/TerminalTextDefaults.h"

#include <algorithm>

namespace kestrin {

namespace {

constexpr int kCarriageReturn = 13;
// With "Only read data once" the no-match list starts at this action.
constexpr int kFirstReadOnceAction = 2;

std::vector<ListItem> Run(int firstId, int lastId)
{
    std::vector<ListItem> items;
    for (int id = firstId; id <= lastId; ++id)
        items.push_back({id});
    return items;
}

}  // namespace

std::vector<ListItem> LookupNameItems()
{
    return Run(1191, 1193);
}
std::vector<ListItem> BadFormatItems()
{
    return Run(1441, 1443);
}

std::vector<ListItem> NoMatchItems(bool readOnce)
{
    return readOnce ? Run(1453, 1454) : Run(1451, 1456);
}

int NoMatchIndexOf(int noMatchAction, bool readOnce)
{
    // The read-once list starts at action 2, so there action 3 is position 1 and actions 0, 1, 4
    // and 5 give -1; the full list maps actions 0..5 to themselves.
    const int index = readOnce ? noMatchAction - kFirstReadOnceAction : noMatchAction;
    const int count = readOnce ? 2 : 6;
    return index >= 0 && index < count ? index : -1;
}

int NoMatchActionAt(int index, bool readOnce)
{
    // The inverse of NoMatchIndexOf for positions within its list.
    return readOnce ? index + kFirstReadOnceAction : index;
}

LookupEnabling LookupEnablingOf(int fieldCount, bool delimiterMode)
{
    LookupEnabling e;
    e.recordLength = !delimiterMode;
    e.delimiter = delimiterMode;
    for (int k = 0; k < 8; ++k) {
        // Field rows below fieldCount are open; offsets are open only in fixed-length mode,
        // because delimited offsets are computed when the lookups are written.
        const bool used = k < fieldCount;
        const auto i = static_cast<std::size_t>(k);
        e.lengths[i] = used;
        e.keys[i] = used;
        e.offsets[i] = used && !delimiterMode;
    }
    return e;
}

void LayOutDelimitedRecord(LookupRecord& lookup)
{
    if (lookup.delimiter == 0)
        return;
    // The byte wraps as the terminal reads it; the page warns before that.
    lookup.recordLength = static_cast<Byte>(DelimitedRecordLength(lookup) & 0xFF);
    const int fields = FieldsOf(lookup);
    // Offsets are one-based, and each field starts after the previous field and its delimiter:
    // lengths 10, 20 and 5 give offsets 1, 12 and 33 and a length of 37; with no fields the length
    // is -1 & 0xFF = 255.
    if (fields > 0)
        lookup.fieldOffset[0] = 1;
    for (int k = 1; k < fields; ++k)
        lookup.fieldOffset[k] = static_cast<Byte>(lookup.fieldOffset[k - 1] + lookup.fieldLength[k - 1] + 1);
}

void LookupWorkTable::Load(const Project& project)
{
    std::copy(std::begin(project.lookups), std::end(project.lookups), std::begin(lookups));
    currentLookup = 0;
    // delimiterMode follows the stored delimiter, where 0 means fixed length.
    delimiterMode = lookups[0].delimiter != 0;
}

LookupWorkTable::LookupView LookupWorkTable::ShowLookup(int lookup)
{
    currentLookup = lookup;
    const LookupRecord& l = Current();
    // Derived again from the stored delimiter, so a Delimiter choice left at 0 is dropped when
    // another lookup is shown.
    delimiterMode = l.delimiter != 0;

    LookupView view;
    view.lookup = lookup;
    view.delimiterMode = delimiterMode;
    view.delimiterText = std::to_string(l.delimiter);
    view.recordLengthText = std::to_string(l.recordLength);
    view.fieldCount = l.fieldCount;
    view.readOnce = l.readOnce != 0;
    view.uploadable = l.uploadable != 0;
    view.noMatchItems = NoMatchItems(view.readOnce);
    view.noMatchIndex = NoMatchIndexOf(l.noMatchAction, view.readOnce);
    view.badFormatAction = l.badFormatAction;
    for (int k = 0; k < 8; ++k) {
        view.offsets[static_cast<std::size_t>(k)] = std::to_string(l.fieldOffset[k]);
        view.lengths[static_cast<std::size_t>(k)] = std::to_string(l.fieldLength[k]);
    }
    view.keyField = l.keyField;
    view.enabled = Enabling();
    return view;
}

std::optional<LookupWorkTable::LookupView> LookupWorkTable::PickLookup(int lookup)
{
    // Unlike picking a form, picking the lookup already shown shows it again.
    if (lookup < 0 || lookup >= kLookupCount)
        return std::nullopt;
    return ShowLookup(lookup);
}

bool LookupWorkTable::ToggleUploadable()
{
    Current().uploadable = Current().uploadable ? 0 : 1;
    return Current().uploadable != 0;
}

std::pair<std::vector<ListItem>, int> LookupWorkTable::ToggleReadOnce()
{
    LookupRecord& l = Current();
    l.readOnce = l.readOnce ? 0 : 1;
    const bool readOnce = l.readOnce != 0;
    // Only switching on can leave the action outside the shorter list; switching off keeps it,
    // since all six actions are listed then.
    if (readOnce && NoMatchIndexOf(l.noMatchAction, true) < 0)
        l.noMatchAction = kFirstReadOnceAction;  // "Insert to lookup file"
    return {NoMatchItems(readOnce), NoMatchIndexOf(l.noMatchAction, readOnce)};
}

void LookupWorkTable::SetNoMatchIndex(int index)
{
    Current().noMatchAction = static_cast<Byte>(NoMatchActionAt(index, Current().readOnce != 0));
}

LookupEnabling LookupWorkTable::SetFieldCount(int count)
{
    Current().fieldCount = static_cast<Byte>(count);
    return Enabling();
}

LookupEnabling LookupWorkTable::SelectFixedLength()
{
    Current().delimiter = 0;
    delimiterMode = false;
    return Enabling();
}

LookupEnabling LookupWorkTable::SelectDelimiter(std::string_view delimiterShown)
{
    // Text that is not a number stores 0 and leaves delimiterMode on with a 0 delimiter, which
    // Warnings reports.
    Current().delimiter = ReadNumber(delimiterShown, 255).value;
    delimiterMode = true;
    return Enabling();
}

LengthEntry LookupWorkTable::TypeOffset(int field, std::string_view typed)
{
    LengthEntry entry = ReadNumber(typed, 255);
    Current().fieldOffset[field] = entry.value;
    return entry;
}

LengthEntry LookupWorkTable::TypeFieldLength(int field, std::string_view typed)
{
    LengthEntry entry = ReadNumber(typed, 255);
    Current().fieldLength[field] = entry.value;
    return entry;
}

LengthEntry LookupWorkTable::TypeRecordLength(std::string_view typed)
{
    LengthEntry entry = ReadNumber(typed, 255);
    // An empty edit shows "0" and "012" shows "12"; a lone "0" or a clamped number keeps what
    // ReadNumber gave.
    if (typed.empty() || (!entry.shown && typed.size() > 1 && typed[0] == '0'))
        entry.shown = std::to_string(entry.value);
    Current().recordLength = entry.value;
    return entry;
}

DelimiterEntry LookupWorkTable::TypeDelimiter(std::string_view typed)
{
    const LengthEntry entry = ReadNumber(typed, 255);
    // 13 is refused: the stored delimiter stays, and the edit shows it again instead of the typed
    // text.
    if (entry.value == kCarriageReturn)
        return {true, std::to_string(Current().delimiter)};
    Current().delimiter = entry.value;
    return {false, entry.shown};
}

LookupWorkTable::LookupView LookupWorkTable::Reset()
{
    // Every lookup is reset, not only the one shown.
    for (LookupRecord& l : lookups)
        ResetLookupDefaults(l);
    return ShowLookup(0);
}

std::vector<std::string> LookupWorkTable::Warnings() const
{
    std::vector<std::string> warnings = LookupWarnings(Current());
    // A delimiter of 0 is how a fixed-length file is stored: OK would turn
    // the choice of "Delimiter" back without a word.
    if (delimiterMode && Current().delimiter == 0)
        warnings.insert(warnings.begin(),
                        "The delimiter box holds 0, so this lookup file will be saved as fixed-length. "
                        "Type the delimiter's character code (44 is a comma, 9 a tab).");
    return warnings;
}

void LookupWorkTable::Commit(Project& project, TerminalTextDefaults& defaults, PromptWorkTable* promptWork)
{
    WriteLookups(project);
    // When a PromptWorkTable is given, it numbers the calculator item itself; without one, the
    // defaults take the digit directly.
    if (promptWork)
        promptWork->NumberCalculatorItem(project, defaults);
    else
        defaults.SetCalculatorDigit(CalculatorDigit(project));
}

void LookupWorkTable::WriteLookups(Project& project) const
{
    std::copy(std::begin(lookups), std::end(lookups), std::begin(project.lookups));
    // Only the project's copy is laid out, so the working copy keeps what the user typed.
    for (LookupRecord& l : project.lookups)
        LayOutDelimitedRecord(l);
}

LookupEnabling LookupWorkTable::Enabling() const
{
    // Either the radio choice or a stored non-zero delimiter makes the rows delimited.
    return LookupEnablingOf(Current().fieldCount, delimiterMode || Current().delimiter != 0);
}

}  // namespace kestrin
