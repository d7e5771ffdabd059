/*
 * Runs the Properties dialog for one line of a form. The full field layout is used, or a shorter
 * one when the line's data type is TypeLookup. The FieldProperties member holds the state: the
 * dialog shows its opened View, every box, edit and list passes user changes to a FieldProperties
 * method, and any corrected text is shown back in the edit. After each box toggle, ApplyEnabling
 * re-reads which controls apply. The prefix and suffix edits take characters through
 * CharacterGridTarget. OK calls properties_.Ok() and Cancel calls properties_.Cancel() before the
 * dialog closes.
 */
#include "editors/ui/FieldPropertiesDialog.h"

#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <array>
#include <tuple>

namespace kestrin {

namespace {

using K = ControlKind;
using Box = FieldProperties::Box;

// Label ids that receive the 1-based form and line numbers.
constexpr int kFormNumber = 501;
constexpr int kLineNumber = 502;
constexpr int kBarcodeGroup = 904;

// Controls inside the Barcode input group name that group last and count their rows from 0 within
// it.
constexpr std::array<ControlSpec, 30> kFieldControls = {{
    {901, K::Label, "Form :", 0, 0},
    {kFormNumber, K::Label, "", 0, 1},
    {902, K::Label, "Line :", 0, 2},
    {kLineNumber, K::Label, "", 0, 3},
    {101, K::Check, "Fixed data length", 1, 0},
    {301, K::Edit, "", 1, 1},
    {903, K::Label, "Alignment :", 1, 2},
    {401, K::Combo, "", 1, 3},
    {102, K::Check, "Initial value or text", 2, 0},
    {302, K::Edit, "", 2, 1},
    {103, K::Check, "Add prefix code", 3, 0},
    {303, K::Edit, "", 3, 1, 1, 3},
    {104, K::Check, "Add suffix code", 4, 0},
    {304, K::Edit, "", 4, 1, 1, 3},
    {105, K::Check, "Show input mark", 5, 0},
    {305, K::Edit, "", 5, 1},
    {908, K::Label, "Decimal places :", 6, 0},
    {404, K::Combo, "", 6, 1},
    {kBarcodeGroup, K::Group, "Barcode input", 7, 0, 1, 4},
    {106, K::Check, "Read partial barcode", 0, 0, 1, 1, kBarcodeGroup},
    {905, K::Label, "Start position :", 0, 1, 1, 1, kBarcodeGroup},
    {306, K::Edit, "", 0, 2, 1, 1, kBarcodeGroup},
    {906, K::Label, "Max length :", 0, 3, 1, 1, kBarcodeGroup},
    {307, K::Edit, "", 0, 4, 1, 1, kBarcodeGroup},
    {107, K::Check, "Check leading code", 1, 0, 1, 1, kBarcodeGroup},
    {308, K::Edit, "", 1, 1, 1, 2, kBarcodeGroup},
    {108, K::Check, "Check digit verification", 2, 0, 1, 1, kBarcodeGroup},
    {402, K::Combo, "", 2, 1, 1, 4, kBarcodeGroup},
    {907, K::Label, "Auto ENTER :", 3, 0, 1, 1, kBarcodeGroup},
    {403, K::Combo, "", 3, 1, 1, 2, kBarcodeGroup},
}};

// The same ids mean different controls here: 101 is "Save field data" and 301 sits beside 102. For
// this reason every id mapping below branches on Lookup().
constexpr std::array<ControlSpec, 13> kLookupControls = {{
    {901, K::Label, "Form :", 0, 0},
    {kFormNumber, K::Label, "", 0, 1},
    {902, K::Label, "Line :", 0, 2},
    {kLineNumber, K::Label, "", 0, 3},
    {101, K::Check, "Save field data", 1, 0, 1, 4},
    {102, K::Check, "Fixed data length", 2, 0},
    {301, K::Edit, "", 2, 1},
    {903, K::Label, "Alignment :", 2, 2},
    {401, K::Combo, "", 2, 3},
    {103, K::Check, "Add prefix code", 3, 0},
    {302, K::Edit, "", 3, 1, 1, 3},
    {104, K::Check, "Add suffix code", 4, 0},
    {303, K::Edit, "", 4, 1, 1, 3},
}};

// The boxes and what is behind each.
constexpr std::array<std::pair<int, Box>, 8> kFieldBoxes = {{
    {101, Box::FixedLength},
    {102, Box::Initial},
    {103, Box::Prefix},
    {104, Box::Suffix},
    {105, Box::ShowMark},
    {106, Box::Partial},
    {107, Box::Leading},
    {108, Box::CheckDigit},
}};
// In this layout, box 101 ("Save field data") is stored as Box::Initial.
constexpr std::array<std::pair<int, Box>, 4> kLookupBoxes = {{
    {101, Box::Initial},
    {102, Box::FixedLength},
    {103, Box::Prefix},
    {104, Box::Suffix},
}};

// Each edit and list with the label or box that names it.
constexpr std::array<std::pair<int, int>, 12> kFieldNames = {{
    {301, 101},
    {401, 903},
    {302, 102},
    {303, 103},
    {304, 104},
    {305, 105},
    {404, 908},
    {306, 905},
    {307, 906},
    {308, 107},
    {402, 108},
    {403, 907},
}};
constexpr std::array<std::pair<int, int>, 4> kLookupNames = {{{301, 102}, {401, 903}, {302, 103}, {303, 104}}};

}  // namespace

// The caller picks the layout from the line's data type, as the constructor does.
std::span<const ControlSpec> FieldPropertiesDialog::Controls(bool lookup)
{
    if (lookup)
        return kLookupControls;
    return kFieldControls;
}

// The same TypeLookup test chooses both the layout and the lookup flag of properties_, so the two
// always agree.
FieldPropertiesDialog::FieldPropertiesDialog(FormRecord& form, int formIndex, int line, const CharacterGridTexts& texts,
                                             QWidget* parent)
    : ControlDialog(Controls(form.dataType[line] == TypeLookup), QStringLiteral("Properties"), parent),
      properties_(form, line, form.dataType[line] == TypeLookup), codec_(texts.codec)
{
    const bool lookup = properties_.Lookup();
    RelabelAndName(texts);
    // Numbers are 1-based: formIndex 0 shows "1". Each accessible name is the label's text
    // followed by the number, such as "Form 1".
    for (auto [id, labelId, number] :
         {std::tuple{kFormNumber, 901, formIndex + 1}, std::tuple{kLineNumber, 902, line + 1}}) {
        label(id)->setText(QString::number(number));
        label(id)->setAccessibleName(NameFromLabel(panel()->LabelText(labelId)) + QLatin1Char(' ') +
                                     QString::number(number));
    }

    // Each list opens with the selection stored in the opened view.
    const FieldProperties::View& view = properties_.Opened();
    FillList(combo(401), AlignmentItems(), view.alignment, texts.catalogue, codec_);
    // Lists 402 to 404 exist only in the full field layout.
    if (!lookup) {
        FillList(combo(402), CheckDigitItems(), view.checkMethod, texts.catalogue, codec_);
        FillList(combo(403), AutoEnterItems(), view.autoEnter, texts.catalogue, codec_);
        FillList(combo(404), DecimalsItems(), view.decimals, texts.catalogue, codec_);
    }
    // The controls are filled before any handler is connected, so filling them reports nothing
    // back to the properties.
    Show(view);

    // A single filter object, owned by the dialog, is shared by every numeric edit.
    auto* digits = new DigitKeysOnly(this);
    edit(301)->installEventFilter(digits);
    // The prefix edit is 302 in the lookup layout and 303 otherwise; in both layouts the suffix
    // edit is the next id.
    const int prefixId = lookup ? 302 : 303;
    prefix_ = new CharacterGridTarget(edit(prefixId), properties_.prefixPick, kCodeListBytes, texts);
    suffix_ = new CharacterGridTarget(edit(prefixId + 1), properties_.suffixPick, kCodeListBytes, texts);

    for (auto [id, box] : lookup ? std::span<const std::pair<int, Box>>(kLookupBoxes)
                                 : std::span<const std::pair<int, Box>>(kFieldBoxes))
        ConnectBox(id, box);
    ConnectNumber(301, &FieldProperties::TypeFixedLength);
    ConnectList(401, &FieldProperties::SetAlignment);
    if (!lookup) {
        edit(306)->installEventFilter(digits);
        edit(307)->installEventFilter(digits);
        // The edit holds no more than is stored.
        edit(302)->setMaxLength(static_cast<int>(kInitialValueMax));
        ConnectText(302, &FieldProperties::TypeInitialValue);
        ConnectText(305, &FieldProperties::TypeInputMark);
        ConnectNumber(306, &FieldProperties::TypePartialStart);
        ConnectNumber(307, &FieldProperties::TypePartialLength);
        ConnectText(308, &FieldProperties::TypeLeadingCode);
        ConnectList(402, &FieldProperties::SetCheckMethod);
        ConnectList(403, &FieldProperties::SetAutoEnter);
        ConnectList(404, &FieldProperties::SetDecimals);
    }
    ApplyEnabling();
}

void FieldPropertiesDialog::RelabelAndName(const CharacterGridTexts& texts)
{
    const bool lookup = properties_.Lookup();
    if (lookup) {
        // Only controls with their own text are relabelled; the number labels, edits and lists
        // keep theirs.
        constexpr int kLabels[] = {901, 902, 903, 101, 102, 103, 104};
        ControlDialog::Relabel(texts.catalogue, texts.codec, 111, kLabels, 112);
    } else {
        constexpr int kLabels[] = {901,           902, 903, 101, 102, 103, 104, 105,
                                   kBarcodeGroup, 106, 905, 906, 107, 108, 907, 908};
        ControlDialog::Relabel(texts.catalogue, texts.codec, 81, kLabels, 82);
    }
    // A label (not a box) beside an edit or list becomes its buddy too.
    for (auto [id, labelId] : lookup ? std::span<const std::pair<int, int>>(kLookupNames)
                                     : std::span<const std::pair<int, int>>(kFieldNames))
        NameControl(panel()->control(id), NameFromLabel(panel()->LabelText(labelId)), label(labelId));
}

void FieldPropertiesDialog::Show(const FieldProperties::View& view)
{
    const bool lookup = properties_.Lookup();
    // Box ids mapped to the view's flags, following the same id meanings as kFieldBoxes and
    // kLookupBoxes.
    const std::array<std::pair<int, bool>, 8> fieldBoxes = {{
        {101, view.fixedLengthOn},
        {102, view.initialOn},
        {103, view.prefixOn},
        {104, view.suffixOn},
        {105, view.showMark},
        {106, view.partialOn},
        {107, view.leadingOn},
        {108, view.checkDigitOn},
    }};
    const std::array<std::pair<int, bool>, 4> lookupBoxes = {{
        {101, view.initialOn},
        {102, view.fixedLengthOn},
        {103, view.prefixOn},
        {104, view.suffixOn},
    }};
    for (auto [id, on] : lookup ? std::span<const std::pair<int, bool>>(lookupBoxes)
                                : std::span<const std::pair<int, bool>>(fieldBoxes))
        check(id)->setChecked(on);

    // The properties have already stored the corrected values.
    const auto show = [this](int id, const std::string& text) {
        // Blocking textChanged stops the connected handlers from feeding the value back into the
        // properties.
        const QSignalBlocker quiet(edit(id));
        edit(id)->setText(codec_.ToQt(text));
    };
    show(301, view.fixedLength);
    // In the lookup layout, 301 is the only edit this shows.
    if (lookup)
        return;
    show(302, view.initialValue);
    show(305, view.inputMark);
    show(306, view.partialStart);
    show(307, view.partialLength);
    show(308, view.leadingCode);
}

void FieldPropertiesDialog::ConnectBox(int id, FieldProperties::Box box)
{
    QCheckBox* b = check(id);
    // Only a user click gets here. The box is then set to the state Toggle returns, which can
    // differ from the state the click left.
    connect(b, &QCheckBox::clicked, this, [this, b, box] {
        const bool on = properties_.Toggle(box);
        b->setChecked(on);
        // Turning check-digit verification on selects the list's first method again.
        if (box == Box::CheckDigit && on)
            SelectQuietly(combo(402), 0);
        ApplyEnabling();
    });
}

void FieldPropertiesDialog::ConnectNumber(int id, LengthEntry (FieldProperties::*type)(std::string_view))
{
    QLineEdit* e = edit(id);
    connect(e, &QLineEdit::textChanged, this, [this, e, type] {
        // The properties get the edit's whole text on every change. entry.shown is set only when
        // they correct it, and that Latin-1 number text is then put back into the edit.
        const LengthEntry entry = (properties_.*type)(codec_.FromQt(e->text()));
        if (entry.shown)
            ShowCorrected(e, QString::fromLatin1(entry.shown->c_str()));
    });
}

void FieldPropertiesDialog::ConnectText(int id, std::optional<std::string> (FieldProperties::*type)(std::string_view))
{
    QLineEdit* e = edit(id);
    connect(e, &QLineEdit::textChanged, this, [this, e, type] {
        // Same as ConnectNumber, but the corrected text goes back through the codec.
        if (const auto shown = (properties_.*type)(codec_.FromQt(e->text())))
            ShowCorrected(e, codec_.ToQt(*shown));
    });
}

void FieldPropertiesDialog::ConnectList(int id, void (FieldProperties::*set)(int))
{
    connect(combo(id), &QComboBox::currentIndexChanged, this, [this, set](int position) {
        // Position -1, which a list reports when it has no current item, is ignored.
        if (position >= 0)
            (properties_.*set)(position);
    });
}

void FieldPropertiesDialog::ApplyEnabling()
{
    // Enabling is computed afresh from the properties each time, and every control follows it.
    const FieldProperties::Enabling e = properties_.Enabled();
    edit(301)->setEnabled(e.fixedLength);
    combo(401)->setEnabled(e.fixedLength);
    if (properties_.Lookup()) {
        // In the lookup layout, boxes 102 to 104 are enabled together, and box 101 is never
        // disabled here.
        for (int id : {102, 103, 104})
            check(id)->setEnabled(e.lookupBoxes);
        edit(302)->setEnabled(e.prefix);
        edit(303)->setEnabled(e.suffix);
        return;
    }
    check(102)->setEnabled(e.initialBox);
    edit(302)->setEnabled(e.initialValue);
    edit(303)->setEnabled(e.prefix);
    edit(304)->setEnabled(e.suffix);
    check(105)->setEnabled(e.markBox);
    edit(305)->setEnabled(e.mark);
    combo(404)->setEnabled(e.decimals);
    // The Decimal places label dims together with its list.
    label(908)->setEnabled(e.decimals);
    edit(306)->setEnabled(e.partial);
    edit(307)->setEnabled(e.partial);
    edit(308)->setEnabled(e.leading);
    combo(402)->setEnabled(e.checkMethod);
}

void FieldPropertiesDialog::accept()
{
    // The properties store their result before the base class closes the dialog.
    properties_.Ok();
    ControlDialog::accept();
}

void FieldPropertiesDialog::reject()
{
    // The properties drop their changes before the base class closes the dialog.
    properties_.Cancel();
    ControlDialog::reject();
}

}  // namespace kestrin
