/*
 * Checks the conversion of older-layout project files. OlderFile builds a zero-filled 10510-byte
 * image with an 8-byte tag and writes bytes and NUL-ended texts at fixed offsets. The fixture
 * writes that image into a temporary directory and reads it into a fresh default project with
 * ReadProjectFile, expecting success and no prompts. Each test then compares fields of the
 * converted project: settings bits taken or kept, form lines with translated data types, date and
 * time codes turned into stamp fields, menus, lookups, system settings, prompt rows, and block C,
 * which is used only when its marker byte is 64.
 */
#include "base/ScriptedPrompter.h"
#include "project/ProjectFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// An older-layout file built byte by byte.
class OlderFile {
public:
    // Only the 8 tag bytes are copied, without a terminator, and everything else stays zero, so
    // any field a test does not set reads as 0.
    explicit OlderFile(const char* tag = "Kiv-4.00") : bytes_(10510, '\0') { std::memcpy(bytes_.data(), tag, 8); }

    void Set(std::size_t offset, unsigned value) { bytes_[offset] = static_cast<char>(value); }
    // Copies the terminating NUL as well, so a text takes strlen + 1 bytes at the offset.
    void Text(std::size_t offset, const char* text)
    {
        std::memcpy(bytes_.data() + offset, text, std::strlen(text) + 1);
    }
    // Form n (0-based) field at old offset o.
    void Form(int n, std::size_t o, unsigned value) { Set(2535 + 601 * static_cast<std::size_t>(n) + o, value); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class OlderLayoutTest : public ::testing::Test {
protected:
    EnglishTexts texts;
    QTemporaryDir dir;

    // out receives the read result so that callers can check the layout; the EXPECTs fail the test
    // if the read fails or shows anything.
    std::unique_ptr<Project> Convert(const OlderFile& file, ProjectReadResult* out = nullptr)
    {
        auto p = NewProject(texts.defaults);
        ScriptedPrompter prompter;
        const auto result = ReadProjectFile(WriteFile(dir, "old.KPR", file.bytes()), *p, texts.catalogue, prompter);
        EXPECT_TRUE(result.ok());
        EXPECT_TRUE(prompter.shown.empty());
        if (out)
            *out = result;
        return p;
    }
};

TEST_F(OlderLayoutTest, BothTagsAreReadAndTheirPathIsNotKept)
{
    for (const char* tag : {"Kiv-4.00", "Kiv-3.10"}) {
        ProjectReadResult result;
        Convert(OlderFile(tag), &result);
        EXPECT_EQ(result.layout, ProjectReadResult::Layout::Older);
        EXPECT_EQ(result.olderTag, tag);
        // keepsPath is false for both tags.
        EXPECT_FALSE(result.keepsPath());
    }
}

// Bytes 11 to 34 are all 0xFF, so each converted barcode byte shows which bits came from the file:
// 0xFF was taken whole, other values kept the new project's bits or were not converted.
TEST_F(OlderLayoutTest, SettingsBlockAGoesToReaderAndWedgeBitByBit)
{
    OlderFile f;
    for (std::size_t i = 0; i < 24; ++i)
        f.Set(11 + i, 0xFF);
    f.Set(8, 0x42);
    f.Set(9, 0x43);
    const auto p = Convert(f);
    const Byte* b = p->barcode;
    EXPECT_EQ(p->headerReserve[0], 0x42);
    EXPECT_EQ(p->headerReserve[1], 0x43);
    for (int i : {0, 1, 5, 6, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        EXPECT_EQ(b[i], 0xFF) << "byte " << i;
    EXPECT_EQ(b[2], 0xFE);   // bit 0 stays (0 in a new project)
    EXPECT_EQ(b[3], 0x3F);   // not converted
    EXPECT_EQ(b[4], 0x80);   // not converted
    EXPECT_EQ(b[7], 0xF8);   // bits 2-0 stay
    EXPECT_EQ(b[8], 0x00);   // not converted
    EXPECT_EQ(b[11], 0xDF);  // bit 5 stays
    EXPECT_EQ(b[22], 0x1F);  // bits 7-5 stay
    EXPECT_EQ(p->wedge.keyboardType, 0xFF);
    EXPECT_EQ(p->wedge.addCrLf, 1);  // only block C sets it
}

TEST_F(OlderLayoutTest, FormLinesMoveFourteenBytesAndTypesAreTranslated)
{
    OlderFile f;
    const int types[8] = {1, 5, 6, 8, 9, 2, 12, 7};
    // Line j's old type types[j] must become expected[j]; 1, 2, 7 and 12 stay as they are, while
    // the others change.
    const int expected[8] = {1, 8, 9, 12, 6, 2, 12, 7};
    // Form(3, o, v) writes byte 2535 + 601 * 3 + o, for example 4340 for o = 2.
    f.Form(3, 0, 1);   // font
    f.Form(3, 1, 12);  // esc -> menu 2
    f.Form(3, 2, 5);   // next -> form 5
    f.Form(3, 5, 3);   // record action
    f.Form(3, 6, 2);   // lookup file
    // Old per-line fields start at 15 (type), 7 (lookup field), 207 (maximum length) and 583 (auto
    // enter), one byte per line.
    for (std::size_t j = 0; j < 8; ++j) {
        f.Form(3, 15 + j, static_cast<unsigned>(types[j]));
        f.Form(3, 7 + j, static_cast<unsigned>(j + 1));
        f.Form(3, 207 + j, static_cast<unsigned>(40 + j));
        f.Form(3, 583 + j, 2);
    }
    // Texts sit at the form's base plus a table start plus the row times its width: 21 bytes for
    // prompts, 10 for initial values, and 6 for leading codes.
    f.Text(2535 + 601 * 3 + 23 + 21 * 2, "Batch");
    f.Text(2535 + 601 * 3 + 247 + 10 * 1, "12345");
    f.Text(2535 + 601 * 3 + 535 + 6 * 7, "AB");
    f.Form(3, 599, 6);
    const auto converted = Convert(f);
    const FormRecord& r = converted->forms[3];
    EXPECT_EQ(r.font, 1);
    EXPECT_EQ(r.escTarget, 12);
    EXPECT_EQ(r.nextTarget, 5);
    EXPECT_EQ(r.recordAction, 3);
    EXPECT_EQ(r.lookupFile, 2);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(r.dataType[j], expected[j]) << "line " << j;
        EXPECT_EQ(r.lookupField[j], j + 1);
        EXPECT_EQ(r.maxLength[j], 40 + j);
        EXPECT_EQ(r.autoEnter[j], 2);
    }
    EXPECT_EQ(TextOf(r.prompt[2]), "Batch");
    EXPECT_EQ(TextOf(r.initialValue[1]), "12345");
    EXPECT_EQ(TextOf(r.leadingCode[7]), "AB");
    EXPECT_EQ(r.lastInputLine, 6);
    // The image leaves these zero, yet the converted form holds "/" and ":".
    EXPECT_EQ(TextOf(r.dateSeparator), "/");
    EXPECT_EQ(TextOf(r.timeSeparator), ":");
    EXPECT_EQ(r.partialLength[0], 0);  // converted from the old bytes, not kept
}

// Each case sets form 0's bytes 3 and 4 to S and U. dateStyle and yearDigits are preset to 2 and
// 1, to show that yearDigits is always reset to 0 while dateStyle is either kept or overwritten.
TEST_F(OlderLayoutTest, DateAndTimeCodesBecomeTheStampFields)
{
    struct Case {
        int s, u;
        int position, split, year, month, day, dateSepOn, style, hour, minute, second, timeSepOn;
    } cases[] = {
        {0, 0, 0, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1},  // style stays as it was (2)
        {0, 3, 2, 0, 0, 0, 0, 0, 2, 1, 1, 1, 0},  {0, 6, 1, 0, 0, 0, 0, 0, 2, 1, 1, 0, 1},
        {8, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0},  {3, 5, 2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1},
        {10, 4, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0}, {7, 2, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        OlderFile f;
        f.Form(0, 3, static_cast<unsigned>(c.s));
        f.Form(0, 4, static_cast<unsigned>(c.u));
        // Built by hand rather than through Convert so that the date fields can be preset.
        auto p = NewProject(texts.defaults);
        p->forms[0].dateStyle = 2;
        p->forms[0].yearDigits = 1;
        ScriptedPrompter prompter;
        ASSERT_TRUE(ReadProjectFile(WriteFile(dir, "d.KPR", f.bytes()), *p, texts.catalogue, prompter).ok());
        const FormRecord& r = p->forms[0];
        const std::string at = "S=" + std::to_string(c.s) + " U=" + std::to_string(c.u);
        EXPECT_EQ(r.stampPosition, c.position) << at;
        EXPECT_EQ(r.stampSplit, c.split) << at;
        EXPECT_EQ(r.stampYear, c.year) << at;
        EXPECT_EQ(r.stampMonth, c.month) << at;
        EXPECT_EQ(r.stampDay, c.day) << at;
        EXPECT_EQ(r.dateSeparatorOn, c.dateSepOn) << at;
        EXPECT_EQ(r.yearDigits, 0) << at;
        EXPECT_EQ(r.dateStyle, c.style) << at;
        EXPECT_EQ(r.stampHour, c.hour) << at;
        EXPECT_EQ(r.stampMinute, c.minute) << at;
        EXPECT_EQ(r.stampSecond, c.second) << at;
        EXPECT_EQ(r.timeSeparatorOn, c.timeSepOn) << at;
    }
}

TEST_F(OlderLayoutTest, MenusLookupsAndSystemSettings)
{
    OlderFile f;
    // Menu 2's record starts at 35 + 250 * 2; item names are 21-byte rows from +23, and the item
    // targets start at +234, so +243 is item 9.
    const std::size_t m = 35 + 250 * 2;
    f.Set(m + 0, 1);
    f.Set(m + 1, 1);
    f.Text(m + 2, "STOCK");
    f.Text(m + 23 + 21 * 9, "Last item");
    f.Set(m + 233, 11);
    f.Set(m + 243, 4);
    f.Set(m + 246, 1);
    // The old lookup records are 19 bytes long; record 1's bytes map one to one onto the first 19
    // bytes of the converted record.
    for (std::size_t i = 0; i < 19; ++i)
        f.Set(8545 + 19 + i, static_cast<unsigned>(i + 1));
    f.Set(10, 1);
    f.Set(8602, ';');
    f.Set(8603, '|');
    // The expectations below pair with these twenty bytes; backlightIdle reads the ASCII digit '7'
    // as the number 7.
    const unsigned b[20] = {3, 2, 4, 1, '7', 1, 0, 9, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1};
    for (std::size_t i = 0; i < 20; ++i)
        f.Set(10466 + i, b[i]);
    // This NUL-ended text becomes the password, whose bytes 10 and 11 stay zero.
    f.Text(10486, "SECRET99");
    const auto p = Convert(f);

    const MenuRecord& menu = p->menus[2];
    EXPECT_EQ(menu.font, 1);
    EXPECT_EQ(menu.captionOn, 1);
    EXPECT_EQ(TextOf(menu.caption), "STOCK");
    EXPECT_EQ(TextOf(menu.itemName[9]), "Last item");
    EXPECT_EQ(menu.escTarget, 11);
    EXPECT_EQ(menu.itemTarget[9], 4);
    EXPECT_EQ(menu.passDown, 1);

    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(reinterpret_cast<const Byte*>(&p->lookups[1])[i], i + 1);
    EXPECT_EQ(p->lookups[1].uploadable, 1);  // byte 20 is not in the old record

    const SystemSettings& s = p->system;
    EXPECT_EQ(s.startFrom, 1);
    EXPECT_EQ(s.delimiter1, ';');
    EXPECT_EQ(s.delimiter2, '|');
    EXPECT_EQ(s.uploadPort, 3);
    EXPECT_EQ(s.downloadPort, 2);
    EXPECT_EQ(s.baudRate, 4);
    EXPECT_EQ(s.backlight, 1);
    EXPECT_EQ(s.backlightIdle, 7);  // ASCII digit
    EXPECT_EQ(s.dataDeletion, 1);
    EXPECT_EQ(s.entryOption, 1);  // B6 = 0
    EXPECT_EQ(s.securityFlags[0], 1);
    EXPECT_EQ(s.securityFlags[11], 1);
    EXPECT_EQ(TextOf(s.password), "SECRET99");
    EXPECT_EQ(s.password[10], 0);
    EXPECT_EQ(s.password[11], 0);
}

// Some old rows are copied to project prompt pages and others are dropped; rows not taken keep the
// new project's default text, such as twelve spaces on page 2 row 3 or "1. Direct-RS232" on page 9
// row 1.
TEST_F(OlderLayoutTest, PromptRowsGoWhereTheTableSays)
{
    OlderFile f;
    f.Text(8668 + 16 * 1, "Collect");       // main menu row 1
    f.Text(8668 + 16 * 3, "Hidden");        // main menu row 3 is not taken
    f.Text(9324 + 21 * 6, "Enter select");  // -> Misc - continuous row 1
    f.Text(9324 + 21 * 1, "not taken");     // upload port row 1 is not taken
    f.Text(10249 + 21 * 4, "Press a key");  // -> Error Messages row 5
    f.Text(10354 + 16 * 6, "Time Out");     // -> Miscellaneous row 6
    f.Text(9933 + 21 * 2, "Prompt stay");   // only with block C
    const auto p = Convert(f);
    EXPECT_EQ(p->PromptText(2, 1), "Collect");
    EXPECT_EQ(p->PromptText(2, 3), "            ");
    EXPECT_EQ(p->PromptText(27, 1), "Enter select");
    EXPECT_EQ(p->PromptText(9, 1), "1. Direct-RS232     ");
    EXPECT_EQ(p->PromptText(25, 5), "Press a key");
    EXPECT_EQ(p->PromptText(25, 4), "Data not found!     ");
    EXPECT_EQ(p->PromptText(26, 6), "Time Out");
    EXPECT_EQ(p->PromptText(26, 7), "Time Out!!!    ");
    EXPECT_EQ(p->PromptText(14, 4), " Prompt stay on the ");
    // Rows the old file leaves empty become empty.
    EXPECT_EQ(p->PromptText(3, 0), "");
}

// Block C starts at 10496 and is read only when its first byte is 64; with 65, the lookup, wedge
// and separate-files settings and the prompt row keep their new-project defaults.
TEST_F(OlderLayoutTest, BlockCIsUsedOnlyWhenMarked)
{
    for (bool marked : {false, true}) {
        OlderFile f;
        // Offsets from the block's start: 1 is addCrLf, 2 to 4 the lookup delimiters, 5 to 7
        // uploadable, 8 to 10 noMatchAction, and 11 separateFiles.
        f.Set(10496, marked ? 64 : 65);
        f.Set(10496 + 1, 0);   // addCrLf
        f.Set(10496 + 11, 1);  // separateFiles
        for (std::size_t n = 0; n < 3; ++n) {
            f.Set(10496 + 2 + n, '\t');
            f.Set(10496 + 5 + n, 0);
            f.Set(10496 + 8 + n, 3);
        }
        // Row 3 of the table at 9933 lands on page 14 row 5, but only when the block is marked.
        f.Text(9933 + 21 * 3, "stay 5");
        const auto p = Convert(f);
        EXPECT_EQ(p->system.separateFiles, marked ? 1 : 0);
        EXPECT_EQ(p->wedge.addCrLf, marked ? 0 : 1);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(p->lookups[n].delimiter, marked ? '\t' : 0);
            EXPECT_EQ(p->lookups[n].uploadable, marked ? 0 : 1);
            EXPECT_EQ(p->lookups[n].noMatchAction, marked ? 3 : 0);
        }
        EXPECT_EQ(p->PromptText(14, 5), marked ? "stay 5" : " screen : __00 ms   ");
    }
}

}  // namespace
