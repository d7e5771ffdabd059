#pragma once

// The check-digit methods a form line can verify on a scanned label
// (`FormRecord::checkDigit` 1..8). The last character of a label is its
// check character; the others are weighted digit by digit from the right
// (the rightmost one first), summed, and the sum decides the check:
//
// - "Double-Add-Double": weights 2, 1, 2, ... (the Luhn scheme); a doubled
//   digit adds the digits of its product (16 adds 7).
// - "Add-Double-Add": weights 1, 2, 1, ..., doubled digits as above.
// - "Triple-Add-Triple": weights 3, 1, 3, ... (EAN-13, EAN-8, UPC-A);
//   products add as they are.
// - "Repeat Arithmetic" (MOD 11): weights 2, 3, ... 10, then 2 again
//   (ISBN-10 for a nine-digit body); a check of 10 is written "X".
//
// "next high" takes the check that raises the sum to the next multiple of
// the modulus ((m - sum % m) % m); "next low" the one that lowers it to the
// multiple below (sum % m).

#include <optional>
#include <string_view>

namespace kestrin {

constexpr int kCheckDigitMethods = 8;

// The check character for `body` under `method` (1..8); none when the
// method is unknown, the body is empty or holds a character that is not a
// digit.
std::optional<char> CheckCharacter(std::string_view body, int method);

// Whether `label`'s last character is the check character of the rest.
// Method 0 (no verification) accepts every label.
bool VerifyCheckDigit(std::string_view label, int method);

}  // namespace kestrin
