/*
 * Gathers helpers shared by the Form page dialogs. It provides the time stamp and branch lists,
 * and builds the live date and time headings from a form's stamp flags, order and separators. It
 * also stores typed separators, flips check-box flags and clears branch targets that name no form.
 */
#include "editors/FormDialogRules.h"

#include <array>

namespace kestrin {

std::vector<ListItem> StampPositionItems()
{
    return {{1211}, {1411}, {1412}};
}
std::vector<ListItem> YearDigitsItems()
{
    return {{1421}, {1422}};
}
std::vector<ListItem> DateStyleItems()
{
    return {{1431}, {1432}, {1433}};
}

std::vector<ListItem> BranchTargetItems()
{
    std::vector<ListItem> items{{1217}};
    // Position 0 is "disable", and positions 1..kFormCount match form numbers.
    for (int n = 1; n <= kFormCount; ++n)
        items.push_back({1214, n});
    return items;
}

std::string DateHeading(const FormRecord& form, std::string_view prefix)
{
    struct Element {
        bool on;
        std::string_view pattern;
    };
    // A yearDigits of 0 means four digits; any other value gives "YY".
    const Element year{form.stampYear != 0, form.yearDigits == 0 ? "YYYY" : "YY"};
    const Element month{form.stampMonth != 0, "MM"};
    const Element day{form.stampDay != 0, "DD"};

    std::string heading(prefix);
    std::array<Element, 3> order;
    switch (form.dateStyle) {
    case 0: order = {year, month, day}; break;
    case 1: order = {month, day, year}; break;
    case 2: order = {day, month, year}; break;
    // An unknown date style gives the prefix alone.
    default: return heading;
    }
    bool earlier = false;
    for (const Element& e : order) {
        if (!e.on)
            continue;
        // A separator goes only between elements that are on. With the year off and "/" as
        // separator, style 0 gives "MM/DD".
        if (earlier && form.dateSeparatorOn != 0)
            heading += TextOf(form.dateSeparator);
        heading += e.pattern;
        earlier = true;
    }
    return heading;
}

std::string TimeHeading(const FormRecord& form, std::string_view prefix)
{
    std::string heading(prefix);
    const bool separate = form.timeSeparatorOn != 0;
    if (form.stampHour != 0)
        heading += "HH";
    if (form.stampMinute != 0) {
        if (separate && form.stampHour != 0)
            heading += TextOf(form.timeSeparator);
        heading += "MM";
    }
    if (form.stampSecond != 0) {
        // With only the hour and second on and ":" as separator, this gives "HH:SS".
        if (separate && (form.stampHour != 0 || form.stampMinute != 0))
            heading += TextOf(form.timeSeparator);
        heading += "SS";
    }
    return heading;
}

std::string TypeSeparator(char (&separator)[2], std::string_view typed)
{
    const std::string first(typed.substr(0, 1));
    // Empty text stores a 0, meaning no separator.
    separator[0] = first.empty() ? '\0' : first[0];
    separator[1] = '\0';
    return first;
}

bool ToggleFlag(Byte& flag)
{
    flag = flag != 0 ? 0 : 1;
    return flag != 0;
}

void ClearInvalidBranchTargets(FormRecord& form)
{
    for (Byte& target : form.branchTarget)
        if (target > kFormCount)
            target = 0;
}

}  // namespace kestrin
