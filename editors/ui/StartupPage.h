#pragma once

#include "editors/StartupWorkTable.h"
#include "editors/ui/EditSheetPage.h"

#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrin {

class ControlPanel;
struct ControlSpec;

// Page 6 of the Edit sheet, "STARTUPDLG": where the application starts, the
// record delimiters, the large font for the terminal's prompts and the
// prompts themselves, category by category. Every decision is
// StartupWorkTable's; the page moves values between it and the controls.
class StartupPage : public EditSheetPage {
    Q_OBJECT
public:
    StartupPage(EditSheetContext& context, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QPushButton* button(int id) const;
    QCheckBox* check(int id) const;
    QLabel* label(int id) const;

    StartupWorkTable& workTable() { return work_; }

    void Commit() override;
    void WriteDraft(Project& draft) const override;
    PreviewScreen PreviewOf(const QWidget* focus) const override;

private:
    void Relabel();
    void NameControls();
    void ShowDelimiters();
    void ApplyDelimiterEnabling();
    void FillCategories();
    void ShowCategory(int category);

    void OnCountChanged(int position);
    void OnDelimiterCodeChanged(int which);
    void OnDelimiterTextChanged(int which);
    void ShowDelimiterEntry(int which, const StartupWorkTable::DelimiterEntry& entry);
    void OnLargeFontClicked();
    void OnRowChanged(int row);
    void OnImport();
    void OnReset();

    EditSheetContext& context_;
    StartupWorkTable work_;
    ControlPanel* panel_;
};

}  // namespace kestrin
