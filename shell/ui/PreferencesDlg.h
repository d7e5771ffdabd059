#pragma once

#include "controls/ui/ControlDialog.h"
#include "link/DetectedPorts.h"
#include "shell/PreferencesForm.h"

#include <vector>

namespace kestrin {

struct AppState;
class UpDownControl;

// "PreferencesDlg": how the terminal is connected, the COM port and speed,
// auto-preload, always on top and the language. It reads the settings file
// again when it opens and works on its own copy; the caller applies that copy
// (ApplyPreferences) after OK. Beside the COM port, label 501 shows the
// device that COM n means now, and "Detected ports..." (201) maps COM n to
// one of the devices `ports` finds, in ComPorts.ini at once. Below, where
// received data goes (a text file, an SQLite file, a PostgreSQL server), the
// station's name, and "Test connection".
class PreferencesDlg : public ControlDialog {
    Q_OBJECT
public:
    // Without `ports`, the system's list.
    PreferencesDlg(AppState& state, QWidget* parent = nullptr, PortEnumerator* ports = nullptr);

    const PreferencesForm& Form() const { return form_; }
    UpDownControl* upDown() const { return upDown_; }

protected:
    // Refused, with the reason under Test connection, while the database
    // chosen cannot be kept.
    void accept() override;

private:
    void ShowReceiveInto();
    void TestConnection();
    void PortEdited(const QString& text);
    void ShowPortDevice();
    void ChooseDetected();

    PreferencesForm form_;
    UpDownControl* upDown_;
    std::string programFolder_;
    PortEnumerator& ports_;
    std::vector<DetectedPort> detected_;
};

}  // namespace kestrin
