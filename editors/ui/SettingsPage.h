#pragma once

#include "editors/SettingsWorkTable.h"
#include "editors/ui/EditSheetPage.h"

#include <span>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrin {

class ControlPanel;
class Prompter;
struct ControlSpec;

// Page 5 of the Edit sheet, "SETTINGSDLG": the terminal's own start-up
// settings, with the security, keyboard wedge and function key dialogs.
// Every decision is SettingsWorkTable's; the page moves values between it
// and the controls.
class SettingsPage : public EditSheetPage {
    Q_OBJECT
public:
    SettingsPage(EditSheetContext& context, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QPushButton* button(int id) const;
    QRadioButton* radio(int id) const;

    SettingsWorkTable& workTable() { return work_; }
    const SettingsWorkTable& workTable() const { return work_; }

    void Commit() override;
    void WriteDraft(Project& draft) const override;

private:
    void Relabel();
    void NameControls();
    void Display();
    void ApplyEnabling();
    void ShowStayTime();

    void OnListChanged(int id, int position);
    void OnPhoneChanged(int id);
    void OnBacklightIdleChanged();
    void OnPromptStayChanged();
    void OnStayChosen(bool stayOnLcd);
    void OnReset();
    void OpenSecurity();
    void OpenWedge();
    void OpenFunctionKeys();

    EditSheetContext& context_;
    SettingsWorkTable work_;
    ControlPanel* panel_;
};

}  // namespace kestrin
