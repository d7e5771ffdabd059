/*
 * Builds the keyboard wedge dialog from a fixed table of controls, shows a copy of the wedge
 * settings in them and reads them back on request. The constructor replaces texts when a language
 * is active, gives the boxes and the same-named radios accessible names from those texts, then
 * fills the list, checks and radios from the copy before wiring the two number boxes.
 * OnNumberChanged corrects a number box as it is typed. Result starts from the copy and overwrites
 * each field the controls show, so fields the dialog does not show pass through unchanged.
 */
#include "editors/ui/WedgeDialog.h"

#include "editors/SettingsRules.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <array>

namespace kestrin {

namespace {

using K = ControlKind;

constexpr int kKeyboardType = 401;
constexpr int kDelay = 301;
constexpr int kTimeout = 302;
constexpr int kNumericKeypad = 101;
constexpr int kAddCrLf = 102;
constexpr int kDigitsGroup = 906;
constexpr int kLockTypeGroup = 907;
constexpr int kCapsLockGroup = 908;
// The first radio of each group; the others follow.
constexpr int kDigits = 151;
// Each group's radios are three consecutive ids from its first one, which Checked, the naming loop
// and the constructor's radio setup all rely on: first + 0, 1 and 2 must be the one group.
constexpr int kLockType = 154;
constexpr int kCapsLock = 157;

// Each entry gives id, kind, text, row and column, then row and column spans and the group box
// where given; the three group boxes share row 5 in columns 0 to 2, and a radio's row counts
// inside its own group box.
constexpr std::array<ControlSpec, 23> kControls = {{
    {901, K::Label, "Keyboard / Terminal type :", 0, 0},
    {kKeyboardType, K::Combo, "", 0, 1, 1, 2},
    {902, K::Label, "Inter-character delay :", 1, 0},
    {kDelay, K::Edit, "", 1, 1},
    {903, K::Label, "(0 ~ 255) ms", 1, 2},
    {904, K::Label, "Transmission time-out :", 2, 0},
    {kTimeout, K::Edit, "", 2, 1},
    {905, K::Label, "(0 ~ 255) seconds", 2, 2},
    {kNumericKeypad, K::Check, "Use numeric keypad to transmit digits.", 3, 0, 1, 3},
    {kAddCrLf, K::Check, "Add Return / Line-Feed characters to each record.", 4, 0, 1, 3},
    {kDigitsGroup, K::Group, "Digits layout", 5, 0},
    {151, K::Radio, "Normal", 0, 0, 1, 1, kDigitsGroup},
    {152, K::Radio, "Lower position", 1, 0, 1, 1, kDigitsGroup},
    {153, K::Radio, "Upper position", 2, 0, 1, 1, kDigitsGroup},
    {kLockTypeGroup, K::Group, "Shift / Capital lock type", 5, 1},
    {154, K::Radio, "Normal", 0, 0, 1, 1, kLockTypeGroup},
    {155, K::Radio, "Capital-lock keyboard", 1, 0, 1, 1, kLockTypeGroup},
    {156, K::Radio, "Shift-lock keyboard", 2, 0, 1, 1, kLockTypeGroup},
    {kCapsLockGroup, K::Group, "Capital lock", 5, 2},
    {157, K::Radio, "Auto-detection", 0, 0, 1, 1, kCapsLockGroup},
    {158, K::Radio, "Always locked", 1, 0, 1, 1, kCapsLockGroup},
    {159, K::Radio, "Ignore case", 2, 0, 1, 1, kCapsLockGroup},
    {0, K::Label, "", 6, 0},
}};

// The offset of the checked radio of a group of three, or -1.
int Checked(const ControlDialog& dialog, int first)
{
    for (int k = 0; k < 3; ++k)
        if (dialog.radio(first + k)->isChecked())
            return k;
    // -1 is reached only when none of the three is checked, as when the constructor found no
    // choice for that group in the flags and the user picked none; it goes to PackWedgeFlags as it
    // is.
    return -1;
}

}  // namespace

std::span<const ControlSpec> WedgeDialog::Controls()
{
    // The span views the static array, so it stays valid for the whole run.
    return kControls;
}

WedgeDialog::WedgeDialog(const WedgeSettings& wedgeWork, TextCatalogue& catalogue, const TextCodec& codec,
                         QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("Keyboard Wedge Settings"), parent), wedge_(wedgeWork), codec_(codec)
{
    // The list, the two number boxes and the empty label are not in kLabels, so only texts that
    // exist are replaced.
    if (catalogue.LanguageActive()) {
        constexpr int kLabels[] = {901,      902,
                                   903,      904,
                                   905,      kNumericKeypad,
                                   kAddCrLf, kDigitsGroup,
                                   151,      152,
                                   153,      kLockTypeGroup,
                                   154,      155,
                                   156,      kCapsLockGroup,
                                   157,      158,
                                   159};
        Relabel(catalogue, codec, 1641, kLabels, 1642);
    }
    // Names come from the label texts after relabelling, so they follow the language; the delay
    // and time-out names join the label and its unit label, trimmed so an empty unit label leaves
    // no trailing blank.
    const auto name = [this](int labelId) { return NameFromLabel(panel()->LabelText(labelId)); };
    NameControl(combo(kKeyboardType), name(901), label(901));
    NameControl(edit(kDelay), (name(902) + QLatin1Char(' ') + name(903)).trimmed(), label(902));
    NameControl(edit(kTimeout), (name(904) + QLatin1Char(' ') + name(905)).trimmed(), label(904));
    // Radios named "Normal" twice say which group they belong to.
    for (int first : {kDigits, kLockType, kCapsLock}) {
        const QString group = panel()->LabelText(first == kDigits     ? kDigitsGroup
                                                 : first == kLockType ? kLockTypeGroup
                                                                      : kCapsLockGroup);
        for (int k = 0; k < 3; ++k)
            radio(first + k)->setAccessibleName(group + QStringLiteral(": ") + panel()->LabelText(first + k));
    }

    FillList(combo(kKeyboardType), KeyboardTypeItems(), wedge_.keyboardType, catalogue, codec);
    // Bit 0 of the flags is the numeric keypad check; the other choices are packed elsewhere in
    // the same byte by WedgeChoiceOf and PackWedgeFlags.
    check(kNumericKeypad)->setChecked(wedge_.wedgeFlags & 1);
    check(kAddCrLf)->setChecked(wedge_.addCrLf != 0);
    // A negative offset leaves that whole group unchecked rather than checking a default.
    const WedgeChoice choice = WedgeChoiceOf(wedge_.wedgeFlags);
    for (auto [first, offset] : {std::pair{kDigits, choice.digits}, std::pair{kLockType, choice.lockType},
                                 std::pair{kCapsLock, choice.capsLock}})
        if (offset >= 0)
            radio(first + offset)->setChecked(true);

    // One filter, owned by the dialog, serves both boxes and lives as long as they do.
    auto* digits = new DigitKeysOnly(this);
    // Room for four zeros plus 16 pixels, enough for the three digits of 0 to 255.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16;
    for (auto [id, value] : {std::pair{kDelay, wedge_.interCharDelay}, std::pair{kTimeout, wedge_.wedgeTimeout}}) {
        edit(id)->installEventFilter(digits);
        edit(id)->setMaximumWidth(width);
        // The text is set before the connect below, so filling the box does not run
        // OnNumberChanged.
        edit(id)->setText(QString::number(value));
        connect(edit(id), &QLineEdit::textChanged, this, [this, id] { OnNumberChanged(id); });
    }
}

void WedgeDialog::OnNumberChanged(int id)
{
    // The box keeps what was typed unless ReadWedgeNumber gives a shown text, which then replaces
    // it.
    const NumberEntry entry = ReadWedgeNumber(codec_.FromQt(edit(id)->text()));
    if (entry.shown)
        ShowCorrected(edit(id), QString::fromLatin1(entry.shown->c_str()));
}

WedgeSettings WedgeDialog::Result() const
{
    WedgeSettings result = wedge_;
    // -1 means no item is current; the copy's type is then kept.
    const int type = combo(kKeyboardType)->currentIndex();
    if (type >= 0)
        result.keyboardType = static_cast<Byte>(type);
    const WedgeChoice choice{Checked(*this, kDigits), Checked(*this, kLockType), Checked(*this, kCapsLock)};
    result.wedgeFlags = PackWedgeFlags(check(kNumericKeypad)->isChecked(), choice, wedge_.wedgeFlags);
    result.addCrLf = check(kAddCrLf)->isChecked() ? 1 : 0;
    // The numbers are read again from the boxes' text, so Result reflects whatever they hold when
    // it is called.
    result.interCharDelay = ReadWedgeNumber(codec_.FromQt(edit(kDelay)->text())).value;
    result.wedgeTimeout = ReadWedgeNumber(codec_.FromQt(edit(kTimeout)->text())).value;
    return result;
}

}  // namespace kestrin
