/*
 * Holds the Settings page's working copy of the system settings and wedge settings, plus whether
 * the prompt stays on the LCD. Typing methods pass input through the SettingsRules readers and
 * store the result, and Enabling derives which controls are open from the copy. Commit writes back
 * only this page's fields; the wedge is written straight into the project when its dialog is
 * accepted.
 */
#include "editors/SettingsWorkTable.h"

#include "project/ProjectDefaults.h"

#include <cstring>

namespace kestrin {

namespace {

// Copies raw bytes, so array fields such as the phone numbers are taken whole, just as scalar
// fields are.
template <typename T> void Take(T& to, const T& from)
{
    std::memcpy(&to, &from, sizeof(T));
}

}  // namespace

void SettingsWorkTable::Load(const Project& project)
{
    settings = project.system;
    wedge = project.wedge;
    // A stored stay time of 0 means "press any key", so it loads with the stay-on-LCD option off.
    stayOnLcd = settings.promptStay > 0;
}

SettingsEnabling SettingsWorkTable::Enabling() const
{
    SettingsEnabling e;
    const bool uploadModem = settings.uploadPort == kUploadViaModem;
    const bool downloadModem = settings.downloadPort == kDownloadViaModem;
    e.uploadPhone = uploadModem;
    e.downloadPhone = downloadModem;
    e.modemSpeed = uploadModem || downloadModem;
    // The baud rate is greyed only when both ports use the modem.
    e.baudRate = !(uploadModem && downloadModem);
    e.stayRadios = settings.entryOption != 0;
    // The stay time is open only when the entry option is nonzero and stay-on-LCD is chosen; the
    // zero hint is shown when that time is 0.
    e.stayTime = e.stayRadios && stayOnLcd;
    e.stayZeroHint = e.stayTime && settings.promptStay == 0;
    return e;
}

std::string SettingsWorkTable::TypeUploadPhone(std::string_view typed)
{
    std::string phone = CutPhone(typed);
    SetText(settings.uploadPhone, phone);
    return phone;
}

std::string SettingsWorkTable::TypeDownloadPhone(std::string_view typed)
{
    std::string phone = CutPhone(typed);
    SetText(settings.downloadPhone, phone);
    return phone;
}

NumberEntry SettingsWorkTable::TypeBacklightIdle(std::string_view typed)
{
    const NumberEntry entry = ReadBacklightIdle(typed, settings.backlightIdle);
    settings.backlightIdle = entry.value;
    return entry;
}

NumberEntry SettingsWorkTable::TypePromptStay(std::string_view typed)
{
    const NumberEntry entry = ReadPromptStay(typed);
    settings.promptStay = entry.value;
    return entry;
}

void SettingsWorkTable::ChoosePressAnyKey()
{
    stayOnLcd = false;
    settings.promptStay = 0;
}

void SettingsWorkTable::Reset()
{
    ResetTerminalSettings(settings);
    ResetWedgeDefaults(wedge);
    stayOnLcd = settings.promptStay > 0;
}

// Unlike the other settings, the wedge goes straight into the project and marks it dirty without
// waiting for Commit.
void SettingsWorkTable::AcceptWedge(const WedgeSettings& accepted, Project& project, bool& projectDirty)
{
    wedge = accepted;
    project.wedge = wedge;
    projectDirty = true;
}

// Fields not listed here keep the project's values, so Commit does not overwrite them with the
// copy taken in Load. The wedge is not copied here because AcceptWedge already wrote it.
void SettingsWorkTable::Commit(Project& project) const
{
    SystemSettings& to = project.system;
    const SystemSettings& from = settings;
    Take(to.uploadPort, from.uploadPort);
    Take(to.uploadPhone, from.uploadPhone);
    Take(to.downloadPort, from.downloadPort);
    Take(to.downloadPhone, from.downloadPhone);
    Take(to.modemSpeed, from.modemSpeed);
    Take(to.baudRate, from.baudRate);
    Take(to.backlight, from.backlight);
    Take(to.backlightIdle, from.backlightIdle);
    Take(to.dataDeletion, from.dataDeletion);
    Take(to.entryOption, from.entryOption);
    Take(to.promptStay, from.promptStay);
    Take(to.keyClick, from.keyClick);
    Take(to.goodReadBeep, from.goodReadBeep);
    Take(to.warningBeep, from.warningBeep);
    Take(to.securityFlags, from.securityFlags);
    Take(to.password, from.password);
    Take(to.securityFlags2, from.securityFlags2);
    Take(to.fnKeyMap, from.fnKeyMap);
    Take(to.fnKeysOn, from.fnKeysOn);
    // A password read from a damaged file may run on; the terminal gets 10
    // characters at most, terminated.
    if (TextOf(to.password).size() > static_cast<std::size_t>(kPasswordLength))
        to.password[kPasswordLength] = '\0';
}

}  // namespace kestrin
