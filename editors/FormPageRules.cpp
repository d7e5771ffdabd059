/*
 * Builds the item lists of the Form page's list controls and holds the page's per-line rules:
 * which controls a line's data type and the font enable, how typed prompts and lengths are cut and
 * clamped, when a type change clears a line's extended properties, and how signed lookup fields
 * fold. FormWorkTable passes both typed and stored values through these functions, so a rule
 * changed here changes what the page shows and what it stores.
 */
#include "editors/FormPageRules.h"

#include "editors/FormNormalise.h"

#include <algorithm>

namespace kestrin {

namespace {

bool IsBetween(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Items for the consecutive text ids firstId..lastId inclusive, each without a number; the list is
// empty when lastId is below firstId.
std::vector<ListItem> Run(int firstId, int lastId)
{
    std::vector<ListItem> items;
    for (int id = firstId; id <= lastId; ++id)
        items.push_back({id});
    return items;
}

// Appends count items that share textId, numbered 1..count; a count of 0 or less adds nothing.
void AppendNumbered(std::vector<ListItem>& items, int textId, int count)
{
    for (int n = 1; n <= count; ++n)
        items.push_back({textId, n});
}

constexpr int kTextNil = 1211;
constexpr int kTextMain = 1212;
constexpr int kTextMenu = 1213;
constexpr int kTextForm = 1214;

}  // namespace

std::vector<ListItem> FormListItems()
{
    std::vector<ListItem> items;
    // List position 0 is form 1, which matches the zero-based form index the work table stores.
    AppendNumbered(items, kTextForm, kFormCount);
    return items;
}

std::vector<ListItem> FontItems()
{
    return Run(1215, 1216);
}

std::vector<ListItem> TargetItems()
{
    // Position 0 is the main target, then the forms, then the menus; a stored target value is this
    // position.
    std::vector<ListItem> items{{kTextMain}};
    AppendNumbered(items, kTextForm, kFormCount);
    AppendNumbered(items, kTextMenu, kMenuCount);
    return items;
}

std::vector<ListItem> LookupFileItems()
{
    // The nil entry at position 0 moves the file entries to positions 1..3, so a stored 0 means no
    // lookup file.
    std::vector<ListItem> items{{kTextNil}};
    for (const ListItem& item : Run(1191, 1193))
        items.push_back(item);
    return items;
}

std::vector<ListItem> RecordActionItems()
{
    return Run(1311, 1318);
}

std::vector<ListItem> DataTypeItems()
{
    std::vector<ListItem> items{{kTextNil}};
    for (const ListItem& item : Run(1331, 1344))
        items.push_back(item);
    return items;
}

std::vector<ListItem> InputSourceItems()
{
    return Run(1351, 1353);
}

std::vector<ListItem> LookupFieldItems(int dataType)
{
    std::vector<ListItem> items{{kTextNil}};
    AppendNumbered(items, 1361, kLineCount);
    // Only types that take a sign get the signed entries; FoldLookupField maps a stored signed
    // value back when the type stops taking one.
    if (TakesSignedLookupField(dataType)) {
        AppendNumbered(items, 1362, kLineCount);
        AppendNumbered(items, 1363, kLineCount);
    }
    return items;
}

int PromptLimitOf(int font)
{
    return font != 0 ? 15 : 20;
}

LineEnabling LineEnablingOf(int dataType, int line, int font)
{
    const int t = dataType;
    if (line >= 4 && font != 0)
        return {};  // the large font hides lines 5-8; their data wait for the commit
    LineEnabling e;
    e.dataType = true;
    e.prompt = IsBetween(t, 1, 11) || t == TypePause || t == TypeAlphameric;
    e.more = IsBetween(t, 1, 8) || t == TypeAlphameric;
    e.inputSource = IsBetween(t, 1, 6) || t == TypeAlphameric;
    e.lookupField = IsBetween(t, 1, 7) || t == TypeAlphameric;
    e.lengths = IsBetween(t, 1, 5) || t == TypeAlphameric;
    return e;
}

std::string CutPrompt(std::string_view typed, int limit)
{
    return std::string(typed.substr(0, std::min<std::size_t>(typed.size(), static_cast<std::size_t>(limit))));
}

LengthEntry ReadNumber(std::string_view typed, int max, Byte notNumber)
{
    LengthEntry entry;
    const bool isNumber =
        !typed.empty() && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Text with any non-digit, including a sign or a blank, stores notNumber; an empty text stores
    // 0 and leaves shown unset, so the edit stays empty.
    if (!isNumber) {
        if (!typed.empty()) {
            entry.value = notNumber;
            entry.shown = std::to_string(notNumber);
        }
        return entry;
    }
    // Leading zeros and very long digit runs must not overflow.
    int value = 0;
    for (char c : typed) {
        value = value * 10 + (c - '0');
        // Digits accumulate from the left and stop once the value is above max, so it never
        // exceeds max * 10 + 9; for "0300" with max 80 the steps are 0, 0, 3, 30, 300, which
        // clamps to 80 and shows "80".
        if (value > max)
            break;
    }
    if (value > max) {
        value = max;
        entry.shown = std::to_string(max);
    }
    entry.value = static_cast<Byte>(value);
    return entry;
}

LengthEntry ReadLength(std::string_view typed, int dataType)
{
    LengthEntry entry = ReadNumber(typed, kMaxFieldLength);
    // A boolean line stores length 1 whatever was typed, while shown still comes only from the
    // typed number.
    if (dataType == TypeBoolean)
        entry.value = 1;
    return entry;
}

bool ResetsExtendedProperties(int oldType, int newType)
{
    // Examples: 9 to 3 resets because 9 lies in 7..13, and 3 to 5 keeps the properties; a change
    // into 8..14 keeps them only when the old type is TypeLookup or TypeAlphameric.
    if (newType == TypeNil)
        return true;
    if (IsBetween(newType, 8, 14))
        return oldType != TypeLookup && oldType != TypeAlphameric;
    if (IsBetween(newType, 1, 7))
        return IsBetween(oldType, 7, 13);
    return false;
}

void ResetExtendedProperties(FormRecord& form, int line)
{
    ClearLineLayoutProperties(form, line);
    form.initialOn[line] = 0;
    form.checkDigit[line] = 0;
}

bool TakesSignedLookupField(int dataType)
{
    return dataType == TypeInteger || dataType == TypeReal || dataType == TypeAuto;
}

Byte FoldLookupField(Byte lookupField, int dataType)
{
    // Values up to kLineCount are plain fields and are kept; above that, & 7 takes the low three
    // bits, with 0 standing for 8: 11 gives 3, and 16 gives 0 and so 8.
    if (TakesSignedLookupField(dataType) || lookupField <= kLineCount)
        return lookupField;
    const Byte field = lookupField & 7;
    return field == 0 ? 8 : field;
}

}  // namespace kestrin
