#include "simulator/CheckDigit.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrin {
namespace {

struct LabelCase {
    const char* label;
    bool valid;
};

// Each method against labels whose check is published (EAN-13, EAN-8, UPC-A,
// Luhn card numbers, ISBN-10) or worked out by hand from the method's name.
struct MethodCase {
    int method;
    const char* name;
    std::initializer_list<LabelCase> labels;
};

TEST(CheckDigit, EachMethodVerifiesItsLabels)
{
    const MethodCase cases[] = {
        {1,
         "MOD 10 Double-Add-Double (next high): Luhn",
         {{"79927398713", true},
          {"4111111111111111", true},
          {"4012888888881881", true},
          {"123455", true},
          {"79927398710", false},
          {"4111111111111112", false}}},
        {2,
         "MOD 10 Add-Double-Add (next high)",
         {{"79927398714", true}, {"123459", true}, {"79927398713", false}, {"4111111111111111", false}}},
        {3,
         "MOD 10 Triple-Add-Triple (next high): EAN-13, UPC-A, EAN-8",
         {{"4006381333931", true},
          {"5901234123457", true},
          {"036000291452", true},
          {"96385074", true},
          {"4006381333932", false},
          {"036000291453", false}}},
        {4,
         "MOD 11 Repeat Arithmetic (next high): ISBN-10",
         {{"0306406152", true},
          {"080442957X", true},
          {"080442957x", true},
          {"0198526636", true},
          {"123456789X", true},
          {"10000000009", true},  // the eleventh digit from the check weighs 2 again
          {"0306406153", false},
          {"0804429570", false}}},
        {5,
         "MOD 10 Double-Add-Double (next low)",
         {{"79927398717", true}, {"4111111111111119", true}, {"123455", true}, {"79927398713", false}}},
        {6, "MOD 10 Add-Double-Add (next low)", {{"79927398716", true}, {"123451", true}, {"123459", false}}},
        {7,
         "MOD 10 Triple-Add-Triple (next low)",
         {{"4006381333939", true}, {"036000291458", true}, {"96385076", true}, {"4006381333931", false}}},
        {8,
         "MOD 11 Repeat Arithmetic (next low)",
         {{"0306406159", true},
          {"0804429571", true},
          {"1234567891", true},
          {"5X", true},
          {"10000000002", true},
          {"0306406152", false}}},
    };
    for (const MethodCase& c : cases)
        for (const LabelCase& l : c.labels)
            EXPECT_EQ(VerifyCheckDigit(l.label, c.method), l.valid) << c.name << ": " << l.label;
}

TEST(CheckDigit, LabelsNoMethodCanVerify)
{
    for (int method = 1; method <= kCheckDigitMethods; ++method) {
        EXPECT_FALSE(VerifyCheckDigit("", method)) << method;
        EXPECT_FALSE(VerifyCheckDigit("7", method)) << method;        // a check and no body
        EXPECT_FALSE(VerifyCheckDigit("12A45", method)) << method;    // a letter in the body
        EXPECT_FALSE(VerifyCheckDigit("1234-", method)) << method;    // a check that is no digit
        EXPECT_FALSE(VerifyCheckDigit("12 3455", method)) << method;  // a space
    }
    // No verification takes anything; an unknown method nothing.
    EXPECT_TRUE(VerifyCheckDigit("", 0));
    EXPECT_TRUE(VerifyCheckDigit("ABC", 0));
    EXPECT_FALSE(VerifyCheckDigit("4006381333931", 9));
    EXPECT_FALSE(CheckCharacter("400638133393", 0).has_value());
}

TEST(CheckDigit, OnlyModEleven_WritesTenAsX)
{
    // Body "5": MOD 11 next low gives 10; the MOD 10 methods never do.
    EXPECT_EQ(CheckCharacter("5", 8), 'X');
    EXPECT_EQ(CheckCharacter("5", 4), '1');
    for (const int method : {1, 2, 3, 5, 6, 7}) {
        const std::optional<char> check = CheckCharacter("5", method);
        ASSERT_TRUE(check.has_value());
        EXPECT_TRUE(*check >= '0' && *check <= '9') << method;
    }
}

}  // namespace
}  // namespace kestrin
