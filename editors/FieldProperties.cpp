/*
 * Holds the model of the field and lookup-field properties dialogs: their list contents, the rules
 * for typed values, and FieldProperties. The constructor takes a FormBackup, reads the line into a
 * View and corrects the form. Enabled derives control states from the form. Toggle, the Set
 * methods and the Type methods write each change into the form line at once. Only the prefix and
 * suffix picks wait until Ok copies them in. Cancel restores the backup instead.
 */
#include "editors/FieldProperties.h"

#include "project/CharacterCodeNames.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsAsciiLetterOrDigit(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The edits' rules applied to a stored value, as filling an edit does: the
// text the edit shows.
std::string Shown(const LengthEntry& entry, std::string typed)
{
    // When the entry carries a replacement text, the edit shows it; otherwise it keeps the typed
    // text.
    return entry.shown.value_or(std::move(typed));
}

// A typed number stored in `field`.
LengthEntry StoreNumber(Byte& field, std::string_view typed, int max, Byte notNumber = 0)
{
    // The field takes entry.value in every case, so the form follows every keystroke.
    LengthEntry entry = ReadNumber(typed, max, notNumber);
    field = entry.value;
    return entry;
}

}  // namespace

std::vector<ListItem> AlignmentItems()
{
    return {{1371}, {1372}, {1373}, {1374}};
}

std::vector<ListItem> CheckDigitItems()
{
    std::vector<ListItem> items;
    // There are eight methods, stored as 1..8. Their list position is the stored value minus 1.
    for (int id = 1381; id <= 1388; ++id)
        items.push_back({id});
    return items;
}

std::vector<ListItem> AutoEnterItems()
{
    return {{1401}, {1402}, {1403}};
}

std::vector<ListItem> DecimalsItems()
{
    std::vector<ListItem> items{{1220}};
    for (int n = 1; n <= 6; ++n)
        items.push_back({0, n});
    return items;
}

std::string ValidInitialValue(std::string_view typed, int dataType)
{
    // Truncation to 9 characters happens before any type rule applies.
    std::string text(typed.substr(0, std::min(typed.size(), kInitialValueMax)));
    switch (dataType) {
    case TypeInteger:
    case TypeReal:
    case TypeAuto: {
        // For a real, "1.5" stays "1.5", but "1.2.3" has two points and becomes "123". For an
        // integer, "1.5" becomes "15".
        const bool keepPoint = dataType != TypeInteger && std::count(text.begin(), text.end(), '.') == 1;
        std::erase_if(text, [keepPoint](char c) { return !IsDigit(c) && !(keepPoint && c == '.'); });
        break;
    }
    case TypeBoolean:
        // "yes" becomes "y", and "x" becomes empty.
        text = text.substr(0, 1);
        if (!text.empty() && std::string_view("10TFtfYNyn").find(text[0]) == std::string_view::npos)
            text.clear();
        break;
    case TypeAlphameric:
        // "AB-12" becomes "AB".
        text.erase(std::find_if_not(text.begin(), text.end(), IsAsciiLetterOrDigit), text.end());
        break;
    default: break;
    }
    return text;
}

std::string_view LeadingCodeOf(const FormRecord& form, int line)
{
    return TextOf(form.leadingCode[line]);
}

void SetLeadingCode(FormRecord& form, int line, std::string_view code)
{
    char* field = form.leadingCode[line];
    // A 6-character code fills the field, and no terminator is written.
    const std::size_t n = std::min(code.size(), kLeadingCodeMax);
    if (n != 0)
        std::memcpy(field, code.data(), n);
    if (n < kLeadingCodeMax)
        field[n] = '\0';
}

FieldProperties::FieldProperties(FormRecord& form, int line, bool lookup)
    : form_(form), line_(line), lookup_(lookup), backup_(form), showMark_(form.inputMark[line] != 0)
{
    FormRecord& f = form_;
    const int j = line_;
    View& v = opened_;

    // The grid edits these copies, so the form's codes change only at Ok.
    std::memcpy(prefixPick, f.prefixCode[j], kCodeListBytes);
    std::memcpy(suffixPick, f.suffixCode[j], kCodeListBytes);
    v.prefixOn = f.prefixOn[j] != 0;
    v.suffixOn = f.suffixOn[j] != 0;
    v.prefixText = CharacterCodeNameText(prefixPick, kCodeListBytes);
    v.suffixText = CharacterCodeNameText(suffixPick, kCodeListBytes);

    v.fixedLengthOn = f.fixedLengthOn[j] != 0;
    const std::string fixedLength = std::to_string(f.fixedLength[j]);
    // Retyping the stored length runs it through the edit's rules, which may change the stored
    // value.
    v.fixedLength = Shown(TypeFixedLength(fixedLength), fixedLength);
    v.alignment = f.alignment[j];
    v.initialOn = f.initialOn[j] != 0;
    // The rest applies only to the field dialog. A lookup line's partial, leading and check
    // settings are left uncorrected.
    if (lookup_)
        return;

    const bool fixedData = f.dataType[j] == TypeFixed;
    if (!fixedData) {
        // Retyping replaces the stored value with its valid form for the current data type. The
        // view then shows that stored result.
        TypeInitialValue(TextOf(f.initialValue[j]));
        v.initialValue = TextOf(f.initialValue[j]);
        // A mark byte of 0 gives an empty text, which TypeInputMark stores as 0 again.
        const char mark[2] = {static_cast<char>(f.inputMark[j]), '\0'};
        TypeInputMark(mark);
        v.inputMark = TextOf(mark);
    }
    v.showMark = showMark_;
    v.decimals = f.decimals[j];

    if (f.partialStart[j] < 1)
        f.partialStart[j] = 1;
    if (f.partialLength[j] == 0 || f.partialLength[j] > kMaxPartialLength)
        f.partialLength[j] = kMaxPartialLength;
    v.partialOn = f.partialOn[j] != 0;
    v.partialStart = std::to_string(f.partialStart[j]);
    v.partialLength = std::to_string(f.partialLength[j]);

    v.leadingOn = f.leadingOn[j] != 0;
    v.leadingCode = LeadingCodeOf(f, j);
    v.checkDigitOn = f.checkDigit[j] != 0;
    // When the check is off, the list shows position 0.
    v.checkMethod = v.checkDigitOn ? f.checkDigit[j] - 1 : 0;
    v.autoEnter = f.autoEnter[j];
}

FieldProperties::Enabling FieldProperties::Enabled() const
{
    const FormRecord& f = form_;
    const int j = line_;
    Enabling e;
    if (lookup_) {
        // "Save field data" gates every other control. With it off, a set fixedLengthOn still
        // leaves the length disabled.
        const bool saved = f.initialOn[j] != 0;
        e.lookupBoxes = saved;
        e.fixedLength = saved && f.fixedLengthOn[j] != 0;
        e.prefix = saved && f.prefixOn[j] != 0;
        e.suffix = saved && f.suffixOn[j] != 0;
        return e;
    }
    const bool fixedData = f.dataType[j] == TypeFixed;
    e.fixedLength = f.fixedLengthOn[j] != 0;
    e.initialBox = !fixedData;
    e.initialValue = !fixedData && f.initialOn[j] != 0;
    e.prefix = f.prefixOn[j] != 0;
    e.suffix = f.suffixOn[j] != 0;
    e.markBox = !fixedData;
    e.mark = !fixedData && showMark_;
    e.decimals = f.dataType[j] == TypeReal;
    e.partial = f.partialOn[j] != 0;
    e.leading = f.leadingOn[j] != 0;
    e.checkMethod = f.checkDigit[j] != 0;
    return e;
}

bool FieldProperties::Toggle(Box box)
{
    FormRecord& f = form_;
    const int j = line_;
    switch (box) {
    case Box::FixedLength: return ToggleFlag(f.fixedLengthOn[j]);
    case Box::Initial: return ToggleFlag(f.initialOn[j]);
    case Box::Prefix: return ToggleFlag(f.prefixOn[j]);
    case Box::Suffix: return ToggleFlag(f.suffixOn[j]);
    case Box::Partial: return ToggleFlag(f.partialOn[j]);
    case Box::Leading: return ToggleFlag(f.leadingOn[j]);
    case Box::ShowMark: showMark_ = !showMark_; return showMark_;
    case Box::CheckDigit:
        // Turning the box on always selects the first method, stored as 1. An earlier choice is
        // not remembered.
        f.checkDigit[j] = f.checkDigit[j] != 0 ? 0 : 1;  // on: the first method
        return f.checkDigit[j] != 0;
    }
    return false;
}

LengthEntry FieldProperties::TypeFixedLength(std::string_view typed)
{
    return StoreNumber(form_.fixedLength[line_], typed, kMaxFixedLength);
}

std::optional<std::string> FieldProperties::TypeInitialValue(std::string_view typed)
{
    const std::string valid = ValidInitialValue(typed, DataType());
    // The valid text is stored, and a replacement is returned only when type rules removed
    // characters. For an integer, "1a2" stores and returns "12".
    SetText(form_.initialValue[line_], valid);
    if (valid == typed.substr(0, std::min(typed.size(), kInitialValueMax)))
        return std::nullopt;
    return valid;
}

std::optional<std::string> FieldProperties::TypeInputMark(std::string_view typed)
{
    // At most 3 characters are read, and only the first is stored. "ab" keeps its text, but "abc"
    // is shown as "a".
    const std::string_view read = typed.substr(0, std::min<std::size_t>(typed.size(), 3));
    form_.inputMark[line_] = read.empty() ? 0 : static_cast<Byte>(read[0]);
    if (read.size() > 2)
        return std::string(read.substr(0, 1));
    return std::nullopt;
}

LengthEntry FieldProperties::TypePartialStart(std::string_view typed)
{
    // Text that is not a number falls back to 1, the lowest valid start.
    return StoreNumber(form_.partialStart[line_], typed, kMaxPartialStart, 1);
}

LengthEntry FieldProperties::TypePartialLength(std::string_view typed)
{
    return StoreNumber(form_.partialLength[line_], typed, kMaxPartialLength);
}

std::optional<std::string> FieldProperties::TypeLeadingCode(std::string_view typed)
{
    const std::string_view read = typed.substr(0, std::min(typed.size(), kLeadingCodeMax));
    SetLeadingCode(form_, line_, read);
    // When the typed text was longer than 6 characters, the edit is shown the truncated text.
    if (read.size() < typed.size())
        return std::string(read);
    return std::nullopt;
}

void FieldProperties::Ok()
{
    FormRecord& f = form_;
    const int j = line_;
    // The mark is cleared here because the ShowMark box lives only in the dialog.
    if (lookup_ || !showMark_)
        f.inputMark[j] = 0;
    if (!lookup_ && f.partialStart[j] == 0)
        f.partialStart[j] = 1;
    // The picks reach the form only now, after the corrections above.
    std::memcpy(f.prefixCode[j], prefixPick, kCodeListBytes);
    std::memcpy(f.suffixCode[j], suffixPick, kCodeListBytes);
}

}  // namespace kestrin
