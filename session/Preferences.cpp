#include "session/Preferences.h"

#include "base/FileIo.h"

#include <string_view>

namespace kestrin {

namespace {

// Settings files are a few hundred bytes; a larger file is read no further
// than this, so a damaged file cannot make the program read without end.
constexpr qint64 kSettingsReadMax = 64 * 1024;

// A digit line by its first character; a line without a digit in range
// reads as the field's default, so nothing out of range is ever written back.
Byte DigitByte(std::string_view line, int max, Byte fallback)
{
    const int digit = line.empty() ? -1 : static_cast<unsigned char>(line.front()) - '0';
    return digit >= 0 && digit <= max ? static_cast<Byte>(digit) : fallback;
}

int PortNumber(std::string_view line, int fallback)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    int value = 0;
    const std::size_t first = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && value <= kMaxComPort)
        value = value * 10 + (line[i++] - '0');
    return i > first && value >= 1 && value <= kMaxComPort ? value : fallback;
}

} // namespace

void Preferences::ApplyDefaults()
{
    lastFile = kUnknownFile;
    downloadVia = ConnectionCradleIr;
    receiveVia = ConnectionCradleIr;
    comPort = 1;
    baudIndex = 0;
    autoPreload = 0;
    alwaysOnTop = 0;
    recentFiles.clear();
}

void ParseSettings(std::string_view bytes, Preferences& prefs)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\r', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    auto line = [&](std::size_t n) { return n < lines.size(); };
    const Preferences defaults;
    prefs.lastFile = line(0) ? std::string(lines[0]) : std::string(kUnknownFile);
    if (line(1))
        prefs.downloadVia = DigitByte(lines[1], ConnectionIrDA, defaults.downloadVia);
    if (line(2))
        prefs.receiveVia = DigitByte(lines[2], ConnectionIrDA, defaults.receiveVia);
    if (line(3))
        prefs.comPort = PortNumber(lines[3], defaults.comPort);
    if (line(4))
        prefs.baudIndex = DigitByte(lines[4], 4, defaults.baudIndex);
    if (line(5))
        prefs.autoPreload = DigitByte(lines[5], 1, defaults.autoPreload);
    if (line(6))
        prefs.alwaysOnTop = DigitByte(lines[6], 1, defaults.alwaysOnTop);
    if (line(7))
        prefs.languageName = std::string(lines[7].substr(0, 40));
    prefs.recentFiles.clear();
    for (std::size_t i = 8; i < lines.size() && prefs.recentFiles.size() < kMaxRecentFiles; ++i)
        if (!lines[i].empty())
            prefs.recentFiles.emplace_back(lines[i]);
}

bool ReadSettings(const std::string& folder, Preferences& prefs)
{
    const std::string bytes = ReadFileBytes(JoinPath(folder, kSettingsFileName), kSettingsReadMax);
    if (bytes.empty()) {
        prefs.ApplyDefaults();
        return false;
    }
    prefs.ApplyDefaults();
    ParseSettings(bytes, prefs);
    return true;
}

bool FitsOnOneLine(std::string_view value)
{
    return !value.empty() && value.find('\r') == std::string_view::npos;
}

std::string ComposeSettings(const Preferences& prefs)
{
    std::string out;
    auto add = [&out](std::string_view v) {
        out.append(v);
        out.push_back('\r');
    };
    add(prefs.lastFile.find('\r') == std::string::npos ? std::string_view(prefs.lastFile) : kUnknownFile);
    add(std::to_string(prefs.downloadVia));
    add(std::to_string(prefs.receiveVia));
    add(std::to_string(prefs.comPort));
    add(std::to_string(prefs.baudIndex));
    add(std::to_string(prefs.autoPreload));
    add(std::to_string(prefs.alwaysOnTop));
    add(prefs.languageName);
    int written = 0;
    for (const auto& path : prefs.recentFiles) {
        if (!FitsOnOneLine(path) || written == kMaxRecentFiles)
            continue;
        add(path);
        ++written;
    }
    return out;
}

bool WriteSettings(const std::string& folder, const Preferences& prefs)
{
    return WriteFileAtomically(JoinPath(folder, kSettingsFileName), ComposeSettings(prefs));
}

} // namespace kestrin
