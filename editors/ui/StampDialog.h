#pragma once

#include "controls/ui/ControlDialog.h"
#include "editors/FormDialogRules.h"

#include <span>

namespace kestrin {

class TextCatalogue;
class TextCodec;

// "DATETIMESTAMPDLG": whether and how a form's records carry a date and time
// stamp. Works on the form directly; Cancel puts the form back as it was.
// While the stamp is "nil" its parts are greyed.
class StampDialog : public ControlDialog {
    Q_OBJECT
public:
    StampDialog(FormRecord& form, TextCatalogue& catalogue, const TextCodec& codec, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    // The texts of the date (902) and time (904) group headings.
    QString DateHeadingText() const;
    QString TimeHeadingText() const;

    void reject() override;

private:
    // Each list and edit by its label; the separators by their group.
    void NameControls();
    void RefreshDate();
    void RefreshTime();
    void OnSeparatorChanged(int editId);
    // The parts of the stamp are greyed while the stamp is "nil".
    void ApplyEnabling();

    FormRecord& form_;
    FormBackup backup_;
    const TextCatalogue& catalogue_;
    const TextCodec& codec_;
    std::string datePrefix_;
    std::string timePrefix_;
};

}  // namespace kestrin
