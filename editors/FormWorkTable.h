#pragma once

#include "editors/FormPageRules.h"
#include "project/Project.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The Form page's working copy of the forms and what the page decides about
// it. The page and the dialogs it opens change only this copy; Commit
// brings it into the project.
class FormWorkTable {
public:
    // What the controls of one line show after the line was (re)shown.
    struct LineView {
        int dataType = 0;
        int inputSource = 0;
        std::string prompt;
        std::string minText;
        std::string maxText;
        std::vector<ListItem> lookupItems;
        int lookupField = 0;
        LineEnabling enabled;
    };
    // What the page shows for the form `form`.
    struct FormView {
        int form = 0;
        int font = 0;
        int escTarget = 0;
        int nextTarget = 0;
        int lookupFile = 0;
        int recordAction = 0;
        std::array<LineView, kLineCount> lines;
    };

    FormRecord forms[kFormCount]{};
    int currentForm = 0;
    int promptLimit = 20;
    int currentLine = 0;  // the line whose properties dialog is open

    // Takes a fresh copy of the project's forms; form 1 becomes current.
    void Load(const Project& project);

    FormRecord& Current() { return forms[currentForm]; }
    const FormRecord& Current() const { return forms[currentForm]; }

    // Makes `form` current and returns what the page shows. Stored values
    // pass the same corrections as typed ones: prompts are cut to the font's
    // width, lengths clamped (boolean lines store 1) and signed lookup fields
    // folded where the type takes no sign.
    FormView ShowForm(int form);
    // The user picked `form` in the form list: nothing when it is shown already.
    std::optional<FormView> PickForm(int form);

    // The form's lists; a font change also changes the prompt width.
    void SetFont(int font);
    void SetEscTarget(int target) { Current().escTarget = static_cast<Byte>(target); }
    void SetNextTarget(int target) { Current().nextTarget = static_cast<Byte>(target); }
    void SetLookupFile(int file) { Current().lookupFile = static_cast<Byte>(file); }
    void SetRecordAction(int action) { Current().recordAction = static_cast<Byte>(action); }

    // The lists of a line.
    void SetInputSource(int line, int source) { Current().inputSource[line] = static_cast<Byte>(source); }
    void SetLookupField(int line, int field) { Current().lookupField[line] = static_cast<Byte>(field); }

    // A typed prompt: stores it cut to the prompt width and returns the text
    // the edit must show (the typed text when it fits).
    std::string TypePrompt(int line, std::string_view typed);
    // A typed minimum or maximum length: stores the value and tells what the
    // edit shows instead of the typed text, if anything.
    LengthEntry TypeMinLength(int line, std::string_view typed);
    LengthEntry TypeMaxLength(int line, std::string_view typed);

    // The user picked a data type for `line`. Nothing happens when it is the
    // stored one (re-running the change rule would clear the extended
    // properties of an unchanged lookup or fixed-data line); otherwise the
    // type is stored, the extended properties reset when the change calls
    // for it, and the lookup field folded. Returns the line's lists and
    // enabling; its prompt and length edits keep what they show.
    std::optional<LineView> ChangeDataType(int line, int newType);

    // The enabling of every line of the current form (font and type rules).
    std::array<LineEnabling, kLineCount> Enabling() const;

    // The OK of the Edit sheet: drops unused line properties, copies the
    // forms into `project`, marks it dirty, normalises and lays out the
    // lines. Returns the number of rows of the simulated Utilities list.
    int Commit(Project& project, bool& projectDirty);
    // What Commit writes into `project`, without marking it dirty and
    // leaving this copy as it is: the draft of a preview.
    int WriteInto(Project& project) const;

private:
    LineView ShowLine(int line);
    std::vector<ListItem> RefreshLookupField(int line);
};

}  // namespace kestrin
