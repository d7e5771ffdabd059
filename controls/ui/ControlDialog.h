#pragma once

#include "controls/ui/ControlPanel.h"

#include <QDialog>

#include <span>

class QDialogButtonBox;

namespace kestrin {

class TextCatalogue;
class TextCodec;

// A modal dialog built from a control table, with OK and Cancel below it.
class ControlDialog : public QDialog {
    Q_OBJECT
public:
    ControlDialog(std::span<const ControlSpec> controls, const QString& caption, QWidget* parent = nullptr);

    ControlPanel* panel() const { return panel_; }
    QLineEdit* edit(int id) const { return panel_->edit(id); }
    QComboBox* combo(int id) const { return panel_->combo(id); }
    QCheckBox* check(int id) const { return panel_->check(id); }
    QRadioButton* radio(int id) const { return panel_->radio(id); }
    QPushButton* button(int id) const { return panel_->button(id); }
    QLabel* label(int id) const { return panel_->label(id); }
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

    // With a language active: caption from `captionSlot`, each control of
    // `ids` from the slots starting at `firstSlot` in order, OK and Cancel
    // from slots 1218 and 1219. An empty slot empties the label.
    void Relabel(const TextCatalogue& catalogue, const TextCodec& codec, int captionSlot, std::span<const int> ids,
                 int firstSlot);

private:
    ControlPanel* panel_;
    QDialogButtonBox* buttons_;
};

}  // namespace kestrin
