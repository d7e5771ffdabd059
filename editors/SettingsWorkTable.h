#pragma once

#include "editors/SettingsRules.h"
#include "project/Project.h"

#include <string>
#include <string_view>

namespace kestrin {

// Which controls of the Settings page are open.
struct SettingsEnabling {
    bool uploadPhone = false;    // 301 and its phone icon: upload via modem
    bool downloadPhone = false;  // 302 and its icon: download via modem
    bool modemSpeed = false;     // 403: either port uses the modem
    bool baudRate = false;       // 404: not both ports on the modem
    bool stayRadios = false;     // 151, 152: the entry option shows a prompt
    bool stayTime = false;       // 304: ... and "Stay on the LCD" is chosen
    // "Stay on the LCD" with a stay time of 0, which the terminal reads as
    // "Press any key to continue": the page says so next to the edit.
    bool stayZeroHint = false;
    bool operator==(const SettingsEnabling&) const = default;
};

// The Settings page's working copies: the whole SystemSettings block, of
// which the page and its security and function key dialogs own some fields,
// and the keyboard wedge settings. The page and the dialogs change only
// these copies; Commit brings the owned fields into the project.
class SettingsWorkTable {
public:
    SystemSettings settings{};  // SettingsWork
    WedgeSettings wedge{};      // WedgeWork
    bool stayOnLcd = false;     // radio 151 (else 152) selected

    void Load(const Project& project);

    SettingsEnabling Enabling() const;

    // The lists store their position.
    void SetUploadPort(int port) { settings.uploadPort = static_cast<Byte>(port); }
    void SetDownloadPort(int port) { settings.downloadPort = static_cast<Byte>(port); }
    void SetModemSpeed(int speed) { settings.modemSpeed = static_cast<Byte>(speed); }
    void SetBaudRate(int speed) { settings.baudRate = static_cast<Byte>(speed); }
    void SetBacklight(int on) { settings.backlight = static_cast<Byte>(on); }
    void SetDataDeletion(int mode) { settings.dataDeletion = static_cast<Byte>(mode); }
    void SetEntryOption(int option) { settings.entryOption = static_cast<Byte>(option); }
    void SetKeyClick(int tone) { settings.keyClick = static_cast<Byte>(tone); }
    void SetGoodReadBeep(int beeps) { settings.goodReadBeep = static_cast<Byte>(beeps); }
    void SetWarningBeep(int beeps) { settings.warningBeep = static_cast<Byte>(beeps); }

    // A typed phone number: stores its first 20 characters and returns them.
    std::string TypeUploadPhone(std::string_view typed);
    std::string TypeDownloadPhone(std::string_view typed);
    NumberEntry TypeBacklightIdle(std::string_view typed);
    NumberEntry TypePromptStay(std::string_view typed);

    // Radio 151: the stay time shows again. Radio 152: the stay time is 0.
    void ChooseStayOnLcd() { stayOnLcd = true; }
    void ChoosePressAnyKey();

    // Button "Reset": the terminal's defaults for everything the page and its
    // dialogs own (the function keys' on/off box keeps its value), and for
    // the wedge working copy.
    void Reset();

    // The keyboard wedge dialog's OK: the wedge copy goes into the project at
    // once (the sheet's Cancel does not undo it) and the project is marked
    // changed, so the change is saved like any other.
    void AcceptWedge(const WedgeSettings& accepted, Project& project, bool& projectDirty);

    // The sheet's OK: the owned fields into the project; the bytes of the
    // Menu, Startup and Barcode pages stay as those pages made them. The
    // password is written with at most 10 characters and its terminating NUL.
    void Commit(Project& project) const;
};

}  // namespace kestrin
