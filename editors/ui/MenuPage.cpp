/*
 * Shows one menu of the project at a time and passes every edit to a MenuWorkTable copy, which
 * decides what the controls show next. The constructor builds the controls from the shared
 * Controls table, relabels and names them, loads the table from the project, fills the lists,
 * connects each control to a table call and finally shows menu 0. Each handler puts the table's
 * answer back: a whole view through Display, a corrected text, or a pass-down state. Commit and
 * WriteDraft copy the table into the project or into a draft.
 */
#include "editors/ui/MenuPage.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <vector>

namespace kestrin {

namespace {

// Control numbers of the fixed controls; Relabel, NameControls and the handlers look controls up
// by them.
constexpr int kMenuList = 451;
constexpr int kFontList = 452;
constexpr int kEscList = 453;
constexpr int kCaptionOn = 101;
constexpr int kCaption = 311;
constexpr int kSaveCaption = 102;
constexpr int kSaveSelectedItem = 103;
constexpr int kPassDown = 104;
constexpr int kSeparateFiles = 105;
constexpr int kDataGroup = 904;
constexpr int kResetButton = 201;
constexpr int kItemNoHeading = 905;
constexpr int kItemNameHeading = 906;
constexpr int kNextHeading = 907;

// Per item k (0..9): the control numbers are these plus k.
constexpr int kItemName = 301;
// Item k's target list; with kItemName, item 2 uses edit 303 and list 403.
constexpr int kItemTarget = 401;

// Rows 0 to 3 hold the menu settings and row 4 the headings, so item k sits on row 5 + k.
constexpr int kFirstItemRow = 5;

// The fixed controls come first, then a label, name edit and target list per item row, then the
// separate-files check and Reset below the last item; entries ending in kDataGroup are placed
// inside that group at its own rows 0 to 2.
std::vector<ControlSpec> BuildControls()
{
    using K = ControlKind;
    std::vector<ControlSpec> c = {
        {901, K::Label, "Name :", 0, 0},
        {kMenuList, K::Combo, "", 0, 1},
        {kDataGroup, K::Group, "Data", 0, 2, 4, 1},
        {kSaveCaption, K::Check, "Save caption", 0, 0, 1, 1, kDataGroup},
        {kSaveSelectedItem, K::Check, "Save selected item", 1, 0, 1, 1, kDataGroup},
        {kPassDown, K::Check, "Pass down", 2, 0, 1, 1, kDataGroup},
        {902, K::Label, "Font :", 1, 0},
        {kFontList, K::Combo, "", 1, 1},
        {903, K::Label, "Esc :", 2, 0},
        {kEscList, K::Combo, "", 2, 1},
        {kCaptionOn, K::Check, "Menu caption :", 3, 0},
        {kCaption, K::Edit, "", 3, 1},
        {kItemNoHeading, K::Label, "Item No.", 4, 0},
        {kItemNameHeading, K::Label, "Item Name", 4, 1},
        {kNextHeading, K::Label, "Next :", 4, 2},
    };
    static const char* const kRowLabels[kItemCount] = {"#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9", "#10"};
    for (int k = 0; k < kItemCount; ++k) {
        const int row = kFirstItemRow + k;
        // Row labels take control number 0, as nothing looks them up.
        c.push_back({0, K::Label, kRowLabels[k], row, 0});
        c.push_back({kItemName + k, K::Edit, "", row, 1});
        c.push_back({kItemTarget + k, K::Combo, "", row, 2});
    }
    c.push_back({kSeparateFiles, K::Check, "Save the collected data for each form to separate data files.",
                 kFirstItemRow + kItemCount, 0, 1, 3});
    c.push_back({kResetButton, K::Button, "Reset", kFirstItemRow + kItemCount + 1, 0});
    return c;
}

}  // namespace

// Built once on the first call and kept in a function-local static, so the span stays valid and
// every MenuPage shares it.
std::span<const ControlSpec> MenuPage::Controls()
{
    static const std::vector<ControlSpec> controls = BuildControls();
    return controls;
}

MenuPage::MenuPage(EditSheetContext& context, QWidget* parent)
    : EditSheetPage(parent), context_(context), panel_(new ControlPanel(Controls(), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);

    // Relabel runs before NameControls because the accessible names are read from the label texts,
    // so they follow the active language.
    Relabel();
    NameControls();
    work_.Load(context_.state.project);

    TextCatalogue& catalogue = context_.state.catalogue;
    const TextCodec& codec = context_.codec;
    FillList(combo(kMenuList), MenuListItems(), -1, catalogue, codec);
    FillList(combo(kFontList), FontItems(), -1, catalogue, codec);
    // The Esc list and every item target list are filled from the same TargetItems.
    FillList(combo(kEscList), TargetItems(), -1, catalogue, codec);
    for (int k = 0; k < kItemCount; ++k)
        FillList(combo(kItemTarget + k), TargetItems(), -1, catalogue, codec);

    // Width of 20 'W' characters in the page's font, the least width given to the caption and
    // item-name edits.
    const int textWidth = fontMetrics().horizontalAdvance(QString(20, QLatin1Char('W')));
    edit(kCaption)->setMinimumWidth(textWidth);
    for (int k = 0; k < kItemCount; ++k)
        edit(kItemName + k)->setMinimumWidth(textWidth);
    panel_->grid()->setColumnStretch(1, 1);

    connect(combo(kMenuList), &QComboBox::currentIndexChanged, this, &MenuPage::OnMenuPicked);
    // QComboBox reports -1 when it has no current entry, as while a list is cleared; the table
    // only hears real positions.
    connect(combo(kFontList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetFont(p);
    });
    connect(combo(kEscList), &QComboBox::currentIndexChanged, this, [this](int p) {
        if (p >= 0)
            work_.SetEscTarget(p);
    });
    for (int k = 0; k < kItemCount; ++k) {
        connect(combo(kItemTarget + k), &QComboBox::currentIndexChanged, this, [this, k](int p) {
            if (p >= 0)
                work_.SetItemTarget(k, p);
        });
        connect(edit(kItemName + k), &QLineEdit::textChanged, this, [this, k] { OnItemChanged(k); });
    }
    connect(edit(kCaption), &QLineEdit::textChanged, this, &MenuPage::OnCaptionChanged);
    // The boxes are flipped by the working copy, then show what it holds.
    connect(check(kCaptionOn), &QCheckBox::clicked, this, [this] { ShowCaptionOn(work_.ToggleCaptionOn()); });
    // The click has already flipped the box, so after the toggle the box is set from the table's
    // value, which may differ; the toggle's answer is the pass-down state.
    connect(check(kSaveCaption), &QCheckBox::clicked, this, [this] {
        ShowPassDown(work_.ToggleSaveCaption());
        check(kSaveCaption)->setChecked(work_.Current().saveCaption != 0);
    });
    connect(check(kSaveSelectedItem), &QCheckBox::clicked, this, [this] {
        ShowPassDown(work_.ToggleSaveSelectedItem());
        check(kSaveSelectedItem)->setChecked(work_.Current().saveSelectedItem != 0);
    });
    connect(check(kPassDown), &QCheckBox::clicked, this, [this] { ShowPassDown(work_.TogglePassDown()); });
    connect(check(kSeparateFiles), &QCheckBox::clicked, this, [this] {
        ShowPassDown(work_.ToggleSeparateFiles());
        check(kSeparateFiles)->setChecked(work_.separateFilesWork);
    });
    connect(button(kResetButton), &QPushButton::clicked, this, [this] { Display(work_.Reset()); });

    Display(work_.ShowMenu(0));
}

QLineEdit* MenuPage::edit(int id) const
{
    return panel_->edit(id);
}
QComboBox* MenuPage::combo(int id) const
{
    return panel_->combo(id);
}
QCheckBox* MenuPage::check(int id) const
{
    return panel_->check(id);
}
QPushButton* MenuPage::button(int id) const
{
    return panel_->button(id);
}

// When no language is active the table's English texts stay; otherwise checks 102 to 105 take
// slots 207 to 210 and headings 905 to 907 take slots 211 to 213.
void MenuPage::Relabel()
{
    const TextCatalogue& catalogue = context_.state.catalogue;
    if (!catalogue.LanguageActive())
        return;
    const TextCodec& codec = context_.codec;
    LabelFromSlot(*panel_, 901, 202, catalogue, codec);
    LabelFromSlot(*panel_, 902, 203, catalogue, codec);
    LabelFromSlot(*panel_, 903, 204, catalogue, codec);
    LabelFromSlot(*panel_, kCaptionOn, 205, catalogue, codec);
    LabelFromSlot(*panel_, kDataGroup, 206, catalogue, codec);
    for (int k = 0; k < 4; ++k)
        LabelFromSlot(*panel_, kSaveCaption + k, 207 + k, catalogue, codec);
    for (int k = 0; k < 3; ++k)
        LabelFromSlot(*panel_, kItemNoHeading + k, 211 + k, catalogue, codec);
    LabelFromSlot(*panel_, kResetButton, 214, catalogue, codec);
}

void MenuPage::NameControls()
{
    // Names drop the Alt mark and trailing colon. The three lists get their label as buddy; the
    // caption edit is named after the caption check and gets no buddy.
    const auto name = [this](int labelId) { return NameFromLabel(panel_->LabelText(labelId)); };
    NameControl(combo(kMenuList), name(901), panel_->label(901));
    NameControl(combo(kFontList), name(902), panel_->label(902));
    NameControl(combo(kEscList), name(903), panel_->label(903));
    NameControl(edit(kCaption), name(kCaptionOn));
    for (int k = 0; k < kItemCount; ++k) {
        // With k = 2 and the heading "Item Name", the edit is named "Item Name #3".
        const QString row = QStringLiteral(" #%1").arg(k + 1);
        NameControl(edit(kItemName + k), name(kItemNameHeading) + row);
        NameControl(combo(kItemTarget + k), name(kNextHeading) + row);
    }
}

// The edits' signals are blocked while their text is set, and setChecked does not raise clicked,
// the only check signal connected, so showing a view sends nothing back to the table.
void MenuPage::Display(const MenuWorkTable::MenuView& view)
{
    const TextCodec& codec = context_.codec;
    SelectQuietly(combo(kMenuList), view.menu);
    SelectQuietly(combo(kFontList), view.font);
    SelectQuietly(combo(kEscList), view.escTarget);
    // The table has already stored the texts cut to the menu's font.
    const auto put = [](QLineEdit* e, const QString& text) {
        const QSignalBlocker quiet(e);
        e->setText(text);
    };
    put(edit(kCaption), codec.ToQt(view.caption));
    ShowCaptionOn(view.captionOn);
    for (int k = 0; k < kItemCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        put(edit(kItemName + k), codec.ToQt(view.itemNames[i]));
        SelectQuietly(combo(kItemTarget + k), view.itemTargets[i]);
    }
    check(kSaveCaption)->setChecked(view.saveCaption);
    check(kSaveSelectedItem)->setChecked(view.saveSelectedItem);
    check(kSeparateFiles)->setChecked(view.separateFiles);
    ShowPassDown(view.passDown);
}

// The caption edit can be typed in only while the caption box is checked.
void MenuPage::ShowCaptionOn(bool on)
{
    check(kCaptionOn)->setChecked(on);
    edit(kCaption)->setEnabled(on);
}

void MenuPage::ShowPassDown(const PassDownState& state)
{
    check(kPassDown)->setChecked(state.passDown);
    check(kPassDown)->setEnabled(state.enabled);
}

// When PickMenu returns nothing, the controls keep what they show.
void MenuPage::OnMenuPicked(int position)
{
    if (const auto view = work_.PickMenu(position))
        Display(*view);
}

// TypeCaption returns the text it kept, and ShowCorrected puts it back without raising textChanged
// again, so this handler does not run twice.
void MenuPage::OnCaptionChanged()
{
    QLineEdit* e = edit(kCaption);
    ShowCorrected(e, context_.codec.ToQt(work_.TypeCaption(context_.codec.FromQt(e->text()))));
}

void MenuPage::OnItemChanged(int item)
{
    QLineEdit* e = edit(kItemName + item);
    ShowCorrected(e, context_.codec.ToQt(work_.TypeItemName(item, context_.codec.FromQt(e->text()))));
}

// Commit and WriteDraft call the same table Commit, so a draft holds what the project would get.
void MenuPage::Commit()
{
    work_.Commit(context_.state.project);
}

void MenuPage::WriteDraft(Project& draft) const
{
    work_.Commit(draft);
}

// The preview is the current menu whatever has the focus.
PreviewScreen MenuPage::PreviewOf(const QWidget* focus) const
{
    Q_UNUSED(focus);
    return PreviewScreen::Menu(work_.currentMenu);
}

}  // namespace kestrin
