/*
 * Checks the two-way mapping between byte codes and their display names: each named code reads
 * back to itself, no name repeats, exactly 252 codes have a name, and lowercase, out-of-range or
 * numeric-for-unnamed text is refused. Also checks which codes may be picked and how a byte
 * sequence is turned into space-led names.
 */
#include "project/CharacterCodeNames.h"

#include <gtest/gtest.h>

#include <set>

using namespace kestrin;

namespace {

TEST(CharacterCodeNamesTest, EveryCodeHasItsNameAndEveryNameOneCode)
{
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, ""},    {1, "Ins"},  {2, "Del"},  {9, "HT"},    {10, "LF"},   {11, "Right"}, {13, "Enter"},
                 {15, "F1"}, {26, "F12"}, {27, "ESC"}, {28, "Exec"}, {29, ""},     {31, ""},      {32, "SP"},
                 {33, "!"},  {65, "A"},   {97, "a"},   {126, "~"},   {127, "DEL"}, {128, "128"},  {255, "255"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterCodeName(static_cast<Byte>(c.code)), c.name) << c.code;
        // Codes with an empty name have no reverse lookup to check.
        if (*c.name != '\0') {
            EXPECT_EQ(CharacterCodeByName(c.name), std::optional<Byte>(static_cast<Byte>(c.code))) << c.name;
        }
    }
    std::set<std::string_view> names;
    for (int code = 0; code < 256; ++code)
        if (!CharacterCodeName(static_cast<Byte>(code)).empty()) {
            EXPECT_TRUE(names.insert(CharacterCodeName(static_cast<Byte>(code))).second) << code;
        }
    // Four codes are left without a name; the table shows 0, 29 and 31 among them.
    EXPECT_EQ(names.size(), 252u);
    for (const char* unknown : {"", "del", "enter", "F13", "256", "29", "AB"})
        EXPECT_EQ(CharacterCodeByName(unknown), std::nullopt) << unknown;
}

TEST(CharacterCodeNamesTest, PickableCodesAndTheNameTextOfASequence)
{
    for (int code : {0, 10, 13, 29, 30, 31})
        EXPECT_FALSE(CharacterCodePickable(static_cast<Byte>(code))) << code;
    for (int code : {1, 9, 14, 27, 28, 32, 127, 128, 255})
        EXPECT_TRUE(CharacterCodePickable(static_cast<Byte>(code))) << code;

    // The rest of the array is zero, so rendering stops at index 3 and the 66 after it is never
    // shown.
    const char prefix[10] = {15, 65, 27, 0, 66};
    EXPECT_EQ(CharacterCodeNameText(prefix, 10), " F1 A ESC");
    const char full[2] = {'A', static_cast<char>(200)};
    // Codes from 128 up are named by their decimal value.
    EXPECT_EQ(CharacterCodeNameText(full, 2), " A 200");
    EXPECT_EQ(CharacterCodeNameText(full, 1), " A");
}

}  // namespace
