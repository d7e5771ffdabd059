#pragma once

#include "editors/FormWorkTable.h"
#include "editors/ui/EditSheetPage.h"

#include <span>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrin {

class ControlPanel;
struct ControlSpec;

// Page 1 of the Edit sheet, "FORMDLG": the 10 forms, their lists and their
// eight lines. Every decision is FormWorkTable's; the page moves values
// between it and the controls.
class FormPage : public EditSheetPage {
    Q_OBJECT
public:
    FormPage(EditSheetContext& context, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QPushButton* button(int id) const;

    FormWorkTable& workTable() { return work_; }
    const FormWorkTable& workTable() const { return work_; }

    void Commit() override;
    void WriteDraft(Project& draft) const override;
    PreviewScreen PreviewOf(const QWidget* focus) const override;

private:
    // The line (0..7) whose control is `widget` or holds it; -1 for none.
    int LineOf(const QWidget* widget) const;
    void Relabel();
    // Accessible names: the lists by their labels, a line's controls by
    // their line and column.
    void NameControls();
    void Display(const FormWorkTable::FormView& view);
    void ApplyLineEnabling(int line, const LineEnabling& enabled);
    void ApplyEnabling();

    void OnFormPicked(int position);
    void OnFontChanged(int position);
    void OnPromptChanged(int line);
    void OnLengthChanged(int line, bool maximum);
    void OnDataTypeChanged(int line, int position);
    void OpenLineProperties(int line);
    void OpenTimeStamp();
    void OpenBranch();

    EditSheetContext& context_;
    FormWorkTable work_;
    ControlPanel* panel_;
};

}  // namespace kestrin
