#pragma once

#include "editors/FormPageRules.h"
#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// A copy of one form taken when a dialog of the Form page opens; the
// dialog's Cancel puts it back, undoing everything the dialog changed.
class FormBackup {
public:
    explicit FormBackup(FormRecord& form) : form_(form), saved_(form) {}
    void Restore() { form_ = saved_; }
    const FormRecord& Saved() const { return saved_; }

private:
    FormRecord& form_;
    FormRecord saved_;
};

// Lists of the time stamp dialog (position = stored value).
std::vector<ListItem> StampPositionItems();  // 401: "nil", top, bottom
std::vector<ListItem> YearDigitsItems();     // 402
std::vector<ListItem> DateStyleItems();      // 403
// Lists of the branch dialog: "disable", "form  1".."form  10".
std::vector<ListItem> BranchTargetItems();

constexpr std::string_view kDateHeadingPrefix = "Date Format : ";
constexpr std::string_view kTimeHeadingPrefix = "Time Format : ";

// The live headings of the date and time groups: `prefix` followed by the
// pattern the terminal will write, e.g. "YYYY/MM/DD" or "HH:SS".
std::string DateHeading(const FormRecord& form, std::string_view prefix = kDateHeadingPrefix);
std::string TimeHeading(const FormRecord& form, std::string_view prefix = kTimeHeadingPrefix);

// A typed date or time separator: stores its first character (or none for an
// empty text) and returns what the edit must show.
std::string TypeSeparator(char (&separator)[2], std::string_view typed);

// Flips a plain check box's flag and returns its new state.
bool ToggleFlag(Byte& flag);

// Branch targets outside "disable" and forms 1..10 become "disable".
void ClearInvalidBranchTargets(FormRecord& form);

}  // namespace kestrin
