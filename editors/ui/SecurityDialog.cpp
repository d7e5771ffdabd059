/*
 * Edits the terminal password and security flags on a copy of the settings block, which accept
 * hands back. The constructor relabels from the catalogue, hides the password behind a
 * show-password box added to the panel, ties each security box to its flag and runs the
 * typed-password rule once on the stored password. Each box click flips its flag and refreshes the
 * enabling of all boxes; each password change stores the corrected text and may raise a warning.
 */
#include "editors/ui/SecurityDialog.h"

#include "controls/ui/QtPrompter.h"
#include "editors/FormDialogRules.h"
#include "editors/SettingsRules.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QCheckBox>
#include <QLineEdit>

#include <array>

namespace kestrin {

namespace {

using K = ControlKind;

constexpr int kPassword = 301;
constexpr int kGroup = 902;
constexpr int kShowPassword = 116;
constexpr int kShowPasswordText = 1136;

// Eighteen specs: the password label and edit, the group, and boxes 101 to 115 in two columns
// inside it.
constexpr std::array<ControlSpec, 18> kControls = {{
    {901, K::Label, "Password (10 digits) :", 0, 0},
    {kPassword, K::Edit, "", 0, 1},
    {kGroup, K::Group, "Security Checking", 1, 0, 1, 2},
    {101, K::Check, "Settings", 0, 0, 1, 1, kGroup},
    {102, K::Check, "Edit Data", 1, 0, 1, 1, kGroup},
    {103, K::Check, "Delete Data", 2, 0, 1, 1, kGroup},
    {104, K::Check, "Set Date/Time", 3, 0, 1, 1, kGroup},
    {105, K::Check, "Load Application", 4, 0, 1, 1, kGroup},
    {106, K::Check, "Load Lookup File", 5, 0, 1, 1, kGroup},
    {107, K::Check, "Upload Port", 0, 1, 1, 1, kGroup},
    {108, K::Check, "Download Port", 1, 1, 1, 1, kGroup},
    {109, K::Check, "Baud Rate", 2, 1, 1, 1, kGroup},
    {110, K::Check, "Backlight", 3, 1, 1, 1, kGroup},
    {111, K::Check, "Data Deletion", 4, 1, 1, 1, kGroup},
    {112, K::Check, "Entry Options", 5, 1, 1, 1, kGroup},
    {113, K::Check, "Key Click", 6, 1, 1, 1, kGroup},
    {114, K::Check, "Barcode Good Read", 7, 1, 1, 1, kGroup},
    {115, K::Check, "Warning Beep", 8, 1, 1, 1, kGroup},
}};

}  // namespace

std::span<const ControlSpec> SecurityDialog::Controls()
{
    return kControls;
}

SecurityDialog::SecurityDialog(SystemSettings& settingsWork, TextCatalogue& catalogue, const TextCodec& codec,
                               Prompter* prompter, QWidget* parent)
    : ControlDialog(Controls(), QStringLiteral("Security Settings"), parent), settingsWork_(settingsWork),
      work_(settingsWork), catalogue_(catalogue), codec_(codec), prompter_(prompter)
{
    if (catalogue.LanguageActive()) {
        constexpr int kLabels[] = {901, kGroup};
        constexpr int kBoxes[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112};
        Relabel(catalogue, codec, 636, kLabels, 615);
        Relabel(catalogue, codec, 636, kBoxes, 617);
        // Boxes 113 to 115 take their texts one by one from catalogue slots 638 to 640.
        for (int k = 0; k < 3; ++k)
            panel()->SetText(113 + k, codec.ToQt(catalogue.LoadText(638 + k, TextKind::Terminal)));
    }
    NameControl(edit(kPassword), NameFromLabel(panel()->LabelText(901)), label(901));
    // A password is not shown to whoever looks over the user's shoulder,
    // unless the user asks: a mistyped hidden password locks the terminal's
    // settings.
    edit(kPassword)->setEchoMode(QLineEdit::Password);
    // The box's text comes from the catalogue even with no language active; its accessible name
    // drops every '&'.
    auto* show = new QCheckBox(codec.ToQt(catalogue.LoadText(kShowPasswordText, TextKind::Terminal)));
    show->setAccessibleName(NameFromLabel(show->text().remove(QLatin1Char('&'))));
    panel()->AddControl(kShowPassword, show, 0, 2);
    connect(show, &QCheckBox::toggled, this,
            [this](bool shown) { edit(kPassword)->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });

    for (int box = kFirstSecurityBox; box <= kLastSecurityBox; ++box) {
        QCheckBox* b = check(box);
        b->setChecked(SecurityFlag(work_, box) != 0);
        // The value ToggleFlag returns replaces the state the click gave the box, and the enabling
        // of all boxes is refreshed after each flag change.
        connect(b, &QCheckBox::clicked, this, [this, b, box] {
            b->setChecked(ToggleFlag(SecurityFlag(work_, box)));
            ApplyEnabling();
        });
    }
    ApplyEnabling();

    // The stored password passes the rule of a typed one.
    edit(kPassword)->setText(codec.ToQt(TextOf(work_.password)));
    // Run once by hand and connected only afterwards, so setting the stored text does not run it
    // twice.
    OnPasswordChanged();
    connect(edit(kPassword), &QLineEdit::textChanged, this, &SecurityDialog::OnPasswordChanged);
}

void SecurityDialog::ApplyEnabling()
{
    for (int box = kFirstSecurityBox; box <= kLastSecurityBox; ++box)
        check(box)->setEnabled(SecurityBoxEnabled(work_, box));
}

void SecurityDialog::OnPasswordChanged()
{
    QLineEdit* e = edit(kPassword);
    const PasswordEntry entry = ReadPassword(codec_.FromQt(e->text()));
    // The corrected text goes into the copy even when a warning follows.
    SetText(work_.password, entry.text);
    // The corrected text is in place before the warning, so the warning's
    // own events find nothing left to correct.
    ShowCorrected(e, codec_.ToQt(entry.text));
    // Message number 0 means the text needed no warning.
    if (entry.messageId == 0)
        return;
    QtPrompter own(codec_, this);
    // Without a given prompter, a QtPrompter on this dialog shows the warning.
    Prompter& prompter = prompter_ ? *prompter_ : own;
    prompter.Message(catalogue_.Caption(1122), catalogue_.Message(entry.messageId), Prompter::Icon::Warning);
}

void SecurityDialog::accept()
{
    // Only accept copies the work back into the settings block.
    settingsWork_ = work_;
    ControlDialog::accept();
}

}  // namespace kestrin
