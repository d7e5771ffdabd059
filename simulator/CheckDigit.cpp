/*
 * Computes and verifies check characters for strings of digits. CheckCharacter walks the body from
 * its rightmost digit and weights each digit through Weighted by the method's scheme. It then
 * reduces the sum modulo 10, or modulo 11 for repeat arithmetic. kMethods maps methods 1..8 to a
 * scheme and a next-high or next-low rule. VerifyCheckDigit splits a label into body and last
 * character and compares that character with the computed one.
 */
#include "simulator/CheckDigit.h"

namespace kestrin {

namespace {

enum class Scheme { DoubleAddDouble, AddDoubleAdd, TripleAddTriple, RepeatArithmetic };

struct Method {
    Scheme scheme;
    bool nextHigh;
};

// Methods 1..8 in the order the field properties dialog lists them.
constexpr Method kMethods[kCheckDigitMethods] = {
    {Scheme::DoubleAddDouble, true},  {Scheme::AddDoubleAdd, true},      {Scheme::TripleAddTriple, true},
    {Scheme::RepeatArithmetic, true}, {Scheme::DoubleAddDouble, false},  {Scheme::AddDoubleAdd, false},
    {Scheme::TripleAddTriple, false}, {Scheme::RepeatArithmetic, false},
};

// What digit `digit` adds at `position` (1 = the rightmost digit of the body).
int Weighted(Scheme scheme, int digit, int position)
{
    const bool odd = position % 2 == 1;
    switch (scheme) {
    case Scheme::DoubleAddDouble:
    case Scheme::AddDoubleAdd: {
        // Under DoubleAddDouble, odd positions double: digit 8 at position 1 gives 16, which adds
        // 1 + 6 = 7. Under AddDoubleAdd only even positions double.
        const bool doubled = (scheme == Scheme::DoubleAddDouble) == odd;
        const int product = doubled ? 2 * digit : digit;
        return product / 10 + product % 10;
    }
    case Scheme::TripleAddTriple: return odd ? 3 * digit : digit;
    // Weights cycle through 2..10: position 1 weighs 2, position 9 weighs 10, and position 10
    // weighs 2 again.
    case Scheme::RepeatArithmetic: return (2 + (position - 1) % 9) * digit;
    }
    return 0;
}

}  // namespace

std::optional<char> CheckCharacter(std::string_view body, int method)
{
    if (method < 1 || method > kCheckDigitMethods || body.empty())
        return std::nullopt;
    const Method& m = kMethods[method - 1];
    int sum = 0;
    int position = 0;
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        if (*it < '0' || *it > '9')
            return std::nullopt;
        sum += Weighted(m.scheme, *it - '0', ++position);
    }
    const int modulus = m.scheme == Scheme::RepeatArithmetic ? 11 : 10;
    // Under method 1, body "7992739871" sums to 67, and (10 - 7) % 10 = 3 gives '3'. The outer %
    // turns a sum already at a multiple into 0 rather than 10, so only modulus 11 under next low
    // can yield 10, written 'X'.
    const int check = m.nextHigh ? (modulus - sum % modulus) % modulus : sum % modulus;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

bool VerifyCheckDigit(std::string_view label, int method)
{
    if (method == 0)
        return true;
    // A label needs at least one body character before its check character.
    if (label.size() < 2)
        return false;
    const std::optional<char> check = CheckCharacter(label.substr(0, label.size() - 1), method);
    // A lowercase 'x' is accepted as the MOD-11 'X'.
    const char last = label.back() == 'x' ? 'X' : label.back();
    return check && *check == last;
}

}  // namespace kestrin
