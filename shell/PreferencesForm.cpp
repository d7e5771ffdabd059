/*
 * Carries settings between the stored Preferences and the dialog's own PreferencesForm, and judges
 * the dialog's controls. Values are copied in when the dialog opens and checked edit by edit while
 * it is open. On OK they are committed, written to the settings file and the language is reloaded.
 * The database checks build their target through ChosenTarget, which reads the form alone.
 */
#include "shell/PreferencesForm.h"

#include "link/RecordDatabase.h"
#include "session/AppState.h"
#include "session/DatabaseTarget.h"

#include <cctype>

namespace kestrin {

PreferencesForm PreferencesForm::From(const Preferences& prefs,
                                      const std::vector<TextCatalogue::LanguageFile>& languages)
{
    PreferencesForm form;
    form.downloadVia = prefs.downloadVia;
    form.receiveVia = prefs.receiveVia;
    form.comPort = prefs.comPort;
    form.baudIndex = prefs.baudIndex;
    form.autoPreload = prefs.autoPreload != 0;
    form.alwaysOnTop = prefs.alwaysOnTop != 0;
    form.receiveInto = prefs.receiveInto;
    form.sqliteFile = prefs.sqliteFile;
    form.postgresUri = prefs.postgresUri;
    form.station = prefs.station;
    form.scanGapMs = prefs.scanGapMs;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].name == prefs.languageName) {
            // Index 0 is the built-in English, so language file i appears at i + 1. A name that
            // matches no file leaves the index at 0.
            form.languageIndex = static_cast<int>(i) + 1;
            break;
        }
    }
    return form;
}

void PreferencesForm::CommitTo(Preferences& prefs, const std::vector<TextCatalogue::LanguageFile>& languages) const
{
    prefs.downloadVia = downloadVia;
    prefs.receiveVia = receiveVia;
    prefs.comPort = comPort;
    prefs.baudIndex = baudIndex;
    prefs.autoPreload = autoPreload ? 1 : 0;
    prefs.alwaysOnTop = alwaysOnTop ? 1 : 0;
    prefs.receiveInto = receiveInto;
    prefs.sqliteFile = sqliteFile;
    prefs.postgresUri = WithoutPassword(postgresUri);
    prefs.station = station;
    // A gap outside 0..kMaxScanGapMs falls back to kDefaultScanGapMs rather than being clamped.
    prefs.scanGapMs = scanGapMs < 0 || scanGapMs > kMaxScanGapMs ? kDefaultScanGapMs : scanGapMs;
    const auto index = static_cast<std::size_t>(languageIndex);
    // languageIndex 2 with three files stores languages[1].name. An index of 0, a negative index
    // or one past the list stores kDefaultLanguage.
    if (languageIndex >= 1 && index <= languages.size())
        prefs.languageName = languages[index - 1].name;
    else
        prefs.languageName = std::string(kDefaultLanguage);
}

PortEdit CorrectPortText(std::string_view typed, int previousPort)
{
    std::string_view digits = typed;
    // Only spaces are trimmed; a tab or any other non-digit makes the text not a number.
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);

    bool number = !digits.empty();
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            number = false;
            break;
        }
        // Digits stop adding once the value passes kMaxPort, so a long run cannot overflow:
        // "99999" stops at 999 and still reads as over the limit.
        if (value <= PreferencesForm::kMaxPort)
            value = value * 10 + (c - '0');
    }

    int port;
    // Traced: "", "0" and "12a" all give 1; " 007 " gives 7, shown as "7"; "256" keeps
    // previousPort.
    if (!number || value == 0)
        port = PreferencesForm::kMinPort;
    else if (value > PreferencesForm::kMaxPort)
        port = previousPort;
    else
        port = static_cast<int>(value);
    return {port, std::to_string(port)};
}

namespace {

// The chosen database as Receive Data would use it.
bool ChosenTarget(const PreferencesForm& form, DatabaseTarget& target, std::string& problem)
{
    // A scratch Preferences carries only the form's three database fields, so ReceiveDatabase sees
    // the values being edited rather than the saved ones.
    Preferences prefs;
    prefs.receiveInto = form.receiveInto;
    prefs.sqliteFile = form.sqliteFile;
    prefs.postgresUri = form.postgresUri;
    if (form.receiveInto == IntoSqlite && form.sqliteFile.empty()) {
        problem = "Name the SQLite database file.";
        return false;
    }
    if (form.receiveInto == IntoPostgreSql && form.postgresUri.empty()) {
        problem = "Give the PostgreSQL server as postgresql://user@host/database.";
        return false;
    }
    if (!ParseDatabaseTarget(ReceiveDatabase(prefs), target, problem)) {
        // The parser's reason is turned into a sentence: its first letter is upper-cased and a
        // full stop is added.
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        problem += ".";
        return false;
    }
    return true;
}

}  // namespace

ReceiveIntoControls ReceiveIntoEnabled(const PreferencesForm& form)
{
    ReceiveIntoControls controls;
    controls.sqliteFile = form.receiveInto == IntoSqlite;
    controls.postgresUri = form.receiveInto == IntoPostgreSql;
    // The station edit and the test button go with either database and are off for a text file.
    controls.station = controls.test = controls.sqliteFile || controls.postgresUri;
    return controls;
}

std::string ReceiveIntoProblem(const PreferencesForm& form)
{
    if (form.receiveInto == IntoTextFile)
        return {};
    DatabaseTarget target;
    std::string problem;
    ChosenTarget(form, target, problem);
    return problem;
}

bool TestReceiveInto(const PreferencesForm& form, std::string& report)
{
    DatabaseTarget target;
    if (form.receiveInto == IntoTextFile) {
        report = "The records go to a text file, named at each receive.";
        return true;
    }
    if (!ChosenTarget(form, target, report))
        return false;
    return TestDatabase(target, report);
}

void ApplyPreferences(AppState& state, const PreferencesForm& form)
{
    form.CommitTo(state.preferences, state.catalogue.Languages());
    WriteSettings(state.programFolder, state.preferences);
    // The language is reloaded only after CommitTo, so it reads the newly chosen languageName.
    state.ReloadLanguage();
}

}  // namespace kestrin
