#pragma once

#include "controls/ui/ControlDialog.h"
#include "project/Project.h"

#include <span>

namespace kestrin {

class TextCatalogue;
class TextCodec;

// "FUNCTIONKEYDLG": which system function each of FN+1 .. FN+7 calls. OK
// writes the Settings page's working block; Cancel changes nothing.
class FunctionKeyDialog : public ControlDialog {
    Q_OBJECT
public:
    static constexpr int kKeys = 7;

    FunctionKeyDialog(SystemSettings& settingsWork, TextCatalogue& catalogue, const TextCodec& codec,
                      QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    void accept() override;

private:
    void ApplyEnabling();

    SystemSettings& settingsWork_;
};

}  // namespace kestrin
