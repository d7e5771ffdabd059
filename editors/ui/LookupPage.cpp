/*
 * Builds the page that edits lookup files: a name list picks the file, and the controls below edit
 * its format, record length, field count, actions and the offset, length and key of eight fields.
 * All values go through the LookupWorkTable `work_`. Each handler passes the change to the table,
 * applies the enabling or corrected text it returns, and refreshes the warning label. Display
 * shows a whole view with signals blocked. The no-match list is refilled from each view, since its
 * entries come from the table (read-once changes them).
 */
#include "editors/ui/LookupPage.h"

#include "controls/ui/ControlPanel.h"
#include "controls/ui/QtPrompter.h"
#include "editors/FormNormalise.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace kestrin {

namespace {

constexpr int kNameList = 451;
constexpr int kRecordLength = 309;
constexpr int kDelimiter = 310;
constexpr int kFieldCountList = 401;
constexpr int kNoMatchList = 402;
constexpr int kBadFormatList = 403;
constexpr int kUploadable = 101;
constexpr int kReadOnce = 102;
constexpr int kFixedLength = 161;
constexpr int kDelimited = 162;
constexpr int kFormatGroup = 904;
constexpr int kLengthHeading = 501;
constexpr int kWarning = 502;
constexpr int kResetButton = 201;

// Per field k (0..7): the control numbers are these plus k.
constexpr int kOffset = 301;
constexpr int kLength = 311;
constexpr int kKey = 151;

// Rows 0..5 hold the settings and row 6 the headings, so field k sits in row 7 + k; the warning
// goes in row 15 and Reset in row 16.
constexpr int kFirstFieldRow = 7;

// The texts of label 501 without a language.
constexpr char kLengthText[] = "   Length";
// ShowMode uses this text for label 501 in delimiter mode and the one above in fixed-length mode.
constexpr char kMaxLengthText[] = "Max Length";

std::vector<ControlSpec> BuildControls()
{
    using K = ControlKind;
    // The trailing kFormatGroup places the two format radios and the delimiter edit inside group
    // 904, so their row and column count within that group.
    std::vector<ControlSpec> c = {
        {901, K::Label, "Name :", 0, 0},
        {kNameList, K::Combo, "", 0, 1, 1, 3},
        {902, K::Label, "Member length :", 1, 0},
        {kRecordLength, K::Edit, "", 1, 1},
        {903, K::Label, "Number of fields :", 1, 2},
        {kFieldCountList, K::Combo, "", 1, 3},
        {kFormatGroup, K::Group, "Field format", 2, 0, 1, 4},
        {kFixedLength, K::Radio, "Fixed length ", 0, 0, 1, 1, kFormatGroup},
        {kDelimited, K::Radio, "Delimiter ", 0, 1, 1, 1, kFormatGroup},
        {kDelimiter, K::Edit, "", 0, 2, 1, 1, kFormatGroup},
        {kReadOnce, K::Check, "Only read data once", 3, 0, 1, 2},
        {kUploadable, K::Check, "Lookup data can be uploaded", 3, 2, 1, 2},
        {905, K::Label, "Action when the input data has no match :", 4, 0, 1, 2},
        {kNoMatchList, K::Combo, "", 4, 2, 1, 2},
        {906, K::Label, "Action when the format of record is wrong :", 5, 0, 1, 2},
        {kBadFormatList, K::Combo, "", 5, 2, 1, 2},
        {909, K::Label, "Field", 6, 0},
        {907, K::Label, "Offset", 6, 1},
        {kLengthHeading, K::Label, kLengthText, 6, 2},
        {908, K::Label, "Key field", 6, 3},
    };
    static const char* const kRowLabels[8] = {"#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8"};
    for (int k = 0; k < 8; ++k) {
        const int row = kFirstFieldRow + k;
        c.push_back({0, K::Label, kRowLabels[k], row, 0});
        c.push_back({kOffset + k, K::Edit, "", row, 1});
        c.push_back({kLength + k, K::Edit, "", row, 2});
        // The key radios have no text; NameControls gives each one an accessible name.
        c.push_back({kKey + k, K::Radio, "", row, 3});
    }
    c.push_back({kWarning, K::Label, "", kFirstFieldRow + 8, 0, 1, 4});
    c.push_back({kResetButton, K::Button, "Reset", kFirstFieldRow + 9, 0});
    return c;
}

// Turns the table's byte strings into text as Latin-1, with an explicit length.
QString Latin(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::span<const ControlSpec> LookupPage::Controls()
{
    static const std::vector<ControlSpec> controls = BuildControls();
    return controls;
}

// keys_ is owned by the page and groups the eight key radios.
LookupPage::LookupPage(EditSheetContext& context, QWidget* parent)
    : EditSheetPage(parent), context_(context), panel_(new ControlPanel(Controls(), this)),
      keys_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);

    // Each radio's group id is its field index, so idClicked hands the field number straight to
    // the handler.
    for (int k = 0; k < 8; ++k)
        keys_->addButton(radio(kKey + k), k);
    Relabel();
    work_.Load(context_.state.project);

    TextCatalogue& catalogue = context_.state.catalogue;
    const TextCodec& codec = context_.codec;
    // The no-match list is left empty here; Display fills it from the view.
    FillList(combo(kNameList), LookupNameItems(), -1, catalogue, codec);
    FillList(combo(kBadFormatList), BadFormatItems(), -1, catalogue, codec);
    {
        const QSignalBlocker quiet(combo(kFieldCountList));
        // Items " 0" to " 8", so a position equals the field count.
        for (int n = 0; n <= 8; ++n)
            combo(kFieldCountList)->addItem(QStringLiteral(" %1").arg(n));
    }

    // The numbers take digits only from the keys; pasted text still reaches
    // their rules.
    auto* digits = new DigitKeysOnly(this);
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    std::vector<int> numbers{kRecordLength, kDelimiter};
    for (int k = 0; k < 8; ++k)
        numbers.insert(numbers.end(), {kOffset + k, kLength + k});
    for (int id : numbers) {
        edit(id)->installEventFilter(digits);
        edit(id)->setMaximumWidth(numberWidth);
    }
    edit(kDelimiter)->setToolTip(QStringLiteral("The delimiter's character code: 44 is a comma, 9 a tab"));
    QLabel* warning = label(kWarning);
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warning->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    // The warnings' room is kept, so that controls do not move under the
    // mouse when one comes or goes.
    QFont bold = warning->font();
    bold.setBold(true);
    // Four bold lines of height are reserved even when there is no warning.
    warning->setMinimumHeight(4 * QFontMetrics(bold).lineSpacing());
    panel_->grid()->setColumnStretch(3, 1);
    // The group's layout is stretched only when it is a grid layout.
    if (auto* format = qobject_cast<QGridLayout*>(panel_->group(kFormatGroup)->layout()))
        format->setColumnStretch(3, 1);

    connect(combo(kNameList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (const auto view = work_.PickLookup(p))
            Display(*view);
    });
    connect(combo(kFieldCountList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p < 0)
            return;
        ApplyEnabling(work_.SetFieldCount(p));
        ShowWarnings();
    });
    connect(combo(kNoMatchList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetNoMatchIndex(p);
    });
    connect(combo(kBadFormatList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetBadFormatAction(p);
    });
    // The box is set to whatever the table answers, so a toggle the table turns down is undone on
    // screen.
    connect(check(kUploadable), &QCheckBox::clicked, this,
            [this] { check(kUploadable)->setChecked(work_.ToggleUploadable()); });
    connect(check(kReadOnce), &QCheckBox::clicked, this, [this] {
        // Toggling read-once returns new no-match entries and a selection; the box shows the
        // stored flag, not the click.
        const auto [items, index] = work_.ToggleReadOnce();
        check(kReadOnce)->setChecked(work_.Current().readOnce != 0);
        ShowNoMatchList(items, index);
    });
    connect(keys_, &QButtonGroup::idClicked, this, [this](int k) {
        work_.SetKeyField(k);
        // All eight radios are redrawn from the stored key.
        ShowKeyField(k);
        ShowWarnings();
    });
    connect(radio(kFixedLength), &QRadioButton::clicked, this, [this] {
        ApplyEnabling(work_.SelectFixedLength());
        ShowMode(false);
        ShowWarnings();
    });
    connect(radio(kDelimited), &QRadioButton::clicked, this, [this] {
        // The delimiter edit's current text goes with the switch, so the table can take it as the
        // delimiter.
        ApplyEnabling(work_.SelectDelimiter(context_.codec.FromQt(edit(kDelimiter)->text())));
        ShowMode(true);
        ShowWarnings();
    });
    for (int k = 0; k < 8; ++k)
        for (int id : {kOffset + k, kLength + k})
            connect(edit(id), &QLineEdit::textChanged, this, [this, id] { OnFieldNumberChanged(id); });
    connect(edit(kRecordLength), &QLineEdit::textChanged, this, &LookupPage::OnRecordLengthChanged);
    connect(edit(kDelimiter), &QLineEdit::textChanged, this, &LookupPage::OnDelimiterChanged);
    // Reset returns a whole view, and that view is shown in full.
    connect(button(kResetButton), &QPushButton::clicked, this, [this] { Display(work_.Reset()); });

    Display(work_.ShowLookup(0));
}

QLineEdit* LookupPage::edit(int id) const
{
    return panel_->edit(id);
}
QComboBox* LookupPage::combo(int id) const
{
    return panel_->combo(id);
}
QCheckBox* LookupPage::check(int id) const
{
    return panel_->check(id);
}
QRadioButton* LookupPage::radio(int id) const
{
    return panel_->radio(id);
}
QPushButton* LookupPage::button(int id) const
{
    return panel_->button(id);
}
QLabel* LookupPage::label(int id) const
{
    return panel_->label(id);
}

void LookupPage::Relabel()
{
    TextCatalogue& catalogue = context_.state.catalogue;
    if (!catalogue.LanguageActive())
        return;
    const TextCodec& codec = context_.codec;
    // Labels 901..904 (904 is the format group) take slots 252..255. Read-once takes terminal text
    // 267, not a slot. Labels 905..908 take slots 259..262. Slots 263 and 264 are left to ShowMode
    // for the length heading.
    for (int k = 0; k < 4; ++k)
        LabelFromSlot(*panel_, 901 + k, 252 + k, catalogue, codec);
    LabelFromSlot(*panel_, kFixedLength, 256, catalogue, codec);
    LabelFromSlot(*panel_, kDelimited, 257, catalogue, codec);
    panel_->SetText(kReadOnce, codec.ToQt(catalogue.LoadText(267, TextKind::Terminal)));
    LabelFromSlot(*panel_, kUploadable, 258, catalogue, codec);
    for (int k = 0; k < 4; ++k)
        LabelFromSlot(*panel_, 905 + k, 259 + k, catalogue, codec);
    LabelFromSlot(*panel_, 909, 265, catalogue, codec);
    LabelFromSlot(*panel_, kResetButton, 266, catalogue, codec);
}

void LookupPage::NameControls()
{
    const auto name = [this](int labelId) { return NameFromLabel(panel_->LabelText(labelId)); };
    NameControl(combo(kNameList), name(901), label(901));
    NameControl(edit(kRecordLength), name(902), label(902));
    NameControl(combo(kFieldCountList), name(903), label(903));
    // The delimiter edit has no label of its own, so it is named after the Delimiter radio
    // followed by " code".
    NameControl(edit(kDelimiter), name(kDelimited) + QStringLiteral(" code"));
    NameControl(combo(kNoMatchList), name(905), label(905));
    NameControl(combo(kBadFormatList), name(906), label(906));
    for (int k = 0; k < 8; ++k) {
        const QString row = QStringLiteral(" #%1").arg(k + 1);
        // Row names append " #n" with n = k + 1, so field 2 is named "... #3".
        NameControl(edit(kOffset + k), name(907) + row);
        NameControl(edit(kLength + k), name(kLengthHeading) + row);
        NameControl(radio(kKey + k), name(908) + row);
    }
}

void LookupPage::Display(const LookupWorkTable::LookupView& view)
{
    SelectQuietly(combo(kNameList), view.lookup);
    // ShowMode runs first; it sets the heading and the names that the field rows rely on.
    ShowMode(view.delimiterMode);
    const auto put = [](QLineEdit* e, const std::string& text) {
        const QSignalBlocker quiet(e);
        e->setText(Latin(text));
    };
    put(edit(kDelimiter), view.delimiterText);
    put(edit(kRecordLength), view.recordLengthText);
    SelectQuietly(combo(kFieldCountList), view.fieldCount);
    // The boxes are connected to `clicked`, which setChecked does not emit, so these calls reach
    // no handler.
    check(kReadOnce)->setChecked(view.readOnce);
    check(kUploadable)->setChecked(view.uploadable);
    ShowNoMatchList(view.noMatchItems, view.noMatchIndex);
    SelectQuietly(combo(kBadFormatList), view.badFormatAction);
    for (int k = 0; k < 8; ++k) {
        put(edit(kOffset + k), view.offsets[static_cast<std::size_t>(k)]);
        put(edit(kLength + k), view.lengths[static_cast<std::size_t>(k)]);
    }
    ShowKeyField(view.keyField);
    // Enabling and warnings come last, once every value of the view is in place.
    ApplyEnabling(view.enabled);
    ShowWarnings();
}

void LookupPage::ShowMode(bool delimiterMode)
{
    // Checking the radio here emits no `clicked`, so the table is not asked to switch mode.
    radio(delimiterMode ? kDelimited : kFixedLength)->setChecked(true);
    const TextCatalogue& catalogue = context_.state.catalogue;
    const QString text = catalogue.LanguageActive() ? context_.codec.ToQt(catalogue.Slot(delimiterMode ? 264 : 263))
                                                    : QString::fromLatin1(delimiterMode ? kMaxLengthText : kLengthText);
    // The heading changes with the mode, so NameControls runs again to rename the length edits
    // after it.
    panel_->SetText(kLengthHeading, text);
    NameControls();
}

void LookupPage::ShowKeyField(int keyField)
{
    // A key beyond the eight rows (a damaged file) shows no button at all.
    keys_->setExclusive(false);
    for (int k = 0; k < 8; ++k)
        radio(kKey + k)->setChecked(k == keyField);
    keys_->setExclusive(true);
}

void LookupPage::ApplyEnabling(const LookupEnabling& enabled)
{
    edit(kRecordLength)->setEnabled(enabled.recordLength);
    edit(kDelimiter)->setEnabled(enabled.delimiter);
    for (int k = 0; k < 8; ++k) {
        const auto i = static_cast<std::size_t>(k);
        edit(kOffset + k)->setEnabled(enabled.offsets[i]);
        edit(kLength + k)->setEnabled(enabled.lengths[i]);
        radio(kKey + k)->setEnabled(enabled.keys[i]);
    }
}

void LookupPage::ShowNoMatchList(const std::vector<ListItem>& items, int index)
{
    FillList(combo(kNoMatchList), items, index, context_.state.catalogue, context_.codec);
}

void LookupPage::ShowWarnings()
{
    QStringList lines;
    for (const std::string& warning : work_.Warnings())
        lines << Latin(warning);
    // One line for each warning; when there are none the label is emptied while its height stays.
    label(kWarning)->setText(lines.join(QLatin1Char('\n')));
}

void LookupPage::OnFieldNumberChanged(int id)
{
    QLineEdit* e = edit(id);
    const std::string typed = context_.codec.FromQt(e->text());
    // Offsets are 301..308 and lengths 311..318; for example id 313 is not below 311, so it is
    // length field 313 - 311 = 2.
    const bool offset = id < kLength;
    const int field = id - (offset ? kOffset : kLength);
    const LengthEntry entry = offset ? work_.TypeOffset(field, typed) : work_.TypeFieldLength(field, typed);
    if (entry.shown)
        ShowCorrected(e, Latin(*entry.shown));
    // Offsets and lengths feed the warnings, so they are rebuilt after each keystroke.
    ShowWarnings();
}

void LookupPage::OnRecordLengthChanged()
{
    QLineEdit* e = edit(kRecordLength);
    const LengthEntry entry = work_.TypeRecordLength(context_.codec.FromQt(e->text()));
    if (entry.shown)
        ShowCorrected(e, Latin(*entry.shown));
}

void LookupPage::OnDelimiterChanged()
{
    QLineEdit* e = edit(kDelimiter);
    const DelimiterEntry entry = work_.TypeDelimiter(context_.codec.FromQt(e->text()));
    if (entry.shown)
        ShowCorrected(e, Latin(*entry.shown));
    // When the table refuses the delimiter, the sheet's prompter shows a warning; if the sheet has
    // none, a QtPrompter is created on the spot with this page as parent.
    if (entry.refused) {
        TextCatalogue& catalogue = context_.state.catalogue;
        QtPrompter own(context_.codec, this);
        Prompter& prompter = context_.prompter ? *context_.prompter : own;
        prompter.Message(catalogue.Caption(1122), catalogue.Message(1147), Prompter::Icon::Warning);
    }
    ShowWarnings();
}

void LookupPage::Commit()
{
    AppState& state = context_.state;
    // The prompt work block is passed only when the sheet has one, and null otherwise.
    work_.Commit(state.project, state.textDefaults, context_.promptWork ? &*context_.promptWork : nullptr);
    // The utility count is recomputed from the committed project.
    context_.utilityCount = UtilityCountOf(state.project);
}

void LookupPage::WriteDraft(Project& draft) const
{
    // Writes only the working lookups into the draft.
    work_.WriteLookups(draft);
}

PreviewScreen LookupPage::PreviewOf(const QWidget* focus) const
{
    Q_UNUSED(focus);
    // Lookup file 1 adds its row to Utilities.
    return {PreviewScreen::Kind::Utilities};
}

}  // namespace kestrin
