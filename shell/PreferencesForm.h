#pragma once

#include "session/Preferences.h"
#include "text/TextCatalogue.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

struct AppState;

// The Preferences dialog's own copy of the settings while it is open, and
// the rules its controls follow.
struct PreferencesForm {
    Byte downloadVia = ConnectionCradleIr;
    Byte receiveVia = ConnectionCradleIr;
    int comPort = 1;
    Byte baudIndex = 0;
    bool autoPreload = false;
    bool alwaysOnTop = false;
    int languageIndex = 0;  // 0 "Default <English>", n = language file n-1
    // "Received data goes to"
    Byte receiveInto = IntoTextFile;
    std::string sqliteFile;
    std::string postgresUri;
    std::string station;
    // The simulator: a USB barcode scanner's gap per character, 0 off.
    int scanGapMs = kDefaultScanGapMs;

    static constexpr int kMinPort = 1;
    static constexpr int kMaxPort = 255;

    // The dialog's copy of `prefs`; the language whose name equals
    // languageName exactly is selected, else the built-in English.
    static PreferencesForm From(const Preferences& prefs, const std::vector<TextCatalogue::LanguageFile>& languages);

    // The dialog's values into `prefs`; languageName becomes "0" for the
    // built-in English, else the selected language's name.
    void CommitTo(Preferences& prefs, const std::vector<TextCatalogue::LanguageFile>& languages) const;
};

// What the COM port edit shows after a change of its text, and the port it
// stands for.
struct PortEdit {
    int port;
    std::string shown;
};

// Not a number (or 0) becomes 1; 256 and above bring back `previousPort`; a
// number typed with a leading zero is shown without it.
PortEdit CorrectPortText(std::string_view typed, int previousPort);

// What "Received data goes to" allows: which of its edits take input, and
// whether there is a connection to test.
struct ReceiveIntoControls {
    bool sqliteFile = false;
    bool postgresUri = false;
    bool station = false;
    bool test = false;
};
ReceiveIntoControls ReceiveIntoEnabled(const PreferencesForm& form);

// Why the chosen database cannot be kept (a URI that is not one, or that
// holds a password, an SQLite file without a name); empty when it can.
std::string ReceiveIntoProblem(const PreferencesForm& form);

// "Test connection": whether records could be stored into the chosen
// database now, and what was found or why not.
bool TestReceiveInto(const PreferencesForm& form, std::string& report);

// The dialog's OK after it closed: the settings file is written, the
// language reloaded and the terminal's default texts rebuilt. The caller
// rebuilds the popup menu.
void ApplyPreferences(AppState& state, const PreferencesForm& form);

}  // namespace kestrin
