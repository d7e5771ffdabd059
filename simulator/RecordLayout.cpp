/*
 * Works out from a form and the system settings the record a form makes. That record is an ordered
 * list of fields for its data lines, each with following extension lines folded in, plus date and
 * time stamp fields placed before or after them. ComposeRecord then writes a record from such a
 * layout, per-field texts and a StampTime. RecordLayoutsOf collects the layouts of forms whose
 * action saves or passes down a record. Field names are made unique among themselves and against
 * the names that record tables use.
 */
#include "simulator/RecordLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace kestrin {

namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool IsNumberType(int t)
{
    return t == TypeInteger || t == TypeReal || t == TypeAuto;
}

void AppendNumber(std::string& out, int value, int digits)
{
    char text[16];
    // The value is zero-padded to `digits`, so 7 with 2 digits is "07".
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    out += text;
}

int ValueOf(StampComponent::Kind kind, const StampTime& now)
{
    switch (kind) {
    case StampComponent::Year: return now.year;
    case StampComponent::Month: return now.month;
    case StampComponent::Day: return now.day;
    case StampComponent::Hour: return now.hour;
    case StampComponent::Minute: return now.minute;
    case StampComponent::Second: return now.second;
    }
    return 0;
}

std::string PartText(const std::vector<StampComponent>& part, const StampTime& now)
{
    std::string text;
    for (const StampComponent& c : part) {
        text += c.separator;
        const int value = ValueOf(c.kind, now);
        // A two-digit year is the year's last two digits.
        AppendNumber(text, c.kind == StampComponent::Year && c.digits == 2 ? value % 100 : value, c.digits);
    }
    return text;
}

std::size_t PartWidth(const std::vector<StampComponent>& part)
{
    std::size_t width = 0;
    for (const StampComponent& c : part)
        width += c.separator.size() + static_cast<std::size_t>(c.digits);
    return width;
}

StampPattern StampPatternOf(const FormRecord& form)
{
    StampPattern p;
    // Any position other than 1 (before the data) or 2 (after it) means no stamp in the record.
    p.position = form.stampPosition == 1 || form.stampPosition == 2 ? form.stampPosition : 0;
    p.split = form.stampSplit != 0;

    using K = StampComponent::Kind;
    K order[3];
    bool hasDate = true;
    // Date style 0 is year-month-day, 1 month-day-year and 2 day-month-year. Other values leave
    // the date out.
    switch (form.dateStyle) {
    case 0: order[0] = K::Year, order[1] = K::Month, order[2] = K::Day; break;
    case 1: order[0] = K::Month, order[1] = K::Day, order[2] = K::Year; break;
    case 2: order[0] = K::Day, order[1] = K::Month, order[2] = K::Year; break;
    default: hasDate = false; break;
    }
    if (hasDate) {
        for (K k : order) {
            const bool on = k == K::Year    ? form.stampYear != 0
                            : k == K::Month ? form.stampMonth != 0
                                            : form.stampDay != 0;
            if (!on)
                continue;
            // The separator stands between components that are written.
            const bool separated = !p.date.empty() && form.dateSeparatorOn != 0;
            // A yearDigits of 0 means four digits. Each other component uses two.
            p.date.push_back({k, k == K::Year && form.yearDigits == 0 ? 4 : 2,
                              separated ? std::string(TextOf(form.dateSeparator)) : std::string()});
        }
    }

    const bool separate = form.timeSeparatorOn != 0;
    const std::string timeSeparator(TextOf(form.timeSeparator));
    if (form.stampHour != 0)
        p.time.push_back({K::Hour, 2, {}});
    if (form.stampMinute != 0)
        p.time.push_back({K::Minute, 2, separate && form.stampHour != 0 ? timeSeparator : std::string()});
    if (form.stampSecond != 0)
        p.time.push_back(
            {K::Second, 2, separate && (form.stampHour != 0 || form.stampMinute != 0) ? timeSeparator : std::string()});
    return p;
}

std::string LowerCase(std::string_view s)
{
    std::string out(s);
    // The cast to unsigned char keeps std::tolower away from negative values.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The column name a prompt gives: without surrounding blanks and one trailing
// colon.
std::string NameFromPrompt(std::string_view prompt)
{
    // Trims, drops one colon, then trims again, so "  Qty : " gives "Qty".
    const auto trim = [](std::string_view& s) {
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        while (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
    };
    trim(prompt);
    if (!prompt.empty() && prompt.back() == ':')
        prompt.remove_suffix(1);
    trim(prompt);
    return std::string(prompt);
}

// Gives every field a name no other field of the layout has, in any case.
void MakeNamesUnique(std::vector<RecordField>& fields)
{
    // The names tables of records hold beside the fields: the window's line
    // number and note, the exports' form, raw line and note.
    std::vector<std::string> taken = {"form", "raw", "line", "note"};
    for (RecordField& f : fields) {
        // Names are compared in lower case, so "NOTE" clashes with "note".
        const auto isTaken = [&taken](const std::string& name) {
            return std::find(taken.begin(), taken.end(), LowerCase(name)) != taken.end();
        };
        std::string name = f.name;
        // Numbers are tried from 2 on the base name. Two "Qty" fields become "Qty" and "Qty 2",
        // and a prompt "Note" becomes "Note 2".
        for (int n = 2; isTaken(name); ++n)
            name = f.name + " " + std::to_string(n);
        f.name = name;
        taken.push_back(LowerCase(name));
    }
}

void AddStampFields(std::vector<RecordField>& fields, const StampPattern& stamp)
{
    // A split stamp makes two columns, Date and Time. Otherwise one column holds both.
    if (stamp.split) {
        RecordField date;
        date.name = "Date";
        date.type = ColumnType::Stamp;
        date.stamp = StampPart::Date;
        RecordField time = date;
        time.name = "Time";
        time.stamp = StampPart::Time;
        fields.push_back(date);
        fields.push_back(time);
    } else {
        RecordField both;
        both.name = "Date and time";
        both.type = ColumnType::Stamp;
        both.stamp = StampPart::DateAndTime;
        fields.push_back(both);
    }
}

}  // namespace

bool SavesRecord(int recordAction)
{
    return recordAction == ActionSave || recordAction == ActionSaveAndUpdate ||
           recordAction == ActionSaveAndOutputRecord || recordAction == ActionSaveAndOutputScreen;
}

bool MakesRecord(int recordAction)
{
    // Passing down makes a record without saving one.
    return SavesRecord(recordAction) || recordAction == ActionPassDown;
}

std::string StampPattern::DateText(const StampTime& now) const
{
    return PartText(date, now);
}
std::string StampPattern::TimeText(const StampTime& now) const
{
    return PartText(time, now);
}
std::size_t StampPattern::DateWidth() const
{
    return PartWidth(date);
}
std::size_t StampPattern::TimeWidth() const
{
    return PartWidth(time);
}

bool RecordField::Accepts(unsigned char c) const
{
    if (c == 0)
        return false;  // entered data ends at its first NUL
    // An extension line takes any character.
    if (extensionLines > 0 || initialValue.find(static_cast<char>(c)) != std::string::npos)
        return true;
    // Past extensions and initial-value characters, each type keeps its own characters. Types not
    // listed take anything.
    switch (dataType) {
    case TypeInteger: return IsDigit(c);
    case TypeReal:
    case TypeAuto: return IsDigit(c) || c == '.';
    case TypeLetter: return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    case TypeBoolean: return std::string_view("01YNynTFtf").find(static_cast<char>(c)) != std::string_view::npos;
    default: return true;
    }
}

char RecordField::FillCharacter() const
{
    // Without blank padding, numbers fill with '0' and other types with a 0 byte.
    if (PadCharacter() == ' ')
        return ' ';
    return IsNumberType(dataType) ? '0' : 0;
}

int RecordLayout::DataFieldCount() const
{
    return static_cast<int>(
        std::count_if(fields.begin(), fields.end(), [](const RecordField& f) { return !f.IsStamp(); }));
}

RecordLayout RecordLayoutOf(const FormRecord& form, const SystemSettings& system, int formNumber)
{
    RecordLayout layout;
    layout.form = formNumber;
    layout.recordAction = form.recordAction;
    // Each system delimiter that is nonzero adds one character. Delimiter 1 ',' and delimiter 2
    // zero give ",".
    if (system.delimiter1 != 0)
        layout.separators += static_cast<char>(system.delimiter1);
    if (system.delimiter2 != 0)
        layout.separators += static_cast<char>(system.delimiter2);
    layout.stamp = StampPatternOf(form);

    if (layout.stamp.position == 1)
        AddStampFields(layout.fields, layout.stamp);
    // A large-font form has only its first 4 lines.
    const int lines = form.font != 0 ? 4 : 8;
    for (int j = 0; j < lines; ++j) {
        const int t = form.dataType[j];
        // Lines that hold no data of the record: nil, prompts, counters,
        // pass-down lines, extensions (they join the line above), pauses,
        // alphameric lines, and lookups that do not save their data.
        if (t == TypeNil || t >= TypePrompt || (t == TypeLookup && form.initialOn[j] == 0))
            continue;
        RecordField f;
        f.line = j;
        f.dataType = static_cast<DataType>(t);
        f.type = IsNumberType(t) ? ColumnType::Number : ColumnType::Text;
        // Counts at most 4 extension lines directly below, stopping at the first other type or the
        // last line.
        for (int e = j + 1; e < kLineCount && e <= j + 4 && form.dataType[e] == TypeExtension; ++e)
            ++f.extensionLines;
        // A fixed line with extensions is not constant, since its data also carries the extension
        // lines.
        f.isConstant = t == TypeFixed && f.extensionLines == 0;
        if (f.isConstant)
            f.constant = TextOf(form.prompt[j]);
        if (form.prefixOn[j] != 0)
            f.prefix = TextOf(form.prefixCode[j]);
        if (form.suffixOn[j] != 0)
            f.suffix = TextOf(form.suffixCode[j]);
        // On a lookup line, initialOn means the data is saved, so it gives no initial value.
        if (form.initialOn[j] != 0 && t != TypeLookup)
            f.initialValue = TextOf(form.initialValue[j]);
        f.fixedLengthOn = form.fixedLengthOn[j] != 0;
        f.fixedLength = form.fixedLength[j];
        f.alignment = form.alignment[j];
        f.name = NameFromPrompt(TextOf(form.prompt[j]));
        if (f.name.empty())
            f.name = "Line " + std::to_string(j + 1);
        layout.fields.push_back(std::move(f));
    }
    if (layout.stamp.position == 2)
        AddStampFields(layout.fields, layout.stamp);
    // Names are made unique in field order after the stamp fields are added. With a "Date:" line
    // and the stamp after it, the stamp becomes "Date 2".
    MakeNamesUnique(layout.fields);
    return layout;
}

std::vector<RecordLayout> RecordLayoutsOf(const Project& project)
{
    std::vector<RecordLayout> layouts;
    for (int i = 0; i < kFormCount; ++i) {
        const FormRecord& form = project.forms[i];
        // Form numbers are 1-based. Forms that neither save nor pass down are skipped.
        if (!MakesRecord(form.recordAction))
            continue;
        RecordLayout layout = RecordLayoutOf(form, project.system, i + 1);
        if (layout.HasData())
            layouts.push_back(std::move(layout));
    }
    return layouts;
}

std::string FieldText(const RecordField& field, std::string_view data)
{
    if (!field.fixedLengthOn)
        return std::string(data);
    const std::size_t n = static_cast<std::size_t>(field.fixedLength);
    const std::size_t d = data.size();
    // Longer data is cut to the fixed length. Shorter data is padded on the side PadsAtEnd says:
    // length 5, "42" and '0' at the front give "00042".
    if (d >= n)
        return std::string(data.substr(0, n));
    const std::string fill(n - d, field.PadCharacter());
    return field.PadsAtEnd() ? std::string(data) + fill : fill + std::string(data);
}

std::string ComposeRecord(const RecordLayout& layout, const std::vector<std::string>& fieldData, const StampTime& now)
{
    std::string record;
    // A separator goes before a field only once the record holds something.
    const auto separate = [&record, &layout] {
        // A leading field that writes nothing adds no separator before the next one.
        if (!record.empty())
            record += layout.separators;
    };
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const RecordField& f = layout.fields[i];
        // Stamp fields take their text from `now` and get no prefix, suffix or fixed length.
        switch (f.stamp) {
        case StampPart::Date:
            separate();
            record += layout.stamp.DateText(now);
            continue;
        case StampPart::Time:
            separate();
            record += layout.stamp.TimeText(now);
            continue;
        case StampPart::DateAndTime:
            separate();
            record += layout.stamp.DateText(now);
            record += layout.stamp.TimeText(now);
            continue;
        case StampPart::None: break;
        }
        separate();
        record += f.prefix;
        // A constant writes its prompt text. A field past the end of fieldData writes as empty.
        const std::string_view data = f.isConstant           ? std::string_view(f.constant)
                                      : i < fieldData.size() ? std::string_view(fieldData[i])
                                                             : std::string_view();
        record += FieldText(f, data);
        record += f.suffix;
    }
    // Eight fields with fixed lengths up to 255 and their codes can exceed
    // the terminal's record buffer; the record stops where the buffer ends.
    if (record.size() > kPassDownRecordMax)
        record.resize(kPassDownRecordMax);
    return record;
}

}  // namespace kestrin
