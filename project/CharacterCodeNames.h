#pragma once

#include "project/Project.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The names under which character codes are shown wherever a setting holds
// codes rather than text (prefix and suffix codes, code IDs): "Enter",
// "F1", "ESC", "SP", the character itself for 33..126, "DEL", and the
// decimal value for 128..255. Codes 0 and 29..31 have no name.
std::string_view CharacterCodeName(Byte code);

// The code named `name`, exactly as CharacterCodeName spells it (letter case
// counts: "Del" is 2, "DEL" is 127).
std::optional<Byte> CharacterCodeByName(std::string_view name);

// Whether the user may pick the code: all but 0, LF, Enter and 29..31.
bool CharacterCodePickable(Byte code);

// The code-name text of a sequence: a blank and the name of each code up to
// the first 0, at most `capacity` codes (15, 65, 27 give " F1 A ESC").
std::string CharacterCodeNameText(const char* codes, std::size_t capacity);

}  // namespace kestrin
