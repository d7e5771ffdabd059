/*
 * Tests the editor for one form line's field properties: the ValidInitialValue rule, the
 * typed-text methods, the corrections made on opening and the control enabling it reports. A
 * FieldProperties is built over a form, a line index and a lookup flag, and each typed method
 * stores into that form at once. Each method returns nullopt or the text the edit should show
 * instead. Ok finishes the picks and the mark rule, while Cancel puts back the form as it was
 * before construction. Records are compared byte for byte, so any stray write fails a test.
 */
#include "editors/FieldProperties.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kestrin;

namespace {

using Box = FieldProperties::Box;

// Form 1 of a new project with line 1 (index 0) of type `type`.
FormRecord FormWith(int type)
{
    // Static, so the texts are built once for every call, but each call copies form 1 out of its
    // own new project, so tests never share a record.
    static const test::EnglishTexts texts;
    FormRecord form = test::NewProject(texts.defaults)->forms[0];
    form.dataType[0] = static_cast<Byte>(type);
    return form;
}

bool Same(const FormRecord& a, const FormRecord& b)
{
    // Compares every byte of the two records, so a change to any field makes them differ.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FieldPropertiesTest, InitialValueRulesPerDataType)
{
    struct Case {
        int type;
        const char* typed;
        const char* valid;
    };
    // Integer keeps only digits ("1.5" gives "15"). Real and auto also keep one dot but drop the
    // minus, and for real a second dot removes both ("1.5." gives "15"). Boolean keeps a first
    // character only when it is accepted. Alphameric stops at the first character that is not an
    // ASCII letter or digit ("AB-12" gives "AB"), whereas integer filters and goes on ("12a3"
    // gives "123").
    const Case cases[] = {
        {TypeInteger, "12a3", "123"},
        {TypeInteger, "1.5", "15"},
        {TypeReal, "1.5", "1.5"},
        {TypeReal, "1.5.", "15"},
        {TypeReal, "-2.5x", "2.5"},
        {TypeAuto, "-5", "5"},
        {TypeAuto, "0.25", "0.25"},
        {TypeBoolean, "Y", "Y"},
        {TypeBoolean, "x", ""},
        {TypeBoolean, "yes", "y"},
        {TypeBoolean, "0", "0"},
        {TypeBoolean, "f", "f"},
        {TypeBoolean, "", ""},
        {TypeAlphameric, "AB-12", "AB"},
        {TypeAlphameric, "ab12CD", "ab12CD"},
        {TypeAlphameric, "-AB", ""},
        {TypeAlphameric, "A\xE9", "A"},  // ASCII letters only
        {TypeLetter, "any 9 chr", "any 9 chr"},
        {TypeText, "1234567890", "123456789"},  // nine characters are kept
        {TypeInteger, "12345678901", "123456789"},
        {TypeFixed, "-x.", "-x."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidInitialValue(c.typed, c.type), c.valid) << c.type << " " << c.typed;
}

TEST(FieldPropertiesTest, TypedTextsStoreAndSayWhatTheEditShows)
{
    FormRecord form = FormWith(TypeInteger);
    // The false lookup flag opens the field dialog, which is the kind that corrects the form on
    // opening.
    FieldProperties p(form, 0, false);

    // Initial value: a rule that changed the text puts the result back; the
    // length limit alone does not.
    EXPECT_EQ(p.TypeInitialValue("12a3"), std::optional<std::string>("123"));
    EXPECT_EQ(TextOf(form.initialValue[0]), "123");
    // Ten digits pass the integer rule, so only the nine-character limit applies: the form holds
    // "123456789" but nullopt leaves the edit's text as it is.
    EXPECT_EQ(p.TypeInitialValue("1234567890"), std::nullopt);
    EXPECT_EQ(TextOf(form.initialValue[0]), "123456789");

    // Input mark: two characters store the first and stay; a third cuts.
    EXPECT_EQ(p.TypeInputMark("AB"), std::nullopt);
    // Only the first character is stored. Two characters return nullopt, three return "A" for the
    // edit, and an empty text stores 0.
    EXPECT_EQ(form.inputMark[0], 'A');
    EXPECT_EQ(p.TypeInputMark("ABC"), std::optional<std::string>("A"));
    EXPECT_EQ(p.TypeInputMark(""), std::nullopt);
    EXPECT_EQ(form.inputMark[0], 0);

    struct Number {
        LengthEntry (FieldProperties::*type)(std::string_view);
        const Byte* stored;
        const char* typed;
        int value;
        const char* shown;  // nullptr: the edit keeps the typed text
    };
    // Fixed length and partial start clamp to 255, a byte's range, so "300" stays 255 instead of
    // wrapping to 44. Letters give 0 for fixed and partial length but 1 for partial start. Partial
    // length clamps to 80, and an empty text stores 0 with the edit left as typed.
    const Number numbers[] = {
        {&FieldProperties::TypeFixedLength, &form.fixedLength[0], "12", 12, nullptr},
        {&FieldProperties::TypeFixedLength, &form.fixedLength[0], "255", 255, nullptr},
        {&FieldProperties::TypeFixedLength, &form.fixedLength[0], "256", 255, "255"},
        {&FieldProperties::TypeFixedLength, &form.fixedLength[0], "99999999999", 255, "255"},
        {&FieldProperties::TypeFixedLength, &form.fixedLength[0], "4x", 0, "0"},
        {&FieldProperties::TypeFixedLength, &form.fixedLength[0], "", 0, nullptr},
        {&FieldProperties::TypePartialStart, &form.partialStart[0], "300", 255, "255"},  // one byte: no wrap
        {&FieldProperties::TypePartialStart, &form.partialStart[0], "77", 77, nullptr},
        {&FieldProperties::TypePartialStart, &form.partialStart[0], "ab", 1, "1"},
        {&FieldProperties::TypePartialStart, &form.partialStart[0], "", 0, nullptr},
        {&FieldProperties::TypePartialLength, &form.partialLength[0], "81", 80, "80"},
        {&FieldProperties::TypePartialLength, &form.partialLength[0], "x", 0, "0"},
        {&FieldProperties::TypePartialLength, &form.partialLength[0], "9", 9, nullptr},
    };
    for (const Number& n : numbers) {
        const LengthEntry entry = (p.*n.type)(n.typed);
        EXPECT_EQ(*n.stored, n.value) << n.typed;
        EXPECT_EQ(entry.shown, n.shown ? std::optional<std::string>(n.shown) : std::nullopt) << n.typed;
    }
}

TEST(FieldPropertiesTest, SixCharacterLeadingCodeFillsItsFieldAndNoMore)
{
    FormRecord form = FormWith(TypeText);
    SetText(form.leadingCode[1], "XYZ");
    FieldProperties p(form, 0, false);
    EXPECT_EQ(p.TypeLeadingCode("ABCDEFG"), std::optional<std::string>("ABCDEF"));
    EXPECT_EQ(std::string(form.leadingCode[0], 6), "ABCDEF");
    EXPECT_EQ(LeadingCodeOf(form, 0), "ABCDEF");
    EXPECT_EQ(LeadingCodeOf(form, 1), "XYZ");
    EXPECT_EQ(p.TypeLeadingCode("ABCDEF"), std::nullopt);

    // Reopened, the full field shows its six characters and stays as it is.
    const FormRecord before = form;
    FieldProperties again(form, 0, false);
    EXPECT_EQ(again.Opened().leadingCode, "ABCDEF");
    EXPECT_TRUE(Same(form, before));
    // A shorter code is stored as typed, and LeadingCodeOf ends it after two characters.
    EXPECT_EQ(again.TypeLeadingCode("AB"), std::nullopt);
    EXPECT_EQ(LeadingCodeOf(form, 0), "AB");
    EXPECT_EQ(LeadingCodeOf(form, 1), "XYZ");
}

TEST(FieldPropertiesTest, OpeningCorrectsAndCancelRestoresEveryByte)
{
    FormRecord form = FormWith(TypeInteger);
    form.partialStart[0] = 0;
    form.partialLength[0] = 0;
    SetText(form.initialValue[0], "4a2");
    form.inputMark[0] = '_';
    form.checkDigit[0] = 4;
    // Taken before the editor is built, so the Cancel check covers the opening corrections as well
    // as the later edits.
    const FormRecord before = form;

    FieldProperties p(form, 0, false);
    // Opening raises a zero partial start to 1 and a zero partial length to 80, and it passes the
    // initial value through the integer rule ("4a2" gives "42").
    EXPECT_EQ(form.partialStart[0], 1);
    EXPECT_EQ(form.partialLength[0], 80);
    EXPECT_EQ(TextOf(form.initialValue[0]), "42");
    const FieldProperties::View& v = p.Opened();
    EXPECT_EQ(v.partialStart, "1");
    EXPECT_EQ(v.partialLength, "80");
    EXPECT_EQ(v.initialValue, "42");
    EXPECT_EQ(v.inputMark, "_");
    EXPECT_TRUE(v.showMark);
    EXPECT_TRUE(v.checkDigitOn);
    // The stored check digit 4 shows as method index 3 with the box on; the index is one less than
    // the stored value.
    EXPECT_EQ(v.checkMethod, 3);

    p.Toggle(Box::FixedLength);
    p.TypeFixedLength("12");
    p.Toggle(Box::ShowMark);
    p.prefixPick[0] = 15;
    p.Cancel();
    EXPECT_TRUE(Same(form, before));

    // A length above 80 is corrected too; the lookup dialog corrects nothing.
    form.partialLength[0] = 200;
    FieldProperties q(form, 0, false);
    EXPECT_EQ(form.partialLength[0], 80);
    q.Cancel();
    form.dataType[0] = TypeLookup;
    const FormRecord lookupBefore = form;
    // With the lookup flag set, the constructor writes nothing.
    FieldProperties lookup(form, 0, true);
    EXPECT_TRUE(Same(form, lookupBefore));
}

TEST(FieldPropertiesTest, OkWritesThePicksAndTheMarkRule)
{
    FormRecord form = FormWith(TypeText);
    form.inputMark[0] = '*';
    SetText(form.prefixCode[0], "AB");
    {
        FieldProperties p(form, 0, false);
        // Each stored prefix character is shown after a space, so "AB" appears as " A B".
        EXPECT_EQ(p.Opened().prefixText, " A B");
        // Toggle returns the box's new state. The mark box opened on because a mark was stored, so
        // one toggle turns it off.
        EXPECT_FALSE(p.Toggle(Box::ShowMark));
        // An empty start stores 0 here, and Ok raises it to 1.
        p.TypePartialStart("");
        const char picked[10] = {15, 65, 27};
        std::memcpy(p.suffixPick, picked, 10);
        EXPECT_EQ(form.suffixCode[0][0], 0);  // nothing reaches the codes before OK
        p.Ok();
    }
    EXPECT_EQ(form.inputMark[0], 0);  // the box was off
    EXPECT_EQ(form.partialStart[0], 1);
    EXPECT_EQ(std::string(form.suffixCode[0], 10), std::string("\x0F"
                                                               "A\x1B\0\0\0\0\0\0\0",
                                                               10));
    EXPECT_EQ(TextOf(form.prefixCode[0]), "AB");

    form.inputMark[0] = '*';
    // A stored mark opens with its box on, so this Ok keeps it.
    FieldProperties kept(form, 0, false);
    kept.Ok();
    EXPECT_EQ(form.inputMark[0], '*');

    form.dataType[0] = TypeLookup;
    FieldProperties lookup(form, 0, true);
    lookup.Ok();
    EXPECT_EQ(form.inputMark[0], 0);  // a lookup line never has one
}

TEST(FieldPropertiesTest, FieldDialogEnablingFollowsTypeAndBoxes)
{
    struct Case {
        int type;
        bool initialBox, markBox, decimals;
    };
    const Case cases[] = {
        {TypeText, true, true, false},    {TypeInteger, true, true, false}, {TypeReal, true, true, true},
        {TypeBoolean, true, true, false}, {TypeFixed, false, false, false}, {TypeAlphameric, true, true, false},
    };
    for (const Case& c : cases) {
        FormRecord form = FormWith(c.type);
        FieldProperties p(form, 0, false);
        FieldProperties::Enabling e = p.Enabled();
        EXPECT_EQ(e.initialBox, c.initialBox) << c.type;
        EXPECT_EQ(e.markBox, c.markBox) << c.type;
        EXPECT_EQ(e.decimals, c.decimals) << c.type;
        EXPECT_FALSE(e.initialValue || e.mark || e.fixedLength || e.prefix || e.suffix || e.partial || e.leading ||
                     e.checkMethod)
            << c.type;

        for (Box b : {Box::FixedLength, Box::Initial, Box::Prefix, Box::Suffix, Box::ShowMark, Box::Partial,
                      Box::Leading, Box::CheckDigit})
            EXPECT_TRUE(p.Toggle(b)) << c.type;
        e = p.Enabled();
        EXPECT_EQ(e.initialValue, c.initialBox) << c.type;  // fixed data keeps its edits off
        EXPECT_EQ(e.mark, c.markBox) << c.type;
        EXPECT_TRUE(e.fixedLength && e.prefix && e.suffix && e.partial && e.leading && e.checkMethod) << c.type;
    }
}

TEST(FieldPropertiesTest, CheckDigitBoxPicksTheFirstMethod)
{
    FormRecord form = FormWith(TypeInteger);
    FieldProperties p(form, 0, false);
    EXPECT_TRUE(p.Toggle(Box::CheckDigit));
    // Turning the box on stores 1, the first method. SetCheckMethod(3) stores 4, and turning the
    // box off stores 0 and disables the method list.
    EXPECT_EQ(form.checkDigit[0], 1);
    p.SetCheckMethod(3);
    EXPECT_EQ(form.checkDigit[0], 4);
    EXPECT_FALSE(p.Toggle(Box::CheckDigit));
    EXPECT_EQ(form.checkDigit[0], 0);
    EXPECT_FALSE(p.Enabled().checkMethod);
}

TEST(FieldPropertiesTest, LookupDialogEnablingHangsOnSaveFieldData)
{
    FormRecord form = FormWith(TypeLookup);
    form.fixedLengthOn[0] = 1;
    form.prefixOn[0] = 1;
    FieldProperties p(form, 0, true);
    EXPECT_EQ(p.Enabled(), FieldProperties::Enabling{});  // everything off while not saved
    EXPECT_TRUE(p.Opened().fixedLengthOn);                // the boxes still show the stored states

    // Toggling Box::Initial on enables the lookup boxes, and each edit then follows its own stored
    // box: fixed length and prefix were stored on.
    EXPECT_TRUE(p.Toggle(Box::Initial));
    FieldProperties::Enabling on;
    on.lookupBoxes = true;
    on.fixedLength = true;
    on.prefix = true;
    EXPECT_EQ(p.Enabled(), on);
    p.Toggle(Box::Suffix);
    p.Toggle(Box::FixedLength);
    on.suffix = true;
    on.fixedLength = false;
    EXPECT_EQ(p.Enabled(), on);
    p.Toggle(Box::Initial);
    EXPECT_EQ(p.Enabled(), FieldProperties::Enabling{});
}

}  // namespace
