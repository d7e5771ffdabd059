#pragma once

#include "controls/ui/ControlDialog.h"
#include "project/Project.h"

#include <span>

namespace kestrin {

class TextCatalogue;
class TextCodec;

// "KEYBOARDWEDGEDLG": how the terminal types its data into a host as a
// keyboard. Shows the wedge working copy; nothing is stored before OK, and
// Result() is what OK accepted.
class WedgeDialog : public ControlDialog {
    Q_OBJECT
public:
    WedgeDialog(const WedgeSettings& wedgeWork, TextCatalogue& catalogue, const TextCodec& codec,
                QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls();

    // The settings the controls show, as OK writes them.
    WedgeSettings Result() const;

private:
    void OnNumberChanged(int id);

    WedgeSettings wedge_;
    const TextCodec& codec_;
};

}  // namespace kestrin
