#pragma once

#include "editors/FormDialogRules.h"
#include "editors/FormPageRules.h"
#include "project/Project.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Lists of the properties dialogs (position = stored value).
std::vector<ListItem> AlignmentItems();   // 401: texts 1371..1374
std::vector<ListItem> CheckDigitItems();  // 402: the methods, position = value - 1
std::vector<ListItem> AutoEnterItems();   // 403: "No", "Scan+ENTER", "ENTER+Scan"
std::vector<ListItem> DecimalsItems();    // 404: "variable", "1".."6"

constexpr int kMaxFixedLength = 255;
constexpr int kMaxPartialStart = 255;  // one byte
constexpr int kMaxPartialLength = 80;
constexpr std::size_t kInitialValueMax = 9;
constexpr std::size_t kLeadingCodeMax = sizeof(FormRecord::leadingCode[0]);
constexpr std::size_t kCodeListBytes = sizeof(FormRecord::prefixCode[0]);  // prefix or suffix codes

// What a typed initial value of a line of `dataType` becomes: its first 9
// characters (a boolean's first one), with the characters its type refuses
// removed. Numbers keep their digits (a real or auto(+/-) value also its
// point, when it has exactly one), a boolean must start with 1 0 T F Y N
// (either case), an alphameric value ends before its first character that
// is neither an ASCII letter nor a digit.
std::string ValidInitialValue(std::string_view typed, int dataType);

// The leading code of a line: at most 6 characters; a full field has no
// terminator, so it is read as 6 bytes and never into the next line's field.
std::string_view LeadingCodeOf(const FormRecord& form, int line);
void SetLeadingCode(FormRecord& form, int line, std::string_view code);

// The properties of one line of a form while its "Properties" dialog is
// open: the field properties dialog (every type with a "more..." button but
// lookup) or the lookup-field properties dialog. Every change reaches the
// form at once; Cancel puts the whole form back as it was before opening.
class FieldProperties {
public:
    enum class Box {
        FixedLength,  // "Fixed data length"
        Initial,      // "Initial value or text"; "Save field data" of a lookup line
        Prefix,       // "Add prefix code"
        Suffix,       // "Add suffix code"
        ShowMark,     // "Show input mark" (a state of the dialog, not a field)
        Partial,      // "Read partial barcode"
        Leading,      // "Check leading code"
        CheckDigit,   // "Check digit verification"
    };

    // What the controls show when the dialog opens (after the corrections
    // that opening makes).
    struct View {
        bool fixedLengthOn = false;
        std::string fixedLength;
        int alignment = 0;
        bool initialOn = false;
        std::string initialValue;  // empty for fixed data, whose value is kept
        bool prefixOn = false;
        bool suffixOn = false;
        std::string prefixText;  // code-name texts of the picked codes
        std::string suffixText;
        bool showMark = false;
        std::string inputMark;
        int decimals = 0;
        bool partialOn = false;
        std::string partialStart;
        std::string partialLength;
        bool leadingOn = false;
        std::string leadingCode;
        bool checkDigitOn = false;
        int checkMethod = 0;  // list position
        int autoEnter = 0;
    };

    // Which controls are enabled.
    struct Enabling {
        bool fixedLength = false;   // edit 301 and list 401
        bool initialBox = false;    // field dialog: box 102
        bool initialValue = false;  // field dialog: edit 302
        bool prefix = false;        // the prefix edit
        bool suffix = false;        // the suffix edit
        bool markBox = false;       // field dialog: box 105
        bool mark = false;          // field dialog: edit 305
        bool decimals = false;      // field dialog: list 404 and its label
        bool partial = false;       // field dialog: edits 306 and 307
        bool leading = false;       // field dialog: edit 308
        bool checkMethod = false;   // field dialog: list 402
        bool lookupBoxes = false;   // lookup dialog: boxes 102-104
        bool operator==(const Enabling&) const = default;
    };

    // Opens on line `line` (0..7) of `form`: takes the backup, copies the
    // prefix and suffix codes into the picks, and makes the corrections of
    // opening (a partial start below 1 becomes 1, a partial length of 0 or
    // above 80 becomes 80, the edits' rules applied to the stored values).
    // `lookup` opens the lookup-field dialog.
    FieldProperties(FormRecord& form, int line, bool lookup);

    const View& Opened() const { return opened_; }
    bool Lookup() const { return lookup_; }
    int Line() const { return line_; }
    int DataType() const { return form_.dataType[line_]; }
    Enabling Enabled() const;

    // A click on a box: flips what is behind it and returns its new state.
    bool Toggle(Box box);

    void SetAlignment(int position) { form_.alignment[line_] = static_cast<Byte>(position); }
    void SetDecimals(int position) { form_.decimals[line_] = static_cast<Byte>(position); }
    void SetCheckMethod(int position) { form_.checkDigit[line_] = static_cast<Byte>(position + 1); }
    void SetAutoEnter(int position) { form_.autoEnter[line_] = static_cast<Byte>(position); }

    // Typed texts: each stores its value and returns what the edit must show
    // instead of the typed text (none: the edit keeps it).
    LengthEntry TypeFixedLength(std::string_view typed);
    std::optional<std::string> TypeInitialValue(std::string_view typed);
    std::optional<std::string> TypeInputMark(std::string_view typed);
    LengthEntry TypePartialStart(std::string_view typed);
    LengthEntry TypePartialLength(std::string_view typed);
    std::optional<std::string> TypeLeadingCode(std::string_view typed);

    // `PrefixPick` and `SuffixPick`: the codes that the character grid
    // changes; they reach the form at OK.
    char prefixPick[kCodeListBytes]{};
    char suffixPick[kCodeListBytes]{};

    // OK: no input mark unless it is shown (always none for a lookup line);
    // a partial start of 0 becomes 1; the picks become the line's codes.
    void Ok();
    // Cancel: the form as it was before the dialog opened.
    void Cancel() { backup_.Restore(); }

private:
    FormRecord& form_;
    int line_;
    bool lookup_;
    FormBackup backup_;
    bool showMark_ = false;
    View opened_;
};

}  // namespace kestrin
