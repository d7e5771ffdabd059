/*
 * Builds an enable box, a label and edit pair for each code ID symbology, five preset buttons and
 * a Clear button. It loads a CodeIdWork from project.system and edits only that work. Each edit
 * becomes a CharacterGridTarget that writes straight into its row of work_.codes. Accept commits
 * the work to the project and marks the project dirty, while Cancel leaves the project untouched.
 */
#include "editors/ui/CodeIdDialog.h"

#include "editors/ui/CharacterGridDialog.h"
#include "editors/ui/PageEdits.h"
#include "session/AppState.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace kestrin {

namespace {

constexpr int kEnable = 101;
constexpr int kFirstLabel = 901;
constexpr int kFirstBox = 301;
constexpr int kFirstSet = 201;
constexpr int kClear = 206;

// The boxes fill two columns of this many rows.
constexpr int kRows = 8;

std::vector<ControlSpec> BuildControls()
{
    using K = ControlKind;
    // The enable box spans all four columns of row 0, above the pairs.
    std::vector<ControlSpec> c = {{kEnable, K::Check, "Enable code ID", 0, 0, 1, 4}};
    for (int k = 0; k < kCodeIdCount; ++k) {
        // Pair k = 9 goes to row 2 in columns 2 and 3.
        const int row = 1 + k % kRows;
        const int column = 2 * (k / kRows);
        c.push_back({kFirstLabel + k, K::Label, kCodeIdSymbologies[static_cast<std::size_t>(k)], row, column});
        c.push_back({kFirstBox + k, K::Edit, "", row, column + 1});
    }
    static const char* const kSets[CodeIdWork::kPresetCount] = {"Set 1", "Set 2", "Set 3", "Set 4", "Set 5"};
    for (int s = 0; s < CodeIdWork::kPresetCount; ++s)
        c.push_back({kFirstSet + s, K::Button, kSets[s], 1 + kRows + s / 3, s % 3});
    c.push_back({kClear, K::Button, "Clear", 2 + kRows, 2});
    return c;
}

}  // namespace

std::span<const ControlSpec> CodeIdDialog::Controls()
{
    static const std::vector<ControlSpec> controls = BuildControls();
    return controls;
}

CodeIdDialog::CodeIdDialog(AppState& state, const TextCodec& codec, Prompter* prompter, QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("Code ID"), parent), state_(state), codec_(codec)
{
    std::vector<int> ids{kEnable};
    for (int k = 0; k < kCodeIdCount; ++k)
        ids.push_back(kFirstLabel + k);
    // Ids 201 to 206 are the five preset buttons and Clear.
    for (int id = kFirstSet; id <= kClear; ++id)
        ids.push_back(id);
    Relabel(state.catalogue, codec, 1711, ids, 1712);

    work_.Load(state.project.system);
    check(kEnable)->setChecked(work_.on);
    const CharacterGridTexts texts{state.catalogue, codec, prompter};
    // Each box is made wide enough for " 255 255" plus 16 pixels.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral(" 255 255")) + 16;
    for (int k = 0; k < kCodeIdCount; ++k) {
        QLineEdit* box = edit(kFirstBox + k);
        box->setMinimumWidth(width);
        NameControl(box, NameFromLabel(panel()->LabelText(kFirstLabel + k)), label(kFirstLabel + k));
        // Each target is parented to its box and writes into work_, which is a member and so lives
        // as long as the dialog.
        targets_[static_cast<std::size_t>(k)] =
            new CharacterGridTarget(box, work_.codes[k], CodeIdWork::kCodeIdWidth, texts);
    }

    connect(check(kEnable), &QCheckBox::clicked, this, [this] {
        work_.on = !work_.on;
        check(kEnable)->setChecked(work_.on);
        ShowEnabled();
    });
    for (int s = 0; s < CodeIdWork::kPresetCount; ++s)
        connect(button(kFirstSet + s), &QPushButton::clicked, this, [this, s] {
            // Presets are numbered from 1. ShowCodes refreshes the boxes, because a target shows
            // new codes only after its own grid closes.
            work_.ApplyPreset(s + 1);
            ShowCodes();
        });
    connect(button(kClear), &QPushButton::clicked, this, [this] {
        work_.Clear();
        ShowCodes();
    });
    // This sets the greyed state for the loaded enable value.
    ShowEnabled();
}

void CodeIdDialog::ShowCodes()
{
    for (int k = 0; k < kCodeIdCount; ++k)
        edit(kFirstBox + k)->setText(codec_.ToQt(work_.Text(k)));
}

void CodeIdDialog::ShowEnabled()
{
    // Without code IDs the symbologies' codes are greyed but kept.
    for (int k = 0; k < kCodeIdCount; ++k) {
        label(kFirstLabel + k)->setEnabled(work_.on);
        edit(kFirstBox + k)->setEnabled(work_.on);
    }
    for (int id = kFirstSet; id <= kClear; ++id)
        button(id)->setEnabled(work_.on);
}

void CodeIdDialog::accept()
{
    work_.Commit(state_.project.system);
    // The project is marked as changed once the codes have been written into it.
    state_.projectDirty = true;
    ControlDialog::accept();
}

}  // namespace kestrin
