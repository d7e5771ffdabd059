#pragma once

#include "controls/ui/ControlDialog.h"
#include "editors/FieldProperties.h"
#include "editors/ui/CharacterGridDialog.h"

#include <span>

namespace kestrin {

// The "Properties" dialog of a form line: "ADVANCEDLG" for every type with a
// "more..." button except lookup, "LOOKUPADVANCEDLG" for a lookup line. It
// works on the form directly; Cancel puts the form back as it was before the
// dialog opened. Every decision is FieldProperties'.
class FieldPropertiesDialog : public ControlDialog {
    Q_OBJECT
public:
    // Line `line` (0..7) of `form`, which is form `formIndex` (0..9).
    FieldPropertiesDialog(FormRecord& form, int formIndex, int line, const CharacterGridTexts& texts,
                          QWidget* parent = nullptr);

    static std::span<const ControlSpec> Controls(bool lookup);

    FieldProperties& properties() { return properties_; }
    // The grid targets: the prefix edit (303, or 302 for a lookup line) and
    // the suffix edit (304, or 303).
    CharacterGridTarget* prefixTarget() const { return prefix_; }
    CharacterGridTarget* suffixTarget() const { return suffix_; }

    void accept() override;
    void reject() override;

private:
    // The language's labels; each edit and list named after its label.
    void RelabelAndName(const CharacterGridTexts& texts);
    void Show(const FieldProperties::View& view);
    void ConnectBox(int id, FieldProperties::Box box);
    void ConnectNumber(int id, LengthEntry (FieldProperties::*type)(std::string_view));
    void ConnectText(int id, std::optional<std::string> (FieldProperties::*type)(std::string_view));
    void ConnectList(int id, void (FieldProperties::*set)(int));
    void ApplyEnabling();

    FieldProperties properties_;
    const TextCodec& codec_;
    CharacterGridTarget* prefix_ = nullptr;
    CharacterGridTarget* suffix_ = nullptr;
};

}  // namespace kestrin
