/*
 * Shows one list of branch targets for each of FN+1..FN+4 and writes each choice straight into
 * form_.branchTarget. backup_ is taken from the form at construction, so reject can put every
 * target back as it was when the dialog opened.
 */
#include "editors/ui/BranchDialog.h"

#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "text/TextCatalogue.h"

#include <QComboBox>

#include <array>

namespace kestrin {

namespace {

using K = ControlKind;

constexpr std::array<ControlSpec, 10> kControls = {{
    {905, K::Label, "Key", 0, 0},
    {906, K::Label, "Go to", 0, 1},
    {901, K::Label, "FN + 1", 1, 0},
    {401, K::Combo, "", 1, 1},
    {902, K::Label, "FN + 2", 2, 0},
    {402, K::Combo, "", 2, 1},
    {903, K::Label, "FN + 3", 3, 0},
    {403, K::Combo, "", 3, 1},
    {904, K::Label, "FN + 4", 4, 0},
    {404, K::Combo, "", 4, 1},
}};

}  // namespace

std::span<const ControlSpec> BranchDialog::Controls()
{
    return kControls;
}

BranchDialog::BranchDialog(FormRecord& form, TextCatalogue& catalogue, const TextCodec& codec, QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("Branch"), parent), form_(form), backup_(form)
{
    constexpr int kLabels[] = {901, 902, 903, 904, 905, 906};
    Relabel(catalogue, codec, 171, kLabels, 172);

    // The targets are cleared of invalid entries before the lists are filled from them.
    ClearInvalidBranchTargets(form_);
    for (int k = 0; k < 4; ++k)
        NameControl(combo(401 + k), NameFromLabel(panel()->LabelText(901 + k)), label(901 + k));
    for (int k = 0; k < 4; ++k) {
        FillList(combo(401 + k), BranchTargetItems(), form_.branchTarget[k], catalogue, codec);
        connect(combo(401 + k), &QComboBox::currentIndexChanged, this, [this, k](int p) {
            // The list position is the stored target. The value -1 is skipped because Qt sends it
            // when a list loses its selection.
            if (p >= 0)
                form_.branchTarget[k] = static_cast<Byte>(p);
        });
    }
}

void BranchDialog::reject()
{
    // The form is restored before the dialog closes, which undoes every list change made while it
    // was open.
    backup_.Restore();
    ControlDialog::reject();
}

}  // namespace kestrin
