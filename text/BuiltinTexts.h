#pragma once

#include <span>
#include <string_view>

namespace kestrin {

struct BuiltinText {
    int id;
    const char* text;
};

// All built-in texts, ascending by id.
std::span<const BuiltinText> BuiltinTexts();

// The built-in text of `id`, or an empty view when the program has none.
std::string_view BuiltinTextOf(int id);

}  // namespace kestrin
