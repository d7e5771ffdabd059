#pragma once

#include "controls/ui/ControlDialog.h"
#include "editors/CharacterPicker.h"

#include <memory>
#include <span>

class QLineEdit;

namespace kestrin {

class CharacterGridWidget;
class Prompter;
class TextCatalogue;
class TextCodec;

// What the grid needs besides its target: the texts, the codec and who shows
// its message (null: a message box owned by the active window).
struct CharacterGridTexts {
    TextCatalogue& catalogue;
    const TextCodec& codec;
    Prompter* prompter = nullptr;
};

// "GRIDDLG", captioned "The Grid Control": picks up to `capacity` codes for
// a target whose codes are kept in `store`. OK writes the picked codes into
// the store (the remaining bytes 0); Cancel leaves it as it was.
class CharacterGridDialog : public ControlDialog {
    Q_OBJECT
public:
    CharacterGridDialog(char* store, std::size_t capacity, const CharacterGridTexts& texts, QWidget* parent = nullptr);
    ~CharacterGridDialog() override;

    static std::span<const ControlSpec> Controls();

    CharacterPicker& picker() { return picker_; }
    CharacterGridWidget* grid() const { return grid_; }
    // The result text as the result box (502) shows it.
    QString ResultText() const;

    void accept() override;

private:
    void OnPicked(CharacterPicker::Pick result);
    void ShowResult();

    char* store_;
    CharacterPicker picker_;
    CharacterGridTexts texts_;
    std::unique_ptr<Prompter> ownPrompter_;
    CharacterGridWidget* grid_;
};

// Makes `edit` a grid target: it shows the code-name text of the codes in
// `store` and takes no typing; a left press in it (or Space, F4 or Alt+Down
// while it has the focus) opens the grid dialog modally on those codes, and
// while the dialog is open the edit is painted as a solid blue block. OK
// writes the store and the edit's text; Cancel changes neither.
class CharacterGridTarget : public QObject {
    Q_OBJECT
public:
    CharacterGridTarget(QLineEdit* edit, char* store, std::size_t capacity, const CharacterGridTexts& texts);

    QLineEdit* edit() const { return edit_; }
    // Whether the grid dialog is open on this target.
    bool Picking() const { return picking_; }
    // Opens the grid as a click does; true when it was closed with OK.
    bool Open();

signals:
    // The grid's OK changed the store.
    void Picked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    char* store_;
    std::size_t capacity_;
    CharacterGridTexts texts_;
    bool picking_ = false;
};

}  // namespace kestrin
