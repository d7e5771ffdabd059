#pragma once

#include "project/Project.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// One entry of a list as a page shows it: the catalogue text `textId`,
// followed by `number` when it is not 0 ("form  3" is {1214, 3}), after a
// blank when `spaced` ("Tone 2" is {1222, 2, true}).
struct ListItem {
    int textId;
    int number = 0;
    bool spaced = false;
    bool operator==(const ListItem&) const = default;
};

// The lists of the Form page, in list order (position = stored value).
std::vector<ListItem> FormListItems();      // 451: "form  1".."form  10"
std::vector<ListItem> FontItems();          // 452: "small", "large"
std::vector<ListItem> TargetItems();        // 453, 454: "main", forms, menus
std::vector<ListItem> LookupFileItems();    // 455
std::vector<ListItem> RecordActionItems();  // 456
std::vector<ListItem> DataTypeItems();      // 401-408
std::vector<ListItem> InputSourceItems();   // 411-418
// 421-428: the "-field" and "+field" entries only for types that carry a sign.
std::vector<ListItem> LookupFieldItems(int dataType);

constexpr int kMaxFieldLength = 80;

// Prompt width of a font: 20 for the small font, 15 for the large one.
int PromptLimitOf(int font);

// Which controls of a line are enabled, from its data type and the form's
// font (lines 5-8 exist only with the small font).
struct LineEnabling {
    bool dataType = false;
    bool prompt = false;
    bool more = false;
    bool inputSource = false;
    bool lookupField = false;
    bool lengths = false;
    bool operator==(const LineEnabling&) const = default;
};
LineEnabling LineEnablingOf(int dataType, int line, int font);

// A typed prompt cut to `limit` characters.
std::string CutPrompt(std::string_view typed, int limit);

// What a typed minimum or maximum length becomes: the stored value, and the
// text the edit must show instead of the typed one (none: keep it).
struct LengthEntry {
    Byte value = 0;
    std::optional<std::string> shown;
    bool operator==(const LengthEntry&) const = default;
};
LengthEntry ReadLength(std::string_view typed, int dataType);
// A typed number of at most `max` (up to 255): an empty text is 0 and stays
// empty, any other text that is not a number is shown as `notNumber` and
// stores it, and a number above `max` is `max`, shown so.
LengthEntry ReadNumber(std::string_view typed, int max, Byte notNumber = 0);

// Whether a change of a line's type from `oldType` to `newType` clears the
// line's extended properties.
bool ResetsExtendedProperties(int oldType, int newType);
void ResetExtendedProperties(FormRecord& form, int line);

// Types whose lookup field may take a sign ("-field n", "+field n").
bool TakesSignedLookupField(int dataType);
// The lookup field a line of `dataType` keeps: a signed field folds to the
// plain field of the same number when the type takes no sign.
Byte FoldLookupField(Byte lookupField, int dataType);

}  // namespace kestrin
