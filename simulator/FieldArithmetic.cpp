/*
 * Adds or subtracts two decimal texts in fixed point. Each text is parsed to signed digits plus a
 * count of places after the point. Both are scaled to the larger count and combined with
 * overflow-checked int64 arithmetic. The result is formatted back to text and padded to match the
 * field's alignment. Any parse, overflow or size failure gives nullopt.
 */
#include "simulator/FieldArithmetic.h"

#include "simulator/LookupLayout.h"

#include <algorithm>
#include <cstdint>

namespace kestrin {

namespace {

// A decimal number as its digits without the point and their places after it.
struct Decimal {
    // The sign is kept in digits; "-12.5" is digits -125 with places 1.
    std::int64_t digits = 0;
    int places = 0;
};

// Any 18 decimal digits stay below the int64 maximum of about 9.2e18.
constexpr int kMostDigits = 18;  // what an int64 holds whatever the digits

std::optional<Decimal> ParseDecimal(std::string_view text)
{
    Decimal d;
    bool negative = false;
    std::size_t i = 0;
    // Only one leading sign is taken. A text of just "-" or "." has no digits and fails, as does a
    // second point or any other character.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int count = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > kMostDigits)
            return std::nullopt;
        d.digits = d.digits * 10 + (c - '0');
        if (point)
            ++d.places;
    }
    if (count == 0)
        return std::nullopt;
    if (negative)
        d.digits = -d.digits;
    return d;
}

bool Scale(Decimal& d, int places)
{
    // Each place multiplies by 10; "3" scaled to 2 places becomes 300.
    for (; d.places < places; ++d.places)
        if (__builtin_mul_overflow(d.digits, 10, &d.digits))
            return false;
    return true;
}

std::string Format(const Decimal& d)
{
    const bool negative = d.digits < 0;
    // The magnitude is taken as unsigned, so even the most negative int64 can be negated.
    std::string digits = std::to_string(negative ? -static_cast<unsigned long long>(d.digits)
                                                 : static_cast<unsigned long long>(d.digits));
    if (d.places > 0) {
        // Zeros are added so that one digit precedes the point: digits 5 with places 2 become
        // "005" and then "0.05".
        if (digits.size() <= static_cast<std::size_t>(d.places))
            digits.insert(0, static_cast<std::size_t>(d.places) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(d.places), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

}  // namespace

std::optional<std::string> AdjustedField(std::string_view field, std::size_t room, std::string_view amount,
                                         bool subtract)
{
    const std::string_view amountText = TrimBlanks(amount);
    const std::string_view fieldText = TrimBlanks(field);
    if (amountText.empty())
        return std::nullopt;
    std::optional<Decimal> by = ParseDecimal(amountText);
    std::optional<Decimal> value = fieldText.empty() ? Decimal{} : ParseDecimal(fieldText);
    if (!by || !value)
        return std::nullopt;
    const int places = std::max(by->places, value->places);
    if (!Scale(*by, places) || !Scale(*value, places))
        return std::nullopt;
    Decimal result{0, places};
    if (subtract ? __builtin_sub_overflow(value->digits, by->digits, &result.digits)
                 : __builtin_add_overflow(value->digits, by->digits, &result.digits))
        return std::nullopt;
    std::string text = Format(result);
    if (text.size() > room)
        return std::nullopt;
    // A result as wide as the smaller of room and the field's length comes back unpadded.
    const std::size_t width = std::min(room, field.size());
    if (text.size() >= width)
        return text;
    const bool allDigits = field.find_first_not_of("0123456789") == std::string_view::npos;
    // Field "0042" minus "5" gives "37", which is padded to "0037"; a result of "-3" becomes
    // "-003".
    if (field.size() > 1 && field.front() == '0' && allDigits) {
        // Zeros fill it as before, after the sign.
        text.insert(text.front() == '-' ? 1 : 0, width - text.size(), '0');
    } else if (field.front() == ' ' && field.back() != ' ') {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

}  // namespace kestrin
