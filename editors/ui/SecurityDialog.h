#pragma once

#include "controls/ui/ControlDialog.h"
#include "project/Project.h"

#include <span>

namespace kestrin {

class Prompter;
class TextCatalogue;
class TextCodec;

// "SECURITYDLG": the terminal's password and the functions it protects; the
// password shows as dots unless "Show password" (116) is checked.
// Works on its own copy of the Settings page's working block; OK hands the
// copy back, Cancel drops it.
class SecurityDialog : public ControlDialog {
    Q_OBJECT
public:
    // `prompter` shows the two warnings; null: message boxes of its own.
    SecurityDialog(SystemSettings& settingsWork, TextCatalogue& catalogue, const TextCodec& codec, Prompter* prompter,
                   QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    const SystemSettings& work() const { return work_; }

    void accept() override;

private:
    void OnPasswordChanged();
    void ApplyEnabling();

    SystemSettings& settingsWork_;
    SystemSettings work_;  // SecurityWork
    TextCatalogue& catalogue_;
    const TextCodec& codec_;
    Prompter* prompter_;
};

}  // namespace kestrin
