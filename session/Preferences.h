#pragma once

#include "project/Project.h"

#include <string>
#include <vector>

namespace kestrin {

// Connection choices of downloadVia / receiveVia.
enum Connection : Byte { ConnectionRs232 = 0, ConnectionCradleIr = 1, ConnectionIrDA = 2 };

constexpr int kBaudRates[5] = {115200, 57600, 38400, 19200, 9600};
constexpr int kMaxRecentFiles = 4;
constexpr int kMaxComPort = 255;
constexpr char kUnknownFile[] = "Unknow";  // lastFile before anything was read or written
constexpr char kDefaultLanguage[] = "0";   // languageName of the built-in English
constexpr char kSettingsFileName[] = "Kestrin.ini";

struct Preferences {
    std::string lastFile = kUnknownFile;
    Byte downloadVia = ConnectionCradleIr;
    Byte receiveVia = ConnectionCradleIr;
    int comPort = 1;
    Byte baudIndex = 0;
    Byte autoPreload = 0;
    Byte alwaysOnTop = 0;
    std::string languageName;  // up to 40 characters
    std::vector<std::string> recentFiles;  // most recent first, at most 4

    // Resets every field but languageName to its default and empties the
    // recent files, as a missing settings file does.
    void ApplyDefaults();
};

// Reads "Kestrin.ini" of `folder`. Returns whether a non-empty file was read;
// otherwise the defaults are applied (languageName keeps its value).
bool ReadSettings(const std::string& folder, Preferences& prefs);

// Whether a path can be kept on a line of the settings file: not empty,
// and without the CR that ends a line there.
bool FitsOnOneLine(std::string_view value);

// The exact bytes of the settings file for `prefs`; a recent file that
// does not fit on one line is left out.
std::string ComposeSettings(const Preferences& prefs);

// Replaces "Kestrin.ini" of `folder` atomically. Returns success.
bool WriteSettings(const std::string& folder, const Preferences& prefs);

// Parses settings file bytes into `prefs` (what ReadSettings does after the
// file was read). A value out of range (a connection other than 0..2, a COM
// port outside 1..255, a speed other than 0..4, a switch other than 0 or
// 1, an empty digit line) reads as its default, and empty lines give no
// recent file, so every file that ComposeSettings can write reads back to
// the same bytes.
void ParseSettings(std::string_view bytes, Preferences& prefs);

} // namespace kestrin
