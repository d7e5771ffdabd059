/*
 * Builds the terminal's start-up settings page from a fixed control table and moves values between
 * its widgets and a SettingsWorkTable, which makes every decision. The constructor lays out the
 * panel, relabels and names the controls, and loads the work table from the project. It then fills
 * and wires the lists, edits, radios and buttons, and finally calls Display. Each change handler
 * passes the typed or chosen value to the work table, shows back any corrected text, and reruns
 * ApplyEnabling so dependent controls follow. Display pushes the stored values into the widgets
 * with their change signals blocked, so it is run after Load and after Reset.
 */
#include "editors/ui/SettingsPage.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/FunctionKeyDialog.h"
#include "editors/ui/ListFill.h"
#include "editors/ui/PageEdits.h"
#include "editors/ui/SecurityDialog.h"
#include "editors/ui/WedgeDialog.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <string>
#include <vector>

namespace kestrin {

namespace {

using K = ControlKind;

// Control ids shared by the layout table, the list table and the handlers: the 400s are lists, the
// 300s edits, 151 and 152 radios, the 200s buttons, and the 900s and 501 labels.
constexpr int kUploadPort = 401;
constexpr int kDownloadPort = 402;
constexpr int kModemSpeed = 403;
constexpr int kBaudRate = 404;
constexpr int kEntryOption = 407;
constexpr int kUploadPhone = 301;
constexpr int kDownloadPhone = 302;
constexpr int kBacklightIdle = 303;
constexpr int kPromptStay = 304;
constexpr int kUploadPhoneIcon = 903;
constexpr int kDownloadPhoneIcon = 905;
constexpr int kStayOnLcd = 151;
constexpr int kPressAnyKey = 152;
constexpr int kStayZeroHint = 501;
constexpr int kReset = 201;
constexpr int kSecurity = 202;
constexpr int kWedge = 203;
constexpr int kFunctionKeys = 204;

// Each entry gives id, kind, text, grid row and column, with an optional span after them. The id-0
// label in row 15 gives the grid a last row to stretch, so the controls stay packed at the top.
constexpr std::array<ControlSpec, 38> kControls = {{
    {901, K::Label, "1.  Upload Port", 0, 0},
    {kUploadPort, K::Combo, "", 0, 1},
    {kUploadPhoneIcon, K::Label, "", 0, 2},
    {kUploadPhone, K::Edit, "", 0, 3},
    {902, K::Label, "2.  Download Port", 1, 0},
    {kDownloadPort, K::Combo, "", 1, 1},
    {kDownloadPhoneIcon, K::Label, "", 1, 2},
    {kDownloadPhone, K::Edit, "", 1, 3},
    {906, K::Label, "3.  Modem Speed", 2, 0},
    {kModemSpeed, K::Combo, "", 2, 1},
    {904, K::Label, "4.  Baud Rate", 3, 0},
    {kBaudRate, K::Combo, "", 3, 1},
    {907, K::Label, "5.  Backlight", 4, 0},
    {405, K::Combo, "", 4, 1},
    {908, K::Label, "Turn backlight off if idle for", 5, 0},
    {kBacklightIdle, K::Edit, "", 5, 1},
    {909, K::Label, "(1 ~ 9) x 10 seconds", 5, 2, 1, 2},
    {910, K::Label, "6.  Data Deletion", 6, 0},
    {406, K::Combo, "", 6, 1},
    {911, K::Label, "7.  Entry Options", 7, 0},
    {kEntryOption, K::Combo, "", 7, 1},
    {912, K::Label, "Prompt :", 8, 0},
    {kStayOnLcd, K::Radio, "Stay on the LCD", 8, 1},
    {kPromptStay, K::Edit, "", 8, 2},
    {913, K::Label, "(1 ~ 99) x 100 ms", 8, 3},
    {kPressAnyKey, K::Radio, "Press any key to continue", 9, 1},
    {kStayZeroHint, K::Label, "", 9, 2, 1, 2},
    {914, K::Label, "8.  Key Click", 10, 0},
    {408, K::Combo, "", 10, 1},
    {915, K::Label, "9.  Barcode Good Read", 11, 0},
    {409, K::Combo, "", 11, 1},
    {916, K::Label, "10. Warning Beep", 12, 0},
    {410, K::Combo, "", 12, 1},
    {kSecurity, K::Button, "Security ...", 13, 0},
    {kWedge, K::Button, "Wedge Settings ...", 13, 1},
    {kFunctionKeys, K::Button, "Function Key ...", 14, 0},
    {kReset, K::Button, "Reset", 14, 1},
    {0, K::Label, "", 15, 0},
}};

// The lists, what they offer, what they name and where they store.
struct ListSpec {
    // Id of a combo in kControls.
    int id;
    // Supplies the entries FillList puts in the combo; the combo position is the value stored in
    // the settings.
    std::vector<ListItem> (*items)();
    // Label whose text names the combo in NameControls.
    int labelId;
    // Work-table setter that OnListChanged calls with the new combo position.
    void (SettingsWorkTable::*store)(int);
    // SystemSettings byte that Display reads to pick the combo position.
    Byte SystemSettings::*field;
};

// Ties each of the ten combos to its items, label and storage, and the constructor, NameControls,
// Display and OnListChanged all walk it. Modem speed and baud rate share SpeedItems, and the two
// beep lists share BeepItems.
const std::array<ListSpec, 10> kLists = {{
    {kUploadPort, &UploadPortItems, 901, &SettingsWorkTable::SetUploadPort, &SystemSettings::uploadPort},
    {kDownloadPort, &DownloadPortItems, 902, &SettingsWorkTable::SetDownloadPort, &SystemSettings::downloadPort},
    {kModemSpeed, &SpeedItems, 906, &SettingsWorkTable::SetModemSpeed, &SystemSettings::modemSpeed},
    {kBaudRate, &SpeedItems, 904, &SettingsWorkTable::SetBaudRate, &SystemSettings::baudRate},
    {405, &BacklightItems, 907, &SettingsWorkTable::SetBacklight, &SystemSettings::backlight},
    {406, &DataDeletionItems, 910, &SettingsWorkTable::SetDataDeletion, &SystemSettings::dataDeletion},
    {kEntryOption, &EntryOptionItems, 911, &SettingsWorkTable::SetEntryOption, &SystemSettings::entryOption},
    {408, &KeyClickItems, 914, &SettingsWorkTable::SetKeyClick, &SystemSettings::keyClick},
    {409, &BeepItems, 915, &SettingsWorkTable::SetGoodReadBeep, &SystemSettings::goodReadBeep},
    {410, &BeepItems, 916, &SettingsWorkTable::SetWarningBeep, &SystemSettings::warningBeep},
}};

}  // namespace

std::span<const ControlSpec> SettingsPage::Controls()
{
    return kControls;
}

SettingsPage::SettingsPage(EditSheetContext& context, QWidget* parent) : EditSheetPage(parent), context_(context)
{
    auto* box = new QGroupBox(QStringLiteral("System initial settings"), this);
    // The panel sits inside the group box, so the box frames every control.
    panel_ = new ControlPanel(Controls(), box);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(panel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    // Row 15 holds the empty spacer label and column 3 is the last column used, so stretching both
    // keeps the controls in the top-left corner.
    panel_->grid()->setRowStretch(15, 1);
    panel_->grid()->setColumnStretch(3, 1);

    // The phone icons stand beside the phone numbers they belong to.
    for (int id : {kUploadPhoneIcon, kDownloadPhoneIcon})
        panel_->label(id)->setText(QString(QChar(0x260E)));
    // Plain text, because the hint carries the Press-any-key radio text and must not be read as
    // rich-text markup.
    panel_->label(kStayZeroHint)->setTextFormat(Qt::PlainText);

    // Relabel comes before NameControls because the accessible names are built from the label
    // texts that Relabel may replace.
    Relabel();
    NameControls();
    // Loaded before the lists are filled; FillList gets -1 as the selection, so the stored
    // positions are picked later by Display.
    work_.Load(context_.state.project);

    TextCatalogue& catalogue = context_.state.catalogue;
    for (const ListSpec& list : kLists) {
        FillList(combo(list.id), list.items(), -1, catalogue, context_.codec);
        // Connected after filling, and each lambda carries its own list id into OnListChanged.
        connect(combo(list.id), &QComboBox::currentIndexChanged, this,
                [this, id = list.id](int p) { OnListChanged(id, p); });
    }

    // One filter object, owned by the page, serves both numeric edits.
    auto* digits = new DigitKeysOnly(this);
    // Three digits plus 16 for frame and padding; for example, if a digit is 7 pixels wide, the
    // edit is capped at 37.
    const int digitWidth = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16;
    for (int id : {kBacklightIdle, kPromptStay}) {
        edit(id)->installEventFilter(digits);
        edit(id)->setMaximumWidth(digitWidth);
    }
    // The phone edits get room for at least kPhoneLength digits, so a full number shows without
    // scrolling.
    const int phoneWidth = fontMetrics().horizontalAdvance(QString(kPhoneLength, QLatin1Char('0'))) + 16;
    for (int id : {kUploadPhone, kDownloadPhone}) {
        edit(id)->setMinimumWidth(phoneWidth);
        connect(edit(id), &QLineEdit::textChanged, this, [this, id] { OnPhoneChanged(id); });
    }
    connect(edit(kBacklightIdle), &QLineEdit::textChanged, this, &SettingsPage::OnBacklightIdleChanged);
    connect(edit(kPromptStay), &QLineEdit::textChanged, this, &SettingsPage::OnPromptStayChanged);
    // Arrow keys move the choice as a click does.
    connect(radio(kStayOnLcd), &QRadioButton::toggled, this, [this](bool on) {
        // Only the button that turns on reports, so one change of choice calls OnStayChosen once,
        // not twice.
        if (on)
            OnStayChosen(true);
    });
    connect(radio(kPressAnyKey), &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OnStayChosen(false);
    });
    connect(button(kReset), &QPushButton::clicked, this, &SettingsPage::OnReset);
    connect(button(kSecurity), &QPushButton::clicked, this, &SettingsPage::OpenSecurity);
    connect(button(kWedge), &QPushButton::clicked, this, &SettingsPage::OpenWedge);
    connect(button(kFunctionKeys), &QPushButton::clicked, this, &SettingsPage::OpenFunctionKeys);

    // Runs once every connection exists; the blocking inside Display keeps this first showing from
    // re-entering the handlers.
    Display();
}

QLineEdit* SettingsPage::edit(int id) const
{
    return panel_->edit(id);
}
QComboBox* SettingsPage::combo(int id) const
{
    return panel_->combo(id);
}
QPushButton* SettingsPage::button(int id) const
{
    return panel_->button(id);
}
QRadioButton* SettingsPage::radio(int id) const
{
    return panel_->radio(id);
}

void SettingsPage::Relabel()
{
    TextCatalogue& catalogue = context_.state.catalogue;
    // Without an active catalogue language, the built-in English texts stay; otherwise each pair
    // maps a control id to a catalogue slot.
    if (!catalogue.LanguageActive())
        return;
    const TextCodec& codec = context_.codec;
    const std::pair<int, int> relabels[] = {
        {901, 602},          {902, 603}, {904, 605},    {907, 606},    {908, 607},
        {909, 608},          {910, 609}, {911, 610},    {912, 611},    {kStayOnLcd, 612},
        {kPressAnyKey, 613}, {913, 614}, {kWedge, 629}, {kReset, 630}, {kFunctionKeys, 631},
    };
    for (auto [id, slot] : relabels)
        LabelFromSlot(*panel_, id, slot, catalogue, codec);
    // These have built-in texts to fall back on.
    const std::pair<int, int> loaded[] = {{906, 632}, {914, 633}, {915, 634}, {916, 635}, {kSecurity, 636}};
    // Each text is loaded as terminal text and converted by the codec before it replaces the
    // built-in one.
    for (auto [id, text] : loaded)
        panel_->SetText(id, codec.ToQt(catalogue.LoadText(text, TextKind::Terminal)));
}

void SettingsPage::NameControls()
{
    // Gives each control an accessible name from a label's text and, where one is passed, that
    // label as its buddy.
    const auto name = [this](int labelId) { return NameFromLabel(panel_->LabelText(labelId)); };
    for (const ListSpec& list : kLists)
        NameControl(combo(list.id), name(list.labelId), panel_->label(list.labelId));
    // The phone edit's buddy is the icon beside it, while its name borrows the port label so that
    // it says which port the number is for.
    NameControl(edit(kUploadPhone), name(901) + QStringLiteral(" phone number"), panel_->label(kUploadPhoneIcon));
    NameControl(edit(kDownloadPhone), name(902) + QStringLiteral(" phone number"), panel_->label(kDownloadPhoneIcon));
    // trimmed drops the stray space left when one of the two label texts is empty.
    const auto both = [&name](int first, int second) {
        return (name(first) + QLatin1Char(' ') + name(second)).trimmed();
    };
    NameControl(edit(kBacklightIdle), both(908, 909), panel_->label(908));
    // The stay-time edit gets no buddy; its name joins the Stay on the LCD radio text with the
    // unit label.
    NameControl(edit(kPromptStay), both(kStayOnLcd, 913));
}

void SettingsPage::Display()
{
    const SystemSettings& s = work_.settings;
    // Each combo is set to the position equal to the stored byte, the same value OnListChanged
    // stores.
    for (const ListSpec& list : kLists)
        SelectQuietly(combo(list.id), s.*list.field);
    // Blocked so that setting the texts does not run the change handlers, which would feed the
    // texts back into the work table. The stay edit is blocked separately in ShowStayTime.
    const QSignalBlocker quietUpload(edit(kUploadPhone));
    const QSignalBlocker quietDownload(edit(kDownloadPhone));
    const QSignalBlocker quietIdle(edit(kBacklightIdle));
    const TextCodec& codec = context_.codec;
    // Stored values pass the rules of typed ones.
    edit(kUploadPhone)->setText(codec.ToQt(work_.TypeUploadPhone(TextOf(s.uploadPhone))));
    edit(kDownloadPhone)->setText(codec.ToQt(work_.TypeDownloadPhone(TextOf(s.downloadPhone))));
    // The idle and stay numbers go through the typing rules only for their effect on the work
    // table. s refers to work_.settings, so the idle edit shows the value as the rules left it.
    work_.TypeBacklightIdle(std::to_string(s.backlightIdle));
    edit(kBacklightIdle)->setText(QString::number(s.backlightIdle));
    work_.TypePromptStay(std::to_string(s.promptStay));
    ShowStayTime();
    {
        // Both radios are blocked so that checking one does not call OnStayChosen and change the
        // work table's stay choice.
        const QSignalBlocker quietStay(radio(kStayOnLcd));
        const QSignalBlocker quietKey(radio(kPressAnyKey));
        radio(work_.stayOnLcd ? kStayOnLcd : kPressAnyKey)->setChecked(true);
    }
    ApplyEnabling();
}

void SettingsPage::ShowStayTime()
{
    const QSignalBlocker quiet(edit(kPromptStay));
    edit(kPromptStay)->setText(QString::number(work_.settings.promptStay));
}

void SettingsPage::ApplyEnabling()
{
    // One SettingsEnabling snapshot from the work table sets every dependent control, and each
    // phone icon greys with its edit.
    const SettingsEnabling e = work_.Enabling();
    edit(kUploadPhone)->setEnabled(e.uploadPhone);
    panel_->label(kUploadPhoneIcon)->setEnabled(e.uploadPhone);
    edit(kDownloadPhone)->setEnabled(e.downloadPhone);
    panel_->label(kDownloadPhoneIcon)->setEnabled(e.downloadPhone);
    combo(kModemSpeed)->setEnabled(e.modemSpeed);
    combo(kBaudRate)->setEnabled(e.baudRate);
    radio(kStayOnLcd)->setEnabled(e.stayRadios);
    radio(kPressAnyKey)->setEnabled(e.stayRadios);
    edit(kPromptStay)->setEnabled(e.stayTime);
    // A stay time of 0 makes the terminal wait for a key: say so at once.
    QLabel* hint = panel_->label(kStayZeroHint);
    // The hint reuses the Press-any-key radio's current text, so it follows Relabel; with the
    // built-in texts it reads "0 = Press any key to continue".
    hint->setText(e.stayZeroHint ? QStringLiteral("0 = ") + panel_->Text(kPressAnyKey) : QString());
    hint->setVisible(e.stayZeroHint);
}

void SettingsPage::OnListChanged(int id, int position)
{
    // A cleared combo reports -1, which is ignored so that no setter receives it.
    if (position < 0)
        return;
    // Finds the row for this combo and calls its setter through the member pointer on work_.
    for (const ListSpec& list : kLists)
        if (list.id == id)
            (work_.*list.store)(position);
    // A stored list value can change what SettingsEnabling allows, so enabling is recomputed after
    // every store.
    ApplyEnabling();
}

void SettingsPage::OnPhoneChanged(int id)
{
    QLineEdit* e = edit(id);
    const std::string typed = context_.codec.FromQt(e->text());
    // The work table applies its phone rules to the typed bytes and returns the text to show,
    // which ShowCorrected puts in the edit.
    const std::string phone = id == kUploadPhone ? work_.TypeUploadPhone(typed) : work_.TypeDownloadPhone(typed);
    ShowCorrected(e, context_.codec.ToQt(phone));
}

void SettingsPage::OnBacklightIdleChanged()
{
    QLineEdit* e = edit(kBacklightIdle);
    const NumberEntry entry = work_.TypeBacklightIdle(context_.codec.FromQt(e->text()));
    // shown is set only when the work table wants the edit's text replaced; otherwise the typed
    // text stays.
    if (entry.shown)
        ShowCorrected(e, QString::fromLatin1(entry.shown->c_str()));
}

void SettingsPage::OnPromptStayChanged()
{
    QLineEdit* e = edit(kPromptStay);
    const NumberEntry entry = work_.TypePromptStay(context_.codec.FromQt(e->text()));
    if (entry.shown)
        ShowCorrected(e, QString::fromLatin1(entry.shown->c_str()));
    // The stay time can change enabling, such as the zero hint, so ApplyEnabling runs after each
    // keystroke.
    ApplyEnabling();
}

void SettingsPage::OnStayChosen(bool stayOnLcd)
{
    if (stayOnLcd)
        work_.ChooseStayOnLcd();
    else
        work_.ChoosePressAnyKey();
    // The choice may change the stay value held by the work table, so the edit is redrawn before
    // enabling is applied.
    ShowStayTime();
    ApplyEnabling();
}

void SettingsPage::OnReset()
{
    // Reset changes the work table, and Display then redraws every control from it.
    work_.Reset();
    Display();
}

void SettingsPage::OpenSecurity()
{
    // The dialog is given work_.settings itself, and its result is not used here.
    SecurityDialog dialog(work_.settings, context_.state.catalogue, context_.codec, context_.prompter, this);
    dialog.exec();
}

void SettingsPage::OpenWedge()
{
    WedgeDialog dialog(work_.wedge, context_.state.catalogue, context_.codec, this);
    // Only an accepted wedge result is passed on, with the project and its dirty flag, through
    // AcceptWedge.
    if (dialog.exec() == QDialog::Accepted)
        work_.AcceptWedge(dialog.Result(), context_.state.project, context_.state.projectDirty);
}

void SettingsPage::OpenFunctionKeys()
{
    // Like the security dialog, this one works on work_.settings and its result is not used.
    FunctionKeyDialog dialog(work_.settings, context_.state.catalogue, context_.codec, this);
    dialog.exec();
}

void SettingsPage::Commit()
{
    // Writes the work table into the live project; WriteDraft writes the same values into a
    // caller's draft instead.
    work_.Commit(context_.state.project);
}

void SettingsPage::WriteDraft(Project& draft) const
{
    work_.Commit(draft);
}

}  // namespace kestrin
