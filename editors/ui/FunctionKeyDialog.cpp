/*
 * Shows one check that turns function-key mapping on or off, with seven lists that pick the system
 * function for FN+1 to FN+7. It reads from the Settings page's working block when it opens and
 * writes back to it only in accept. The lists are enabled only while the check is on.
 */
#include "editors/ui/FunctionKeyDialog.h"

#include "editors/SettingsRules.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "text/TextCatalogue.h"

#include <QCheckBox>
#include <QComboBox>

#include <array>

namespace kestrin {

namespace {

using K = ControlKind;

// List i (0..6) has id 401 + i and its label 901 + i.
constexpr int kEnable = 101;
constexpr int kFirstList = 401;
constexpr int kFirstLabel = 901;

// 15 entries: the check plus seven label-and-list pairs.
constexpr std::array<ControlSpec, 15> kControls = {{
    {kEnable, K::Check, "Enable Function Key Mappings", 0, 0, 1, 2},
    {901, K::Label, "Function 1 (FN+1)  :", 1, 0},
    {401, K::Combo, "", 1, 1},
    {902, K::Label, "Function 2 (FN+2)  :", 2, 0},
    {402, K::Combo, "", 2, 1},
    {903, K::Label, "Function 3 (FN+3)  :", 3, 0},
    {403, K::Combo, "", 3, 1},
    {904, K::Label, "Function 4 (FN+4)  :", 4, 0},
    {404, K::Combo, "", 4, 1},
    {905, K::Label, "Function 5 (FN+5)  :", 5, 0},
    {405, K::Combo, "", 5, 1},
    {906, K::Label, "Function 6 (FN+6)  :", 6, 0},
    {406, K::Combo, "", 6, 1},
    {907, K::Label, "Function 7 (FN+7)  :", 7, 0},
    {407, K::Combo, "", 7, 1},
}};

}  // namespace

std::span<const ControlSpec> FunctionKeyDialog::Controls()
{
    return kControls;
}

FunctionKeyDialog::FunctionKeyDialog(SystemSettings& settingsWork, TextCatalogue& catalogue, const TextCodec& codec,
                                     QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("Function Key Mapping"), parent), settingsWork_(settingsWork)
{
    // Only with a language active are the texts of the check and the seven labels replaced;
    // otherwise the English of kControls stays.
    if (catalogue.LanguageActive()) {
        constexpr int kLabels[] = {kEnable, 901, 902, 903, 904, 905, 906, 907};
        Relabel(catalogue, codec, 681, kLabels, 682);
    }
    check(kEnable)->setChecked(settingsWork_.fnKeysOn != 0);
    for (int i = 0; i < kKeys; ++i) {
        // The stored code is used as the list position; a code past the list's end leaves the list
        // with no selection.
        FillList(combo(kFirstList + i), FunctionKeyItems(), settingsWork_.fnKeyMap[i], catalogue, codec);
        NameControl(combo(kFirstList + i), NameFromLabel(panel()->LabelText(kFirstLabel + i)), label(kFirstLabel + i));
    }
    connect(check(kEnable), &QCheckBox::toggled, this, &FunctionKeyDialog::ApplyEnabling);
    // Called once here so the starting state matches the check before the first toggle.
    ApplyEnabling();
}

void FunctionKeyDialog::ApplyEnabling()
{
    for (int i = 0; i < kKeys; ++i)
        combo(kFirstList + i)->setEnabled(check(kEnable)->isChecked());
}

void FunctionKeyDialog::accept()
{
    settingsWork_.fnKeysOn = check(kEnable)->isChecked() ? 1 : 0;
    for (int i = 0; i < kKeys; ++i) {
        const int position = combo(kFirstList + i)->currentIndex();
        // currentIndex is -1 when there is no selection.
        if (position >= 0)  // a code the list does not offer stays as it was
            settingsWork_.fnKeyMap[i] = static_cast<Byte>(position);
    }
    ControlDialog::accept();
}

}  // namespace kestrin
