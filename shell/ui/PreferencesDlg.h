#pragma once

#include "controls/ui/ControlDialog.h"
#include "shell/PreferencesForm.h"

namespace kestrin {

struct AppState;
class UpDownControl;

// "PreferencesDlg": how the terminal is connected, the COM port and speed,
// auto-preload, always on top and the language. It reads the settings file
// again when it opens and works on its own copy; the caller applies that copy
// (ApplyPreferences) after OK.
class PreferencesDlg : public ControlDialog {
    Q_OBJECT
public:
    PreferencesDlg(AppState& state, QWidget* parent = nullptr);

    const PreferencesForm& Form() const { return form_; }
    UpDownControl* upDown() const { return upDown_; }

private:
    void PortEdited(const QString& text);

    PreferencesForm form_;
    UpDownControl* upDown_;
};

} // namespace kestrin
