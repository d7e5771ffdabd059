// "-field" and "+field": a lookup field with a quantity subtracted or added.

#include "simulator/FieldArithmetic.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace kestrin {
namespace {

// One row of the table: field is the lookup text with any blanks, room is the widest result
// allowed, amount is the quantity, and subtract picks minus; result is nullopt where AdjustedField
// refuses.
struct Case {
    const char* name;
    const char* field;
    std::size_t room;
    const char* amount;
    bool subtract;
    std::optional<std::string> result;
};

// Lets gtest name a failing case by its name rather than printing the struct's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class AdjustedFieldTest : public ::testing::TestWithParam<Case> {};

TEST_P(AdjustedFieldTest, Computes)
{
    const Case& c = GetParam();
    EXPECT_EQ(AdjustedField(c.field, c.room, c.amount, c.subtract), c.result);
}

// The result keeps the field's form: " 120" - 5 stays right-aligned as " 115", and "0007" - 9
// gives -2, written "-002" in four places. "9999" + 1 needs five places, so it fails in room 4.
// Eighteen nines + 1 fits in 19 digits, while nineteen nines are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustedFieldTest,
    ::testing::Values(Case{"left_aligned", "120 ", 4, "5", true, "115"},
                      Case{"right_aligned_with_blanks", " 120", 4, "5", true, " 115"},
                      Case{"zeros_stay", "0007", 4, "2", true, "0005"},
                      Case{"zeros_after_the_sign", "0007", 4, "9", true, "-002"},
                      Case{"plus", "7", 6, "3", false, "10"}, Case{"blank_field_is_zero", "    ", 4, "3", false, "3"},
                      Case{"empty_delimited_field_is_zero", "", 4, "3", true, "-3"},
                      Case{"decimals_kept", "10.50", 6, "1", true, "9.50"},
                      Case{"decimals_of_the_amount", "10", 6, "0.25", false, "10.25"},
                      Case{"below_one", "0.5", 6, "1", true, "-0.5"},
                      Case{"field_not_a_number", "n/a ", 4, "1", true, std::nullopt},
                      Case{"field_with_two_points", "1.2.3", 6, "1", true, std::nullopt},
                      Case{"empty_amount", "12", 4, "", true, std::nullopt},
                      Case{"amount_not_a_number", "12", 4, "1.2.", true, std::nullopt},
                      Case{"result_too_long", "9999", 4, "1", false, std::nullopt},
                      Case{"too_many_digits", "9999999999999999999", 40, "1", false, std::nullopt},
                      Case{"largest_sum", "999999999999999999", 40, "1", false, "1000000000000000000"}));

}  // namespace
}  // namespace kestrin
