#pragma once

#include "editors/BarcodePageWork.h"
#include "editors/ui/EditSheetPage.h"

#include <span>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrin {

class ControlPanel;
struct ControlSpec;

// Page 4 of the Edit sheet, "BARCODESETTINGDLG": scan mode, redundancy,
// time-out and the 26 symbology boxes (working state until the sheet's OK),
// and the buttons of the parameter dialogs and the Code ID dialog, which
// write into the project at their own OK.
class BarcodePage : public EditSheetPage {
    Q_OBJECT
public:
    BarcodePage(EditSheetContext& context, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QCheckBox* check(int id) const;
    QPushButton* button(int id) const;

    const BarcodePageWork& work() const { return work_; }

    void Commit() override;
    void WriteDraft(Project& draft) const override;

private:
    void Relabel();
    void NameControls();
    void OpenParameters(int button);
    void OpenCodeIds();

    EditSheetContext& context_;
    BarcodePageWork work_;
    ControlPanel* panel_;
};

}  // namespace kestrin
