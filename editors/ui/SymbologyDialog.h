#pragma once

#include "controls/ui/ControlDialog.h"
#include "editors/SymbologyDialogs.h"

#include <vector>

namespace kestrin {

struct AppState;
class TextCodec;

// The parameter dialog of one symbology, built from its row of
// SymbologyDialogs(): check boxes, radio groups and, for the length-checked
// symbologies, the length qualification. It reads BarcodeSettings when it
// opens; OK writes its bits into the project at once and marks the project
// changed, whatever the Edit sheet does later. Cancel writes nothing.
class SymbologyDialog : public ControlDialog {
    Q_OBJECT
public:
    SymbologyDialog(const SymbologyDialogSpec& dialogSpec, AppState& state, const TextCodec& codec,
                    QWidget* parent = nullptr);

    const SymbologyWork& work() const { return work_; }

    void accept() override;

private:
    void ShowChecks();
    void ShowLengthLabels();
    void OnLengthChanged(int boxId);

    AppState& state_;
    const TextCodec& codec_;
    SymbologyWork work_;
    // The four length labels in the language's words, when it has them.
    std::vector<QString> lengthLabels_;
};

}  // namespace kestrin
