#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// A lookup field after "-field" or "+field": `field` (its bytes as the
// record holds them) with `amount` (what a number line holds) subtracted or
// added, in decimal, keeping the larger number of decimal places. A blank
// field counts as 0. The result keeps the field's alignment: right-aligned
// with blanks when the field began with a blank and ended with a digit, with
// zeros when it was all digits beginning with a 0, otherwise left-aligned
// (the caller fills it). Nothing (the field stays as it is) when the field
// or the amount is not a number, when the amount is empty, or when the
// result needs more than `room` bytes.
std::optional<std::string> AdjustedField(std::string_view field, std::size_t room, std::string_view amount,
                                         bool subtract);

}  // namespace kestrin
