#pragma once

#include "controls/ui/ControlDialog.h"
#include "editors/FormDialogRules.h"

#include <span>

namespace kestrin {

class TextCatalogue;
class TextCodec;

// "FORMBRANCHDLG": the form each of FN+1..FN+4 jumps to while a form runs.
// Works on the form directly; Cancel puts the form back as it was.
class BranchDialog : public ControlDialog {
    Q_OBJECT
public:
    BranchDialog(FormRecord& form, TextCatalogue& catalogue, const TextCodec& codec, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    void reject() override;

private:
    FormRecord& form_;
    FormBackup backup_;
};

}  // namespace kestrin
