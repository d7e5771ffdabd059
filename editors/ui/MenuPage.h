#pragma once

#include "editors/MenuWorkTable.h"
#include "editors/ui/EditSheetPage.h"

#include <span>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrin {

class ControlPanel;
struct ControlSpec;

// Page 2 of the Edit sheet, "MENUDLG": the 10 menus with their items, and
// whether each form's data go to a file of their own. Every decision is
// MenuWorkTable's; the page moves values between it and the controls.
class MenuPage : public EditSheetPage {
    Q_OBJECT
public:
    MenuPage(EditSheetContext& context, QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const;
    QComboBox* combo(int id) const;
    QCheckBox* check(int id) const;
    QPushButton* button(int id) const;

    MenuWorkTable& workTable() { return work_; }
    const MenuWorkTable& workTable() const { return work_; }

    void Commit() override;
    void WriteDraft(Project& draft) const override;
    PreviewScreen PreviewOf(const QWidget* focus) const override;

private:
    void Relabel();
    void NameControls();
    void Display(const MenuWorkTable::MenuView& view);
    void ShowCaptionOn(bool on);
    void ShowPassDown(const PassDownState& state);

    void OnMenuPicked(int position);
    void OnCaptionChanged();
    void OnItemChanged(int item);

    EditSheetContext& context_;
    MenuWorkTable work_;
    ControlPanel* panel_;
};

}  // namespace kestrin
