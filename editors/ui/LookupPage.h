#pragma once

#include "editors/LookupWorkTable.h"
#include "editors/ui/EditSheetPage.h"

#include <span>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kestrin {

class ControlPanel;
struct ControlSpec;

// Page 3 of the Edit sheet, "LOOKUPDLG": how the records of the three lookup
// files are laid out and what the terminal does with their data. Every
// decision is LookupWorkTable's; the page moves values between it and the
// controls, and shows under the fields what would keep the terminal from
// using the shown lookup file (label 502).
class LookupPage : public EditSheetPage {
    Q_OBJECT
public:
    LookupPage(EditSheetContext& context, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QCheckBox* check(int id) const;
    QRadioButton* radio(int id) const;
    QPushButton* button(int id) const;
    QLabel* label(int id) const;

    LookupWorkTable& workTable() { return work_; }
    const LookupWorkTable& workTable() const { return work_; }

    void Commit() override;
    void WriteDraft(Project& draft) const override;
    PreviewScreen PreviewOf(const QWidget* focus) const override;

private:
    void Relabel();
    void NameControls();
    void Display(const LookupWorkTable::LookupView& view);
    void ShowMode(bool delimiterMode);
    void ShowKeyField(int keyField);
    void ApplyEnabling(const LookupEnabling& enabled);
    void ShowNoMatchList(const std::vector<ListItem>& items, int index);
    void ShowWarnings();

    void OnFieldNumberChanged(int id);
    void OnRecordLengthChanged();
    void OnDelimiterChanged();

    EditSheetContext& context_;
    LookupWorkTable work_;
    ControlPanel* panel_;
    QButtonGroup* keys_;
};

}  // namespace kestrin
