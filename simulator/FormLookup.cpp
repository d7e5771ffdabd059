// Lookups while a form runs: Enter on the key line looks its data up in the
// form's lookup file, the lines that name fields of the lookup are filled
// from the record found, a key without a record does what the lookup's
// no-match action says, and a completed record that updates the lookup
// changes the simulator's copy of it.

#include "simulator/Simulator.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "session/AppState.h"
#include "simulator/FieldArithmetic.h"
#include "simulator/SimulatorHost.h"

#include <algorithm>

namespace kestrin {

namespace {

constexpr int kWarningCaption = 1122;
constexpr int kFirstLookupName = 1191;  // "1st lookup file" .. "3rd lookup file"

// What the lookup does when a key has no record (`noMatchAction`).
enum NoMatchAction : Byte {
    NoMatchContinue = 0,
    NoMatchWarn = 1,
    NoMatchInsert = 2,
    NoMatchWarnAndInsert = 3,
    NoMatchClear = 4,
    NoMatchWarnAndClear = 5,
};

bool IsInputType(Byte type)
{
    return type >= TypeText && type <= TypeBoolean;
}

// Field k (0-based) that `lookupField` names plainly ("field k+1"), or -1.
int PlainField(Byte code)
{
    return code >= 1 && code <= 8 ? code - 1 : -1;
}

bool TakesSignedField(Byte type)
{
    return type == TypeInteger || type == TypeReal || type == TypeAuto;
}

}  // namespace

int Simulator::FormLookupIndex() const
{
    const int file = Form().lookupFile;
    if (file < 1 || file > kLookupCount)
        return -1;
    return LookupLayout::Of(project_.lookups[file - 1]).Usable() ? file - 1 : -1;
}

int Simulator::KeyLine() const
{
    const int lookup = FormLookupIndex();
    if (lookup < 0)
        return -1;
    const FormRecord& form = Form();
    const int key = project_.lookups[lookup].keyField;
    int first = -1;
    for (int i = 0; i < LastInput(); ++i) {
        if (!IsInputType(form.dataType[i]))
            continue;
        if (PlainField(form.lookupField[i]) == key)
            return i;
        if (first < 0 && form.lookupField[i] == 0)
            first = i;
    }
    // No line names the key field: the first input line that names no field.
    return first;
}

std::string Simulator::FieldData(int line) const
{
    const FormRecord& form = Form();
    std::string data(entry_.Data(line));
    for (int e = line + 1; e < kLineCount && form.dataType[e] == TypeExtension; ++e)
        data += entry_.Data(e);
    return data;
}

LookupData* Simulator::ReadyLookup(int lookup)
{
    // Another project's copies are no use.
    if (app_.currentFilePath != lookupsProject_) {
        lookups_.Clear();
        lookupsProject_ = app_.currentFilePath;
    }
    bool asked = false;
    std::vector<LookupFiles::Trouble> troubles;
    LookupData* data = lookups_.Ready(
        lookup, project_.lookups[lookup],
        [this, &asked](int n) {
            asked = true;
            return host_ ? host_->LookupFilePath(n) : std::string();
        },
        troubles);
    TextCatalogue& texts = app_.catalogue;
    for (const LookupFiles::Trouble& t : troubles)
        prompter_.Message(texts.Caption(kWarningCaption), FileMessage(texts.Message(t.text), t.path, t.reason),
                          Prompter::Icon::Warning);
    // A dialog ended the key press.
    if ((asked || !troubles.empty()) && host_)
        host_->EndKeyPress();
    return data;
}

void Simulator::ForgetLookupMatch()
{
    matchedLookup_ = -1;
    matchedRecord_.reset();
    matchedKey_.clear();
}

bool Simulator::LookUpKey(int b)
{
    const int lookup = FormLookupIndex();
    if (lookup < 0 || b != KeyLine())
        return true;
    const std::string key(TrimBlanks(FieldData(b)));
    const LookupRecord& record = project_.lookups[lookup];
    // An empty key line looks nothing up; lines filled before are emptied.
    if (key.empty()) {
        ForgetLookupMatch();
        ClearLookupLines();
        return true;
    }
    // The key this form found already may be entered again.
    const bool sameKey = matchedRecord_ && matchedLookup_ == lookup && matchedKey_ == key;
    if (record.readOnce != 0 && !sameKey && lookups_.ReadBefore(lookup, key)) {
        ShowLookupWarning(AfterWarning::StayOnKey, b);
        return false;
    }
    LookupData* data = ReadyLookup(lookup);
    if (!data)
        return true;
    if (const std::optional<std::size_t> found = data->Find(key)) {
        TakeMatch(lookup, *found, key);
        return true;
    }
    ForgetLookupMatch();
    ClearLookupLines();
    switch (record.noMatchAction) {
    case NoMatchWarn: ShowLookupWarning(AfterWarning::GoOn, b); return false;
    case NoMatchInsert: OfferInsert(lookup, key); return true;
    case NoMatchWarnAndInsert:
        warningKey_ = key;
        ShowLookupWarning(AfterWarning::InsertThenGoOn, b);
        return false;
    case NoMatchClear: OpenForm(currentTarget_); return false;
    case NoMatchWarnAndClear: ShowLookupWarning(AfterWarning::ClearForm, b); return false;
    default: return true;  // "Continue", and codes no list offers
    }
}

void Simulator::TakeMatch(int lookup, std::size_t record, std::string_view key)
{
    matchedLookup_ = lookup;
    matchedRecord_ = record;
    matchedKey_ = key;
    if (project_.lookups[lookup].readOnce != 0)
        lookups_.MarkRead(lookup, key);
    if (const LookupData* data = lookups_.Copy(lookup))
        FillLookupLines(*data, record);
}

void Simulator::FillLookupLines(const LookupData& data, std::size_t record)
{
    const FormRecord& form = Form();
    const int keyLine = KeyLine();
    for (int i = 0; i < kLineCount; ++i) {
        const int field = PlainField(form.lookupField[i]);
        const Byte type = form.dataType[i];
        if (i == keyLine || field < 0 || (type != TypeLookup && !IsInputType(type)))
            continue;
        std::string_view value = TrimTrailingBlanks(data.Field(record, field));
        if (type != TypeLookup) {
            // An input line takes what it could take typed; the first key
            // typed there replaces it, as it does an initial value.
            value = value.substr(0, std::min<std::size_t>(value.size(), form.maxLength[i]));
            entry_.restartOnKey[i] = !value.empty();
            entry_.scrollCount[i] = 0;
            entry_.cursorColumn[i] = entry_.startColumn[i];
        }
        entry_.SetData(i, value);
    }
}

void Simulator::ClearLookupLines()
{
    const FormRecord& form = Form();
    for (int i = 0; i < kLineCount; ++i)
        if (form.dataType[i] == TypeLookup && PlainField(form.lookupField[i]) >= 0)
            entry_.SetData(i, {});
}

void Simulator::OfferInsert(int lookup, const std::string& key)
{
    TextCatalogue& texts = app_.catalogue;
    std::string text =
        "\"" + key + "\" is not in the " + texts.LoadText(kFirstLookupName + lookup, TextKind::ListEntry);
    const std::string& path = lookups_.Path(lookup);
    text += path.empty() ? "." : " (" + path + ").";
    text += "\nInsert it into the simulator's copy of the lookup data? The file itself changes only when the copy is "
            "saved from View Data.";
    const Prompter::Answer answer = prompter_.AskYesNo(texts.Caption(kWarningCaption), text, Prompter::Icon::Question);
    if (host_)
        host_->EndKeyPress();
    if (answer != Prompter::Answer::Yes)
        return;
    LookupData* data = lookups_.Copy(lookup);
    if (!data)
        return;
    if (const std::optional<std::size_t> added = data->Insert(key))
        TakeMatch(lookup, *added, key);
}

void Simulator::UpdateLookupCopy()
{
    const int lookup = FormLookupIndex();
    if (!matchedRecord_ || lookup != matchedLookup_)
        return;
    LookupData* data = lookups_.Copy(lookup);
    if (!data || *matchedRecord_ >= data->Size())
        return;
    const std::size_t record = *matchedRecord_;
    const FormRecord& form = Form();
    const int keyLine = KeyLine();
    const LookupLayout& layout = data->Layout();
    for (int i = 0; i < kLineCount; ++i) {
        const Byte code = form.lookupField[i];
        const Byte type = form.dataType[i];
        if (i == keyLine || code == 0 || !IsInputType(type))
            continue;
        if (const int field = PlainField(code); field >= 0) {
            data->SetField(record, field, FieldData(i));
            continue;
        }
        if (code > 24 || !TakesSignedField(type))
            continue;
        const bool subtract = code <= 16;
        const int field = (code - 1) % 8;
        if (field >= layout.fieldCount)
            continue;
        const std::string_view old = data->Field(record, field);
        const std::size_t room =
            layout.delimited ? static_cast<std::size_t>(layout.length[static_cast<std::size_t>(field)]) : old.size();
        if (const std::optional<std::string> value = AdjustedField(old, room, FieldData(i), subtract))
            data->SetField(record, field, *value);
    }
}

void Simulator::ShowLookupWarning(AfterWarning after, int line)
{
    ShowErrorScreen(EntryError::NotFound);
    afterWarning_ = after;
    warningLine_ = line;
}

void Simulator::LeaveErrorScreen()
{
    const AfterWarning after = afterWarning_;
    afterWarning_ = AfterWarning::Form;
    const int line = warningLine_;
    switch (after) {
    case AfterWarning::Form: DrawForm(); break;
    case AfterWarning::StayOnKey:
        // The next key typed starts the key line afresh.
        entry_.restartOnKey[line] = !entry_.Data(line).empty();
        DrawForm();
        break;
    case AfterWarning::GoOn:
        DrawForm();
        AdvanceFrom(line);
        break;
    case AfterWarning::InsertThenGoOn: {
        DrawForm();
        const int lookup = FormLookupIndex();
        if (lookup >= 0)
            OfferInsert(lookup, warningKey_);
        AdvanceFrom(line);
        break;
    }
    case AfterWarning::ClearForm: OpenForm(currentTarget_); break;
    }
}

}  // namespace kestrin
