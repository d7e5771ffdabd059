#pragma once

#include "controls/ui/ControlDialog.h"
#include "editors/CodeIdWork.h"

#include <array>
#include <span>

namespace kestrin {

struct AppState;
class CharacterGridTarget;
class Prompter;
class TextCodec;

// "CODEIDDLG": whether the terminal puts a code ID in front of scanned data,
// and the one or two characters of each symbology's, picked in the
// character grid. Works on a buffer of its own; OK writes it into the
// project at once and marks the project changed, whatever the Edit sheet
// does later. Cancel writes nothing.
class CodeIdDialog : public ControlDialog {
    Q_OBJECT
public:
    CodeIdDialog(AppState& state, const TextCodec& codec, Prompter* prompter, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    const CodeIdWork& work() const { return work_; }
    // The grid target of box 301 + k.
    CharacterGridTarget* target(int k) const { return targets_[static_cast<std::size_t>(k)]; }

    void accept() override;

private:
    void ShowCodes();
    void ShowEnabled();

    AppState& state_;
    const TextCodec& codec_;
    CodeIdWork work_;
    std::array<CharacterGridTarget*, kCodeIdCount> targets_{};
};

}  // namespace kestrin
