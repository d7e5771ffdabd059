/*
 * Tests the free rules of the Form page's line table. They cover when a data-type change resets a
 * line's extended properties, folding and listing signed lookup fields, the target list,
 * typed-length clamping, prompt cutting by font, and which line controls each type enables. Each
 * rule is a free function over type codes, bytes or text, checked against a table of cases.
 */
#include "editors/FormPageRules.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrin {
namespace {

TEST(FormPageRules, TypeChangeResetsExtendedPropertiesByPair)
{
    struct Case {
        int oldType, newType;
        bool resets;
    };
    const Case cases[] = {
        {TypeText, TypeInteger, false},                                       // text to integer keeps them
        {TypeText, TypeFixed, true},                                          // text to fixed data
        {TypeFixed, TypeText, true},                                          // fixed data to text
        {TypeText, TypeNil, true},           {TypeLookup, TypeFixed, false},  // 8..14 from lookup keeps them
        {TypeAlphameric, TypePrompt, false},                                  // 8..14 from alphameric keeps them
        {TypeInteger, TypeCounter, true},    {TypeLookup, TypeText, true},    // 1..7 from 7..13 resets
        {TypeExtension, TypeLookup, true},   {TypePause, TypeReal, true},
        {TypeAlphameric, TypeText, false},  // 1..7 from 14 keeps them
        {TypeReal, TypeLookup, false},       {TypeNil, TypeBoolean, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResetsExtendedProperties(c.oldType, c.newType), c.resets) << c.oldType << " -> " << c.newType;
}

TEST(FormPageRules, ResetClearsTheLineAndOnlyIt)
{
    FormRecord form{};
    for (int j : {2, 3}) {
        form.fixedLengthOn[j] = 1;
        form.alignment[j] = 3;
        form.fixedLength[j] = 12;
        form.initialOn[j] = 1;
        SetText(form.initialValue[j], "42");
        form.prefixOn[j] = 1;
        SetText(form.prefixCode[j], "\x02\x05");
        form.suffixOn[j] = 1;
        SetText(form.suffixCode[j], "\x03");
        form.inputMark[j] = '_';
        form.checkDigit[j] = 4;
        form.autoEnter[j] = 2;
    }
    ResetExtendedProperties(form, 2);

    // The byte fields are summed, so any one left non-zero fails the check.
    EXPECT_EQ(form.fixedLengthOn[2] + form.alignment[2] + form.fixedLength[2] + form.initialOn[2] + form.prefixOn[2] +
                  form.suffixOn[2] + form.inputMark[2] + form.checkDigit[2],
              0);
    EXPECT_EQ(TextOf(form.initialValue[2]), "");
    EXPECT_EQ(TextOf(form.prefixCode[2]), "");
    EXPECT_EQ(TextOf(form.suffixCode[2]), "");
    EXPECT_EQ(form.autoEnter[2], 2);  // not an extended property of this rule
    EXPECT_EQ(form.checkDigit[3], 4);
    EXPECT_EQ(TextOf(form.prefixCode[3]), "\x02\x05");
}

TEST(FormPageRules, SignedLookupFieldsFoldForUnsignedTypes)
{
    struct Case {
        int field, type, kept;
    };
    // Values 9 to 16 are "-field 1" to "-field 8", and 17 to 24 are "+field 1" to "+field 8". For
    // unsigned types each folds to its plain field by subtracting 8 or 16 (11 - 8 = 3, 24 - 16 =
    // 8), while 0 to 8 are kept.
    const Case cases[] = {
        {11, TypeText, 3},                            // "-field 3" becomes "field 3"
        {16, TypeText, 8},                            // "-field 8"
        {24, TypeLetter, 8},                          // "+field 8"
        {17, TypeBoolean, 1},                         // "+field 1"
        {9, TypeLookup, 1},   {11, TypeInteger, 11},  // integer, real and auto(+/-) keep the sign
        {19, TypeReal, 19},   {24, TypeAuto, 24},    {5, TypeText, 5}, {0, TypeAlphameric, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldLookupField(static_cast<Byte>(c.field), c.type), c.kept) << c.field << " type " << c.type;
}

TEST(FormPageRules, LookupFieldListOffersSignsOnlyForSignedTypes)
{
    for (int type = 0; type <= 14; ++type) {
        // The item index is the stored field value, so a signed type's list appends items 9 to 24
        // after the nine shared ones.
        const auto items = LookupFieldItems(type);
        const bool signed_ = type == TypeInteger || type == TypeReal || type == TypeAuto;
        ASSERT_EQ(items.size(), signed_ ? 25u : 9u) << type;
        // Item 0 carries text 1211 and no number; items 1 to 8 share text 1361 with numbers 1 to
        // 8.
        EXPECT_EQ(items[0], (ListItem{1211}));
        EXPECT_EQ(items[8], (ListItem{1361, 8}));
        if (signed_) {
            EXPECT_EQ(items[9], (ListItem{1362, 1}));
            EXPECT_EQ(items[24], (ListItem{1363, 8}));
        }
    }
}

TEST(FormPageRules, TargetListCodesMainFormsAndMenus)
{
    // Item 0 stands alone, followed by two blocks of ten items, each numbered 1 to 10.
    const auto items = TargetItems();
    ASSERT_EQ(items.size(), 21u);
    EXPECT_EQ(items[0], (ListItem{1212}));
    EXPECT_EQ(items[1], (ListItem{1214, 1}));
    EXPECT_EQ(items[10], (ListItem{1214, 10}));
    EXPECT_EQ(items[11], (ListItem{1213, 1}));
    EXPECT_EQ(items[20], (ListItem{1213, 10}));
}

TEST(FormPageRules, TypedLengthsAreClampedAndBooleanStoresOne)
{
    struct Case {
        const char* typed;
        int type;
        int value;
        const char* shown;  // nullptr: the edit keeps the typed text
    };
    // Lengths clamp to 80 and never wrap, even for twenty digits. Leading zeros are read ("007" is
    // 7) without rewriting the edit, and any letter makes the value 0 and shows "0". An empty edit
    // stores 0 but stays empty. Boolean always stores 1, though above 80 it still shows "80".
    const Case cases[] = {
        {"40", TypeText, 40, nullptr},
        {"80", TypeText, 80, nullptr},
        {"81", TypeText, 80, "80"},
        {"95", TypeInteger, 80, "80"},
        {"99999999999999999999", TypeText, 80, "80"},
        {"007", TypeText, 7, nullptr},
        {"", TypeText, 0, nullptr},
        {"ab", TypeText, 0, "0"},
        {"4a", TypeText, 0, "0"},
        {"0", TypeBoolean, 1, nullptr},
        {"80", TypeBoolean, 1, nullptr},
        {"95", TypeBoolean, 1, "80"},
        {"", TypeBoolean, 1, nullptr},
    };
    for (const Case& c : cases) {
        const LengthEntry entry = ReadLength(c.typed, c.type);
        EXPECT_EQ(entry.value, c.value) << c.typed;
        EXPECT_EQ(entry.shown, c.shown ? std::optional<std::string>(c.shown) : std::nullopt) << c.typed;
    }
}

TEST(FormPageRules, PromptsAreCutToTheFontWidth)
{
    // The large font (1) keeps 15 characters and the small font (0) keeps 20, so a
    // sixteen-character prompt fits only the small one.
    EXPECT_EQ(CutPrompt("ABCDEFGHIJKLMNOP", PromptLimitOf(1)), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(CutPrompt("ABCDEFGHIJKLMNOPQRSTU", PromptLimitOf(0)), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(CutPrompt("ABCDEFGHIJKLMNOP", PromptLimitOf(0)), "ABCDEFGHIJKLMNOP");
}

// "1" per enabled control, in the order: data type, prompt, more, input
// source, lookup field, lengths.
std::string EnablingPattern(const LineEnabling& e)
{
    std::string s;
    for (bool b : {e.dataType, e.prompt, e.more, e.inputSource, e.lookupField, e.lengths})
        s += b ? '1' : '0';
    return s;
}

TEST(FormPageRules, LineEnablingFollowsTypeAndFont)
{
    // One pattern per data type 0 to 14, in EnablingPattern's order.
    const char* const byType[15] = {
        "100000",                                          // nil
        "111111", "111111", "111111", "111111", "111111",  // text, integer, real, letter, auto
        "111110",                                          // boolean
        "111010",                                          // lookup
        "111000",                                          // fixed data
        "110000", "110000", "110000",                      // prompt, counter, pass down
        "100000",                                          // extension
        "110000",                                          // pause
        "111111",                                          // alphameric
    };
    for (int type = 0; type <= 14; ++type) {
        EXPECT_EQ(EnablingPattern(LineEnablingOf(type, 0, 0)), byType[type]) << "type " << type;
        EXPECT_EQ(EnablingPattern(LineEnablingOf(type, 7, 0)), byType[type]) << "type " << type << " line 8";
        EXPECT_EQ(EnablingPattern(LineEnablingOf(type, 3, 1)), byType[type]) << "type " << type << " large";
        // With the large font, line index 4 and beyond disable every control whatever the type.
        // Line index 3 still follows the type as in the small font.
        EXPECT_EQ(EnablingPattern(LineEnablingOf(type, 4, 1)), "000000") << "type " << type << " line 5 large";
    }
}

}  // namespace
}  // namespace kestrin
