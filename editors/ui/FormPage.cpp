/*
 * Builds the page that edits one form at a time: a grid of form-level lists and buttons above
 * eight rows of line controls, all driven by the FormWorkTable `work_`. The constructor sets
 * labels and accessible names, loads the project into the table, fills the fixed lists, wires each
 * control to a table call, and finally shows form 0. Each handler passes the typed or picked value
 * to the table and writes back only what the table returns: a whole view, one line's lookup list
 * and enabling, or corrected text. Every write-back is done with signals blocked, so showing a
 * value never reaches the table as a new edit. The dialogs edit `work_.Current()` in place, and
 * Commit hands the table's result to the project.
 */
#include "editors/ui/FormPage.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/BranchDialog.h"
#include "editors/ui/FieldPropertiesDialog.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "editors/ui/StampDialog.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace kestrin {

namespace {

// Ids of the form-level lists and the two buttons; each one matches an entry in BuildControls and
// is looked up through the panel by that number.
constexpr int kFormList = 451;
constexpr int kFontList = 452;
constexpr int kEscList = 453;
constexpr int kNextList = 454;
constexpr int kLookupFileList = 455;
constexpr int kRecordList = 456;
constexpr int kTimeStampButton = 210;
constexpr int kBranchButton = 211;

// Per line i (0..7): the control numbers are these plus i.
constexpr int kDataType = 401;
constexpr int kPrompt = 301;
constexpr int kInputSource = 411;
constexpr int kMinLength = 311;
constexpr int kMaxLength = 321;
constexpr int kLookupField = 421;
constexpr int kMore = 201;

// Rows 0..2 hold the form-level lists and row 3 the column headings, so line i sits in row 4 + i;
// the eighth line (i = 7) is in row 11.
constexpr int kFirstLineRow = 4;

std::vector<ControlSpec> BuildControls()
{
    using K = ControlKind;
    std::vector<ControlSpec> c = {
        {901, K::Label, "Form :", 0, 0},
        {kFormList, K::Combo, "", 0, 1, 1, 2},
        {902, K::Label, "Font :", 0, 3},
        {kFontList, K::Combo, "", 0, 4, 1, 3},
        {kTimeStampButton, K::Button, "Time Stamp", 0, 7},
        {903, K::Label, "Esc  :", 1, 0},
        {kEscList, K::Combo, "", 1, 1, 1, 2},
        {904, K::Label, "Next :", 1, 3},
        {kNextList, K::Combo, "", 1, 4, 1, 3},
        {kBranchButton, K::Button, "Branch", 1, 7},
        {905, K::Label, "Lookup :", 2, 0},
        {kLookupFileList, K::Combo, "", 2, 1, 1, 2},
        {906, K::Label, "Record :", 2, 3},
        {kRecordList, K::Combo, "", 2, 4, 1, 3},
        {907, K::Label, "Line", 3, 0},
        {908, K::Label, "Data type", 3, 1},
        {909, K::Label, "Prompt", 3, 2},
        {910, K::Label, "Input from", 3, 3},
        {911, K::Label, "Min length", 3, 4},
        {912, K::Label, "Max length", 3, 5},
        {913, K::Label, "Lookup field", 3, 6},
        {914, K::Label, "Properties", 3, 7},
    };
    // The row-number labels all take id 0; no code on this page looks them up by id.
    static const char* const kLineNumbers[kLineCount] = {"1", "2", "3", "4", "5", "6", "7", "8"};
    for (int i = 0; i < kLineCount; ++i) {
        const int row = kFirstLineRow + i;
        c.push_back({0, K::Label, kLineNumbers[i], row, 0});
        c.push_back({kDataType + i, K::Combo, "", row, 1});
        c.push_back({kPrompt + i, K::Edit, "", row, 2});
        c.push_back({kInputSource + i, K::Combo, "", row, 3});
        c.push_back({kMinLength + i, K::Edit, "", row, 4});
        c.push_back({kMaxLength + i, K::Edit, "", row, 5});
        c.push_back({kLookupField + i, K::Combo, "", row, 6});
        c.push_back({kMore + i, K::Button, "more...", row, 7});
    }
    return c;
}

}  // namespace

// The list is built on the first call and kept in a function-local static, so the returned span
// stays valid after the call returns.
std::span<const ControlSpec> FormPage::Controls()
{
    static const std::vector<ControlSpec> controls = BuildControls();
    return controls;
}

FormPage::FormPage(EditSheetContext& context, QWidget* parent)
    : EditSheetPage(parent), context_(context), panel_(new ControlPanel(Controls(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);

    // Relabel must run before NameControls, because the accessible names are read from the label
    // texts and would otherwise stay in English under an active language.
    Relabel();
    NameControls();
    work_.Load(context_.state.project);

    TextCatalogue& catalogue = context_.state.catalogue;
    const TextCodec& codec = context_.codec;
    // Every list starts with no selection (-1); the Display call at the end of the constructor
    // selects each one from form 0.
    FillList(combo(kFormList), FormListItems(), -1, catalogue, codec);
    FillList(combo(kFontList), FontItems(), -1, catalogue, codec);
    FillList(combo(kEscList), TargetItems(), -1, catalogue, codec);
    FillList(combo(kNextList), TargetItems(), -1, catalogue, codec);
    FillList(combo(kLookupFileList), LookupFileItems(), -1, catalogue, codec);
    FillList(combo(kRecordList), RecordActionItems(), -1, catalogue, codec);
    for (int i = 0; i < kLineCount; ++i) {
        FillList(combo(kDataType + i), DataTypeItems(), -1, catalogue, codec);
        FillList(combo(kInputSource + i), InputSourceItems(), -1, catalogue, codec);
    }

    // Lengths take digits only from the keys, as the terminal's form editor
    // always did; pasted text still reaches the length rule.
    auto* digits = new DigitKeysOnly(this);
    // The prompt edits are at least as wide as twenty 'W' glyphs, and the length edits are capped
    // at four digits plus 16 pixels of frame.
    const QFontMetrics metrics = fontMetrics();
    for (int i = 0; i < kLineCount; ++i) {
        edit(kPrompt + i)->setMinimumWidth(metrics.horizontalAdvance(QString(20, QLatin1Char('W'))));
        for (int id : {kMinLength + i, kMaxLength + i}) {
            edit(id)->installEventFilter(digits);
            edit(id)->setMaximumWidth(metrics.horizontalAdvance(QStringLiteral("0000")) + 16);
        }
    }
    // Only column 2, the prompts, takes the spare width when the page grows.
    panel_->grid()->setColumnStretch(2, 1);

    connect(combo(kFormList), &QComboBox::currentIndexChanged, this, &FormPage::OnFormPicked);
    connect(combo(kFontList), &QComboBox::currentIndexChanged, this, &FormPage::OnFontChanged);
    // A position of -1 means the list has been emptied or has no selection, so the guards keep -1
    // from ever being stored as a target, file or action.
    connect(combo(kEscList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetEscTarget(p);
    });
    connect(combo(kNextList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetNextTarget(p);
    });
    connect(combo(kLookupFileList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetLookupFile(p);
    });
    connect(combo(kRecordList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetRecordAction(p);
    });
    // Each lambda captures its own copy of i, so every control reports the line it belongs to.
    for (int i = 0; i < kLineCount; ++i) {
        connect(combo(kDataType + i), &QComboBox::currentIndexChanged, this,
                [this, i](int p) { OnDataTypeChanged(i, p); });
        connect(combo(kInputSource + i), &QComboBox::currentIndexChanged, this, [this, i](int p) {
            if (p >= 0)
                work_.SetInputSource(i, p);
        });
        connect(combo(kLookupField + i), &QComboBox::currentIndexChanged, this, [this, i](int p) {
            if (p >= 0)
                work_.SetLookupField(i, p);
        });
        connect(edit(kPrompt + i), &QLineEdit::textChanged, this, [this, i] { OnPromptChanged(i); });
        connect(edit(kMinLength + i), &QLineEdit::textChanged, this, [this, i] { OnLengthChanged(i, false); });
        connect(edit(kMaxLength + i), &QLineEdit::textChanged, this, [this, i] { OnLengthChanged(i, true); });
        connect(button(kMore + i), &QPushButton::clicked, this, [this, i] { OpenLineProperties(i); });
    }
    connect(button(kTimeStampButton), &QPushButton::clicked, this, &FormPage::OpenTimeStamp);
    connect(button(kBranchButton), &QPushButton::clicked, this, &FormPage::OpenBranch);

    // Runs after all connections are made; Display blocks signals, so showing form 0 fires none of
    // the handlers above.
    Display(work_.ShowForm(0));
}

QLineEdit* FormPage::edit(int id) const
{
    return panel_->edit(id);
}
QComboBox* FormPage::combo(int id) const
{
    return panel_->combo(id);
}
QPushButton* FormPage::button(int id) const
{
    return panel_->button(id);
}

int FormPage::LineOf(const QWidget* widget) const
{
    for (; widget && widget != this; widget = widget->parentWidget())
        for (int first : {kDataType, kPrompt, kInputSource, kMinLength, kMaxLength, kLookupField, kMore})
            for (int i = 0; i < kLineCount; ++i)
                if (panel_->control(first + i) == widget)
                    return i;
    return -1;
}

void FormPage::Relabel()
{
    const TextCatalogue& catalogue = context_.state.catalogue;
    // Without an active language, the English texts given in BuildControls stay in place.
    if (!catalogue.LanguageActive())
        return;
    const TextCodec& codec = context_.codec;
    // Labels 901..906 take slots 52..57, the two buttons 58 and 59, the headings 907..914 slots
    // 60..67, and all eight "more..." buttons share slot 68.
    for (int k = 0; k < 6; ++k)
        LabelFromSlot(*panel_, 901 + k, 52 + k, catalogue, codec);
    LabelFromSlot(*panel_, kTimeStampButton, 58, catalogue, codec);
    LabelFromSlot(*panel_, kBranchButton, 59, catalogue, codec);
    for (int k = 0; k < 8; ++k)
        LabelFromSlot(*panel_, 907 + k, 60 + k, catalogue, codec);
    for (int i = 0; i < kLineCount; ++i)
        LabelFromSlot(*panel_, kMore + i, 68, catalogue, codec);
}

void FormPage::NameControls()
{
    const auto name = [this](int labelId) { return NameFromLabel(panel_->LabelText(labelId)); };
    NameControl(combo(kFormList), name(901), panel_->label(901));
    NameControl(combo(kFontList), name(902), panel_->label(902));
    NameControl(combo(kEscList), name(903), panel_->label(903));
    NameControl(combo(kNextList), name(904), panel_->label(904));
    NameControl(combo(kLookupFileList), name(905), panel_->label(905));
    NameControl(combo(kRecordList), name(906), panel_->label(906));
    // A line's controls by the line and their column: "Line 3 prompt". The
    // built-in English spells the short headings out.
    struct Column {
        int first;
        int heading;
        const char* english;
    };
    // Pairs each column's base id with its heading label and with the spelled-out English name
    // used when no language is active.
    static constexpr Column kColumns[] = {
        {kDataType, 908, "data type"},       {kPrompt, 909, "prompt"},
        {kInputSource, 910, "input from"},   {kMinLength, 911, "minimum length"},
        {kMaxLength, 912, "maximum length"}, {kLookupField, 913, "lookup field"},
        {kMore, 914, "properties"},
    };
    const bool english = !context_.state.catalogue.LanguageActive();
    for (int i = 0; i < kLineCount; ++i) {
        const QString line = (english ? QStringLiteral("Line") : name(907)) + QStringLiteral(" %1 ").arg(i + 1);
        for (const Column& column : kColumns)
            NameControl(panel_->control(column.first + i),
                        line + (english ? QString::fromLatin1(column.english) : name(column.heading)));
    }
}

void FormPage::Display(const FormWorkTable::FormView& view)
{
    TextCatalogue& catalogue = context_.state.catalogue;
    const TextCodec& codec = context_.codec;
    // SelectQuietly blocks signals, so none of these selections calls back into the table.
    SelectQuietly(combo(kFormList), view.form);
    SelectQuietly(combo(kFontList), view.font);
    SelectQuietly(combo(kEscList), view.escTarget);
    SelectQuietly(combo(kNextList), view.nextTarget);
    SelectQuietly(combo(kLookupFileList), view.lookupFile);
    SelectQuietly(combo(kRecordList), view.recordAction);
    for (int i = 0; i < kLineCount; ++i) {
        const FormWorkTable::LineView& line = view.lines[static_cast<std::size_t>(i)];
        SelectQuietly(combo(kDataType + i), line.dataType);
        SelectQuietly(combo(kInputSource + i), line.inputSource);
        // The table has already stored the corrected values.
        for (auto [id, text] : {std::pair{kPrompt + i, &line.prompt}, std::pair{kMinLength + i, &line.minText},
                                std::pair{kMaxLength + i, &line.maxText}}) {
            // Blocking textChanged keeps the shown values from running through TypePrompt or the
            // length rules a second time.
            const QSignalBlocker quiet(edit(id));
            edit(id)->setText(codec.ToQt(*text));
        }
        // The lookup field entries are given per line by the view, so the list is refilled each
        // time, not just reselected.
        FillList(combo(kLookupField + i), line.lookupItems, line.lookupField, catalogue, codec);
    }
    // Enabling comes last, once every line shows the chosen form's values.
    ApplyEnabling();
}

void FormPage::ApplyLineEnabling(int line, const LineEnabling& enabled)
{
    combo(kDataType + line)->setEnabled(enabled.dataType);
    edit(kPrompt + line)->setEnabled(enabled.prompt);
    button(kMore + line)->setEnabled(enabled.more);
    combo(kInputSource + line)->setEnabled(enabled.inputSource);
    combo(kLookupField + line)->setEnabled(enabled.lookupField);
    // Both length edits share the single `lengths` flag.
    edit(kMinLength + line)->setEnabled(enabled.lengths);
    edit(kMaxLength + line)->setEnabled(enabled.lengths);
}

void FormPage::ApplyEnabling()
{
    const auto enabling = work_.Enabling();
    for (int i = 0; i < kLineCount; ++i)
        ApplyLineEnabling(i, enabling[static_cast<std::size_t>(i)]);
}

void FormPage::OnFormPicked(int position)
{
    // When PickForm gives no view, the controls keep showing what they showed before.
    if (const auto view = work_.PickForm(position))
        Display(*view);
}

void FormPage::OnFontChanged(int position)
{
    if (position < 0)
        return;
    // Enabling is read back from the table after the font is stored, so the line controls follow
    // the new state.
    work_.SetFont(position);
    ApplyEnabling();
}

void FormPage::OnPromptChanged(int line)
{
    QLineEdit* e = edit(kPrompt + line);
    // The typed text is converted to the project's encoding, and TypePrompt returns the prompt as
    // the table keeps it. The edit is rewritten only when that differs from what is shown, so
    // ordinary typing never has its text reset by setText. The blocker keeps the rewrite from
    // calling this handler again.
    const QString shown = context_.codec.ToQt(work_.TypePrompt(line, context_.codec.FromQt(e->text())));
    if (shown != e->text()) {
        const QSignalBlocker quiet(e);
        e->setText(shown);
    }
}

void FormPage::OnLengthChanged(int line, bool maximum)
{
    QLineEdit* e = edit((maximum ? kMaxLength : kMinLength) + line);
    const std::string typed = context_.codec.FromQt(e->text());
    const LengthEntry entry = maximum ? work_.TypeMaxLength(line, typed) : work_.TypeMinLength(line, typed);
    // An empty `shown` means the typed text stands as it is; otherwise the edit is quietly
    // replaced with the table's text.
    if (entry.shown) {
        const QSignalBlocker quiet(e);
        e->setText(QString::fromLatin1(entry.shown->c_str()));
    }
}

void FormPage::OnDataTypeChanged(int line, int position)
{
    if (position < 0)
        return;
    // Without a view nothing else on the line is updated; when there is one, only this line's
    // lookup list and enabling are refreshed, not the whole form.
    const auto view = work_.ChangeDataType(line, position);
    if (!view)
        return;
    FillList(combo(kLookupField + line), view->lookupItems, view->lookupField, context_.state.catalogue,
             context_.codec);
    ApplyLineEnabling(line, view->enabled);
}

void FormPage::OpenLineProperties(int line)
{
    // currentLine is set before the dialog opens; the dialog works on the current form record
    // itself and is run modally.
    work_.currentLine = line;
    FieldPropertiesDialog dialog(work_.Current(), work_.currentForm, line,
                                 {context_.state.catalogue, context_.codec, context_.prompter}, this);
    dialog.exec();
}

void FormPage::OpenTimeStamp()
{
    // Modal; edits the current form record in place.
    StampDialog dialog(work_.Current(), context_.state.catalogue, context_.codec, this);
    dialog.exec();
}

void FormPage::OpenBranch()
{
    BranchDialog dialog(work_.Current(), context_.state.catalogue, context_.codec, this);
    dialog.exec();
}

void FormPage::Commit()
{
    // The table writes into the project and its dirty flag, and the count it returns is stored for
    // the sheet.
    context_.utilityCount = work_.Commit(context_.state.project, context_.state.projectDirty);
}

void FormPage::WriteDraft(Project& draft) const
{
    // Writes the working forms into a draft project without committing them.
    work_.WriteInto(draft);
}

PreviewScreen FormPage::PreviewOf(const QWidget* focus) const
{
    // Previews the form being edited, marking the line that holds focus, or -1 when focus is
    // outside the line controls.
    return PreviewScreen::Form(work_.currentForm, LineOf(focus));
}

}  // namespace kestrin
