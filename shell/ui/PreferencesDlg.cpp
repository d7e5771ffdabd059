/*
 * Builds its controls from the kControls table, relabels some from the active language, then fills
 * each one from a PreferencesForm copy made after the settings file is read again. From then on
 * every control writes straight into form_ through its connected handler, and the caller takes
 * Form() after OK. Enabling the receive controls, the text under Test connection, the test itself
 * and the refusal in accept() all read that same form_. The COM port edit is corrected as it is
 * typed, and the label beside it is rebuilt from the port mapping file and the devices found.
 */
#include "shell/ui/PreferencesDlg.h"

#include "base/FileIo.h"
#include "controls/ui/UpDownControl.h"
#include "editors/ui/PageEdits.h"
#include "link/ComPortMap.h"
#include "link/ui/PortChooserDlg.h"
#include "session/AppState.h"

#include "text/TextCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <tuple>

namespace kestrin {

namespace {

constexpr int kDetectedPorts = 201;
constexpr int kPortDevice = 501;  // the device COM n means now
constexpr int kTestConnection = 202;
constexpr int kTestResult = 502;  // what Test connection found, or why the choice cannot be kept
constexpr int kScanGap = 305;     // the longest gap between a USB scanner's characters

// Ids group by kind: 9xx labels, 4xx combos, 3xx edits, 2xx buttons, 1xx check boxes, and 5xx
// labels whose text is set at run time.
const ControlSpec kControls[] = {
    {901, ControlKind::Label, "&Download via :", 0, 0},
    {401, ControlKind::Combo, "", 0, 1, 1, 2},
    {902, ControlKind::Label, "&Receive data via :", 1, 0},
    {402, ControlKind::Combo, "", 1, 1, 1, 2},
    {903, ControlKind::Label, "&COM port (1 ~ 255) :", 2, 0},
    {301, ControlKind::Edit, "", 2, 1},
    {kDetectedPorts, ControlKind::Button, "De&tected ports...", 2, 3},
    {kPortDevice, ControlKind::Label, "", 3, 1, 1, 3},
    {904, ControlKind::Label, "&Baud rate :", 4, 0},
    {403, ControlKind::Combo, "", 4, 1, 1, 2},
    {101, ControlKind::Check, "&Auto-preload the last editing file.", 5, 0, 1, 3},
    {102, ControlKind::Check, "Always &on top.", 6, 0, 1, 3},
    {905, ControlKind::Label, "&Language :", 7, 0},
    {404, ControlKind::Combo, "", 7, 1, 1, 2},
    {906, ControlKind::Label, "Received data &goes to :", 8, 0},
    {405, ControlKind::Combo, "", 8, 1, 1, 2},
    {907, ControlKind::Label, "S&QLite file :", 9, 0},
    {302, ControlKind::Edit, "", 9, 1, 1, 3},
    {908, ControlKind::Label, "Postgre&SQL server :", 10, 0},
    {303, ControlKind::Edit, "", 10, 1, 1, 3},
    {909, ControlKind::Label, "Stat&ion name :", 11, 0},
    {304, ControlKind::Edit, "", 11, 1, 1, 2},
    {kTestConnection, ControlKind::Button, "Test co&nnection", 12, 1},
    {kTestResult, ControlKind::Label, "", 13, 0, 1, 4},
    {910, ControlKind::Label, "Scanner &key gap, ms :", 14, 0},
    {kScanGap, ControlKind::Edit, "", 14, 1},
};

// Relabelled from language slots 12..18, in this order.
constexpr std::array<int, 7> kRelabelled = {901, 902, 903, 904, 101, 102, 905};

constexpr int kCaptionSlot = 11;
constexpr int kFirstSlot = 12;
constexpr int kUpDownId = 850;

}  // namespace

// ports_ is a reference, so an enumerator passed in must outlive the dialog.
PreferencesDlg::PreferencesDlg(AppState& state, QWidget* parent, PortEnumerator* ports)
    : ControlDialog(kControls, QStringLiteral("Kestrin Preferences"), parent), programFolder_(state.programFolder),
      ports_(ports ? *ports : SystemPorts())
{
    setObjectName(QStringLiteral("PreferencesDlg"));
    Relabel(state.catalogue, state.codec, kCaptionSlot, kRelabelled, kFirstSlot);
    // Each pair joins a label to the control it describes, and that control is named after the
    // label.
    for (auto [labelId, buddyId] : {std::pair{901, 401},
                                    {902, 402},
                                    {903, 301},
                                    {904, 403},
                                    {905, 404},
                                    {906, 405},
                                    {907, 302},
                                    {908, 303},
                                    {909, 304},
                                    {910, kScanGap}}) {
        // Named by the label without its shortcut mark: "Baud rate".
        NameControl(panel()->control(buddyId), NameFromLabel(panel()->LabelText(labelId).remove(QLatin1Char('&'))),
                    label(labelId));
    }

    // The file is read into state.preferences before the copy is taken, so the dialog starts from
    // what is saved.
    ReadSettings(state.programFolder, state.preferences);
    const auto& languages = state.catalogue.Languages();
    form_ = PreferencesForm::From(state.preferences, languages);

    TextCatalogue& texts = state.catalogue;
    for (int id : {401, 402})
        for (int t = 1491; t <= 1493; ++t)
            combo(id)->addItem(state.codec.ToQt(texts.LoadText(t, TextKind::ListEntry)));
    // Only the three entries 1491..1493 exist, so a stored value of 3 or more shows no choice
    // (-1); for example, downloadVia 5 leaves the combo blank and form_ keeps 5 until the user
    // picks.
    combo(401)->setCurrentIndex(form_.downloadVia < 3 ? form_.downloadVia : -1);
    combo(402)->setCurrentIndex(form_.receiveVia < 3 ? form_.receiveVia : -1);

    upDown_ = new UpDownControl(edit(301), PreferencesForm::kMinPort, PreferencesForm::kMaxPort, panel());
    panel()->AddControl(kUpDownId, upDown_, 2, 2);
    edit(301)->setText(QString::number(form_.comPort));

    for (int t = 1501; t <= 1505; ++t)
        combo(403)->addItem(state.codec.ToQt(texts.LoadText(t, TextKind::ListEntry)));
    // Same rule for the five speeds 1501..1505: a baudIndex of 5 or more shows blank.
    combo(403)->setCurrentIndex(form_.baudIndex < 5 ? form_.baudIndex : -1);

    check(101)->setChecked(form_.autoPreload);
    check(102)->setChecked(form_.alwaysOnTop);

    // Entry 0 is the default, so language k of the catalogue sits at combo index k + 1, and
    // languageIndex stores the combo index as it is.
    combo(404)->addItem(QStringLiteral("Default <English>"));
    for (const auto& language : languages)
        combo(404)->addItem(state.codec.ToQt(language.name));
    combo(404)->setCurrentIndex(form_.languageIndex);
    const bool haveLanguages = texts.LanguageCount() > 0;
    combo(404)->setEnabled(haveLanguages);
    label(905)->setEnabled(haveLanguages);

    // A negative index (no selection) leaves form_ as it was, so a blank combo never overwrites
    // the stored value.
    auto onSelect = [this](int id, auto apply) {
        connect(combo(id), &QComboBox::currentIndexChanged, this, [apply](int i) {
            if (i >= 0)
                apply(i);
        });
    };
    onSelect(401, [this](int i) { form_.downloadVia = static_cast<Byte>(i); });
    onSelect(402, [this](int i) { form_.receiveVia = static_cast<Byte>(i); });
    onSelect(403, [this](int i) { form_.baudIndex = static_cast<Byte>(i); });
    onSelect(404, [this](int i) { form_.languageIndex = i; });
    // Plain check boxes: the click flips the copy, the box shows the copy.
    connect(check(101), &QCheckBox::clicked, this, [this] {
        form_.autoPreload = !form_.autoPreload;
        check(101)->setChecked(form_.autoPreload);
    });
    connect(check(102), &QCheckBox::clicked, this, [this] {
        form_.alwaysOnTop = !form_.alwaysOnTop;
        check(102)->setChecked(form_.alwaysOnTop);
    });
    // Connected only after the port text is set, so the first setText does not run PortEdited.
    connect(edit(301), &QLineEdit::textChanged, this, &PreferencesDlg::PortEdited);

    label(kPortDevice)->setAccessibleName(QStringLiteral("Device of the COM port"));
    label(kPortDevice)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The devices are listed once here and again only after a successful choice; ShowPortDevice
    // reads this snapshot.
    detected_ = ports_.Ports();
    ShowPortDevice();
    connect(button(kDetectedPorts), &QPushButton::clicked, this, &PreferencesDlg::ChooseDetected);

    for (const char* choice : {"a text file, named at each receive", "an SQLite database file", "a PostgreSQL server"})
        combo(405)->addItem(QString::fromLatin1(choice));
    // A receiveInto past IntoPostgreSql shows the text file entry, but form_ keeps the stored
    // value until the user chooses.
    combo(405)->setCurrentIndex(form_.receiveInto <= IntoPostgreSql ? form_.receiveInto : 0);
    edit(302)->setText(DecodeFileName(form_.sqliteFile));
    edit(302)->setPlaceholderText(QStringLiteral("/srv/kestrin/records.sqlite"));
    edit(303)->setText(QString::fromUtf8(form_.postgresUri));
    edit(303)->setPlaceholderText(QStringLiteral("postgresql://kestrin@db.example/records"));
    edit(304)->setText(state.codec.ToQt(form_.station));
    edit(304)->setPlaceholderText(QStringLiteral("the computer's host name"));
    label(kTestResult)->setAccessibleName(QStringLiteral("Connection test result"));
    label(kTestResult)->setWordWrap(true);
    label(kTestResult)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    onSelect(405, [this](int i) {
        form_.receiveInto = static_cast<Byte>(i);
        ShowReceiveInto();
    });
    const TextCodec& codec = state.codec;
    connect(edit(302), &QLineEdit::textChanged, this, [this](const QString& text) {
        form_.sqliteFile = EncodeFileName(text);
        ShowReceiveInto();
    });
    connect(edit(303), &QLineEdit::textChanged, this, [this](const QString& text) {
        // The server URI is trimmed before it is stored; the SQLite path is kept as typed.
        form_.postgresUri = text.trimmed().toStdString();
        ShowReceiveInto();
    });
    connect(edit(304), &QLineEdit::textChanged, this,
            [this, &codec](const QString& text) { form_.station = codec.FromQt(text); });
    connect(button(kTestConnection), &QPushButton::clicked, this, &PreferencesDlg::TestConnection);
    // Run once so the enabled controls and the problem text match the starting form before any
    // edit.
    ShowReceiveInto();

    // Characters typed on the picture closer together than this, ending in
    // Enter, are one scan; 0 takes every character as a key.
    edit(kScanGap)->setValidator(new QIntValidator(0, kMaxScanGapMs, edit(kScanGap)));
    // The validator allows only 0..kMaxScanGapMs; an empty edit is stored as 0, which the handler
    // below treats as off.
    edit(kScanGap)->setText(QString::number(form_.scanGapMs));
    edit(kScanGap)->setToolTip(QStringLiteral("A USB barcode scanner types faster than this per character; 0: off"));
    connect(edit(kScanGap), &QLineEdit::textChanged, this,
            [this](const QString& text) { form_.scanGapMs = text.isEmpty() ? 0 : text.toInt(); });
}

// Enables the SQLite, server and station edits and their labels as ReceiveIntoEnabled decides.
// Each call overwrites the line under Test connection with ReceiveIntoProblem's text, so an empty
// problem clears an earlier test result.
void PreferencesDlg::ShowReceiveInto()
{
    const ReceiveIntoControls enabled = ReceiveIntoEnabled(form_);
    for (auto [id, labelId, on] :
         {std::tuple{302, 907, enabled.sqliteFile}, {303, 908, enabled.postgresUri}, {304, 909, enabled.station}}) {
        edit(id)->setEnabled(on);
        label(labelId)->setEnabled(on);
    }
    button(kTestConnection)->setEnabled(enabled.test);
    // A result belongs to what was tested; a choice that cannot be kept says why.
    label(kTestResult)->setText(TextCodec().ToQt(ReceiveIntoProblem(form_)));
}

// Tests the unsaved form_, not the saved preferences. The wait cursor covers the call, which
// returns only when the test ends; the report follows "Success: " or "Failed: ".
void PreferencesDlg::TestConnection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string report;
    const bool ok = TestReceiveInto(form_, report);
    QApplication::restoreOverrideCursor();
    label(kTestResult)
        ->setText((ok ? QStringLiteral("Success: ") : QStringLiteral("Failed: ")) + TextCodec().ToQt(report));
}

// OK is ignored while ReceiveIntoProblem reports anything; the reason replaces the test result and
// the dialog stays open.
void PreferencesDlg::accept()
{
    const std::string problem = ReceiveIntoProblem(form_);
    if (!problem.empty()) {
        label(kTestResult)->setText(TextCodec().ToQt(problem));
        return;
    }
    ControlDialog::accept();
}

// The mapping file is read again on each call, so a mapping just written by Detected ports shows
// at once.
void PreferencesDlg::ShowPortDevice()
{
    const ComPortMeaning meaning = MeaningOfComPort(ReadComPortMapping(programFolder_), form_.comPort, detected_);
    label(kPortDevice)->setText(FileNameForDisplay(meaning.text));
}

// The device list is taken again only when a port was chosen; the label is refreshed either way.
void PreferencesDlg::ChooseDetected()
{
    if (ChooseDetectedPort(form_.comPort, programFolder_, ports_, this))
        detected_ = ports_.Ports();
    ShowPortDevice();
}

// CorrectPortText gives the port to keep and the text to show. Writing corrected text back emits
// textChanged, which runs this method once more with that text.
void PreferencesDlg::PortEdited(const QString& text)
{
    const PortEdit result = CorrectPortText(text.toStdString(), form_.comPort);
    form_.comPort = result.port;
    const QString shown = QString::fromStdString(result.shown);
    if (shown != text)
        edit(301)->setText(shown);
    ShowPortDevice();
}

}  // namespace kestrin
