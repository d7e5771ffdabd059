/*
 * Builds the start-up page: the start option, up to two field delimiters, a large-font switch, and
 * the terminal's prompt rows for a chosen category, all backed by a StartupWorkTable. Before that
 * work table is built, the constructor emplaces a new PromptWorkTable in the context and builds
 * the work table over it. Change handlers pass typed text to the work table and show back its
 * corrections. Import, Reset and the large-font toggle redraw the category list and rows from the
 * work table. Commit and WriteDraft apply the work table to a project.
 */
#include "editors/ui/StartupPage.h"

#include "controls/ui/ControlPanel.h"
#include "controls/ui/QtPrompter.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace kestrin {

namespace {

using K = ControlKind;

constexpr int kStartFrom = 451;
constexpr int kCount = 401;
constexpr int kCategory = 410;
constexpr int kLargeFont = 101;
constexpr int kImport = 201;
constexpr int kReset = 202;
constexpr int kDelimiterGroup = 905;
// Delimiter 1 and 2: the "ASCII :" boxes, then the "Text :" boxes.
constexpr int kCode[2] = {301, 302};
constexpr int kText[2] = {303, 304};
// Per row r (0..7): the reference label and the edit are these plus r.
constexpr int kReference = 501;
constexpr int kRow = 311;

// Grid row of the first prompt row; rows 0 to 4 hold the controls above it.
constexpr int kFirstRow = 5;

// Emplaces a new PromptWorkTable in the context, replacing any earlier one, and returns it, so the
// page's work table and context.promptWork refer to one object.
PromptWorkTable& FreshPromptWork(EditSheetContext& context)
{
    return context.promptWork.emplace();
}

// The prompt rows repeat kRows times; for example, row r = 2 gets reference label 503 and edit 313
// at grid row 7.
std::vector<ControlSpec> BuildControls()
{
    std::vector<ControlSpec> c = {
        {901, K::Label, "Program start from :", 0, 0},
        {kStartFrom, K::Combo, "", 0, 1},
        {kDelimiterGroup, K::Group, "Data field delimiters", 1, 0, 1, 3},
        {902, K::Label, "Number of Delimiter :", 0, 0, 1, 1, kDelimiterGroup},
        {kCount, K::Combo, "", 0, 1, 1, 2, kDelimiterGroup},
        {0, K::Label, "1", 1, 1, 1, 1, kDelimiterGroup},
        {0, K::Label, "2", 1, 2, 1, 1, kDelimiterGroup},
        {903, K::Label, "ASCII :", 2, 0, 1, 1, kDelimiterGroup},
        {kCode[0], K::Edit, "", 2, 1, 1, 1, kDelimiterGroup},
        {kCode[1], K::Edit, "", 2, 2, 1, 1, kDelimiterGroup},
        {904, K::Label, "Text :", 3, 0, 1, 1, kDelimiterGroup},
        {kText[0], K::Edit, "", 3, 1, 1, 1, kDelimiterGroup},
        {kText[1], K::Edit, "", 3, 2, 1, 1, kDelimiterGroup},
        {kLargeFont, K::Check, "Use large font for all prompts", 2, 0, 1, 3},
        {kImport, K::Button, "Import Prompts and Messages ...", 3, 0},
        {kReset, K::Button, "Reset", 3, 1},
        {906, K::Label, "Redefine Prompts and Messages :", 4, 0},
        {kCategory, K::Combo, "", 4, 1, 1, 2},
    };
    for (int r = 0; r < PromptWorkTable::kRows; ++r) {
        c.push_back({kReference + r, K::Label, "", kFirstRow + r, 0});
        c.push_back({kRow + r, K::Edit, "", kFirstRow + r, 1, 1, 2});
    }
    return c;
}

}  // namespace

std::span<const ControlSpec> StartupPage::Controls()
{
    // Built once, on first call, and kept for the program's life, so the returned span stays
    // valid.
    static const std::vector<ControlSpec> controls = BuildControls();
    return controls;
}

StartupPage::StartupPage(EditSheetContext& context, QWidget* parent)
    : EditSheetPage(parent), context_(context), work_(FreshPromptWork(context), context.state.textDefaults),
      panel_(new ControlPanel(Controls(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    layout->addStretch(1);

    // The terminal's rows in a fixed-pitch font, so the blanks that fill
    // them show and the reference lines up with the row under edit.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Twenty-two W widths plus 16; setFixedWidth gives every row edit the same width.
    const int rowWidth = QFontMetrics(fixed).horizontalAdvance(QString(22, QLatin1Char('W'))) + 16;
    for (int r = 0; r < PromptWorkTable::kRows; ++r) {
        label(kReference + r)->setFont(fixed);
        label(kReference + r)->setTextFormat(Qt::PlainText);
        edit(kRow + r)->setFont(fixed);
        edit(kRow + r)->setFixedWidth(rowWidth);
    }
    panel_->grid()->setColumnStretch(3, 1);
    // The delimiter group's own grid also stretches its column 3 when its layout is a grid.
    if (auto* inner = qobject_cast<QGridLayout*>(panel_->group(kDelimiterGroup)->layout()))
        inner->setColumnStretch(3, 1);
    auto* digits = new DigitKeysOnly(this);
    const int codeWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16;
    // Only the code boxes get the digit filter; the text boxes share their width.
    for (int which = 0; which < 2; ++which) {
        edit(kCode[which])->installEventFilter(digits);
        edit(kCode[which])->setMaximumWidth(codeWidth);
        edit(kText[which])->setMaximumWidth(codeWidth);
    }

    Relabel();
    NameControls();
    // Loaded after Relabel and NameControls and before the lists are filled, since FillList takes
    // the loaded positions.
    work_.Load(context_.state.project);

    TextCatalogue& catalogue = context_.state.catalogue;
    FillList(combo(kStartFrom), StartItems(), work_.startFrom, catalogue, context_.codec);
    FillList(combo(kCount), DelimiterCountItems(), work_.count, catalogue, context_.codec);
    check(kLargeFont)->setChecked(work_.large);
    ShowDelimiters();
    FillCategories();

    connect(combo(kStartFrom), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.startFrom = p;
    });
    // Connected after the initial fill, so loading the values does not write them back.
    connect(combo(kCount), &QComboBox::currentIndexChanged, this, &StartupPage::OnCountChanged);
    for (int which = 0; which < 2; ++which) {
        connect(edit(kCode[which]), &QLineEdit::textChanged, this, [this, which] { OnDelimiterCodeChanged(which); });
        connect(edit(kText[which]), &QLineEdit::textChanged, this, [this, which] { OnDelimiterTextChanged(which); });
    }
    connect(check(kLargeFont), &QCheckBox::clicked, this, &StartupPage::OnLargeFontClicked);
    connect(button(kImport), &QPushButton::clicked, this, &StartupPage::OnImport);
    connect(button(kReset), &QPushButton::clicked, this, &StartupPage::OnReset);
    connect(combo(kCategory), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            ShowCategory(p);
    });
    for (int r = 0; r < PromptWorkTable::kRows; ++r)
        connect(edit(kRow + r), &QLineEdit::textChanged, this, [this, r] { OnRowChanged(r); });

    // Starts on the first category, which also moves the category list there.
    ShowCategory(0);
}

QLineEdit* StartupPage::edit(int id) const
{
    return panel_->edit(id);
}
QComboBox* StartupPage::combo(int id) const
{
    return panel_->combo(id);
}
QPushButton* StartupPage::button(int id) const
{
    return panel_->button(id);
}
QCheckBox* StartupPage::check(int id) const
{
    return panel_->check(id);
}
QLabel* StartupPage::label(int id) const
{
    return panel_->label(id);
}

void StartupPage::Relabel()
{
    const TextCatalogue& catalogue = context_.state.catalogue;
    if (!catalogue.LanguageActive())
        return;
    const std::pair<int, int> relabels[] = {
        {901, 702},        {902, 703},    {903, 704},     {904, 705}, {905, 706},
        {kLargeFont, 707}, {kReset, 708}, {kImport, 709}, {906, 710},
    };
    // Runs only when a catalogue language is active; each pair maps a control id to a catalogue
    // slot.
    for (auto [id, slot] : relabels)
        LabelFromSlot(*panel_, id, slot, catalogue, context_.codec);
}

void StartupPage::NameControls()
{
    const auto name = [this](int labelId) { return NameFromLabel(panel_->LabelText(labelId)); };
    NameControl(combo(kStartFrom), name(901), label(901));
    NameControl(combo(kCount), name(902), label(902));
    NameControl(combo(kCategory), name(906), label(906));
    for (int which = 0; which < 2; ++which) {
        // Gives " 1 " or " 2 ", set between the group's label and the ASCII or Text label.
        const QString delimiter = QStringLiteral(" %1 ").arg(which + 1);
        NameControl(edit(kCode[which]), name(905) + delimiter + name(903));
        NameControl(edit(kText[which]), name(905) + delimiter + name(904));
    }
    // A row is named by its number; its reference text, which changes with
    // the category, is its description. The reference is no buddy: a buddy
    // label would take an ampersand of the terminal's text ("Date&Time")
    // for a shortcut and hide it.
    for (int r = 0; r < PromptWorkTable::kRows; ++r)
        NameControl(edit(kRow + r), QStringLiteral("Row %1").arg(r + 1));
}

void StartupPage::ShowDelimiters()
{
    // Both boxes of a delimiter show the same stored byte, one as its code and one as its
    // character, with signals blocked so that neither handler writes back.
    for (int which = 0; which < 2; ++which) {
        const QSignalBlocker quietCode(edit(kCode[which]));
        const QSignalBlocker quietText(edit(kText[which]));
        const Byte code = work_.delimiters[which];
        edit(kCode[which])->setText(QString::fromLatin1(StartupWorkTable::CodeText(code).c_str()));
        edit(kText[which])->setText(context_.codec.ToQt(StartupWorkTable::CharacterText(code)));
    }
    ApplyDelimiterEnabling();
}

void StartupPage::ApplyDelimiterEnabling()
{
    for (int which = 0; which < 2; ++which) {
        // Boxes whose delimiter DelimiterOpen reports closed are greyed; OnCountChanged reruns
        // this after storing the count.
        edit(kCode[which])->setEnabled(work_.DelimiterOpen(which));
        edit(kText[which])->setEnabled(work_.DelimiterOpen(which));
    }
}

void StartupPage::FillCategories()
{
    QComboBox* list = combo(kCategory);
    // The blocker keeps clearing and refilling from calling ShowCategory. The texts depend on the
    // large-font flag, so the list is rebuilt when that flag changes.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int c = 0; c < kPromptCategoryCount; ++c)
        list->addItem(context_.codec.ToQt(CategoryListText(context_.state.catalogue, c, work_.large)));
    list->setCurrentIndex(work_.category);
}

void StartupPage::ShowCategory(int category)
{
    // The work table takes the category and returns kRows row views, each with a reference label,
    // text and an enabled flag.
    const StartupWorkTable::CategoryView view = work_.ShowCategory(category, context_.state.project);
    // The list follows work_.category after the call, not the argument.
    SelectQuietly(combo(kCategory), work_.category);
    const TextCodec& codec = context_.codec;
    for (int r = 0; r < PromptWorkTable::kRows; ++r) {
        const StartupWorkTable::RowView& row = view[static_cast<std::size_t>(r)];
        QLabel* reference = label(kReference + r);
        QLineEdit* e = edit(kRow + r);
        reference->setText(codec.ToQt(row.label));
        {
            const QSignalBlocker quiet(e);
            e->setText(codec.ToQt(row.text));
        }
        reference->setEnabled(row.enabled);
        e->setEnabled(row.enabled);
        // Enabled rows are described by their trimmed reference text, and disabled rows get no
        // description.
        e->setAccessibleDescription(row.enabled ? reference->text().trimmed() : QString());
    }
}

void StartupPage::OnCountChanged(int position)
{
    // A cleared list reports -1, which is not stored.
    if (position < 0)
        return;
    work_.count = position;
    ApplyDelimiterEnabling();
}

void StartupPage::ShowDelimiterEntry(int which, const StartupWorkTable::DelimiterEntry& entry)
{
    // The partner box changes without answering back.
    if (entry.code)
        ShowCorrected(edit(kCode[which]), QString::fromLatin1(entry.code->c_str()));
    if (entry.text)
        ShowCorrected(edit(kText[which]), context_.codec.ToQt(*entry.text));
    // A messageId of 0 means there is no warning to show.
    if (entry.messageId == 0)
        return;
    TextCatalogue& catalogue = context_.state.catalogue;
    // A local QtPrompter is built on each call but used only when the context has no prompter.
    QtPrompter own(context_.codec, this);
    Prompter& prompter = context_.prompter ? *context_.prompter : own;
    prompter.Message(catalogue.Caption(1122), catalogue.Message(entry.messageId), Prompter::Icon::Warning);
}

void StartupPage::OnDelimiterCodeChanged(int which)
{
    ShowDelimiterEntry(which, work_.TypeDelimiterCode(which, context_.codec.FromQt(edit(kCode[which])->text())));
}

void StartupPage::OnDelimiterTextChanged(int which)
{
    ShowDelimiterEntry(which, work_.TypeDelimiterText(which, context_.codec.FromQt(edit(kText[which])->text())));
}

void StartupPage::OnLargeFontClicked()
{
    work_.ToggleLargeFont();
    // The box is set from the work table's flag after the toggle; the category texts and rows are
    // then rebuilt for the new font.
    check(kLargeFont)->setChecked(work_.large);
    FillCategories();
    ShowCategory(work_.category);
}

void StartupPage::OnRowChanged(int row)
{
    QLineEdit* e = edit(kRow + row);
    // The work table applies its row rules and returns the text that ShowCorrected puts back in
    // the edit.
    const std::string shown = work_.TypeRow(row, context_.codec.FromQt(e->text()));
    ShowCorrected(e, context_.codec.ToQt(shown));
}

void StartupPage::OnImport()
{
    QtPrompter own(context_.codec, this);
    Prompter& prompter = context_.prompter ? *context_.prompter : own;
    // When Import returns false nothing is redrawn; on success, the font box, categories and first
    // category are shown again.
    if (!work_.Import(prompter, context_.state.catalogue, context_.state.project))
        return;
    check(kLargeFont)->setChecked(work_.large);
    FillCategories();
    ShowCategory(0);
}

void StartupPage::OnReset()
{
    // Redraws the start and count lists, the delimiters and the first category's rows from the
    // reset work table.
    work_.Reset();
    SelectQuietly(combo(kStartFrom), work_.startFrom);
    SelectQuietly(combo(kCount), work_.count);
    ShowDelimiters();
    ShowCategory(0);
}

void StartupPage::Commit()
{
    work_.Apply(context_.state.project);
}

void StartupPage::WriteDraft(Project& draft) const
{
    work_.Apply(draft);
}

PreviewScreen StartupPage::PreviewOf(const QWidget* focus) const
{
    Q_UNUSED(focus);
    // The preview depends only on the current category; the focused widget is not used.
    return PromptCategoryScreen(work_.category);
}

}  // namespace kestrin
