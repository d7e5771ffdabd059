/*
 * Checks BuildTerminalImage, which prepares a Project in place and lays it out as a fixed-size
 * terminal image, and BlockFrame, which cuts an image into numbered 100-byte blocks with a sum.
 * Preparation pads menu texts, clamps lengths and clears unused form fields in the project itself.
 * Prompt padding, wedge recoding and system recoding show up only in the image. Offsets are the
 * kImage...At constants plus positions inside each record. The downloader options use a lower
 * length limit and another password form.
 */
#include "link/TerminalImage.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestrin {
namespace {

// A project built from the default English texts.
Project NewProject()
{
    const test::EnglishTexts texts;
    return *test::NewProject(texts.defaults);
}

std::string Bytes(const TerminalImage& image, std::size_t at, std::size_t n)
{
    // Copies n image bytes from offset at, so text fields compare as strings with their NULs.
    return std::string(reinterpret_cast<const char*>(image.data()) + at, n);
}

TEST(TerminalImage, NewProjectLayout)
{
    Project p = NewProject();
    const TerminalImage image = BuildTerminalImage(p);
    // Everything past the written part of the image must stay zero.
    for (int i = kImageWrittenSize; i < kImageSize; ++i)
        ASSERT_EQ(image[i], 0) << "byte " << i;
    EXPECT_EQ(image[18563], 1);  // startFrom 0: form 1
    EXPECT_EQ(0, std::memcmp(image.data(), p.barcode, sizeof p.barcode));
    EXPECT_EQ(0, std::memcmp(image.data() + kImageMenusAt, p.menus, sizeof p.menus));
    EXPECT_EQ(0, std::memcmp(image.data() + kImageFormsAt, p.forms, sizeof p.forms));
    EXPECT_EQ(0, std::memcmp(image.data() + kImageLookupsAt, p.lookups, sizeof p.lookups));

    // Building again from a copy of the prepared project leaves that copy byte-identical, padding
    // included, so a second preparation changes nothing.
    Project again = p;
    EXPECT_EQ(BuildTerminalImage(again), image) << "building twice gives the same image";
    EXPECT_EQ(0, std::memcmp(&again, &p, sizeof p)) << "the padding is stable";
}

TEST(TerminalImage, PromptRowsArePaddedToTheirWidth)
{
    Project p = NewProject();
    p.SetPromptText(2, 1, "OK");                    // 16-byte row
    p.SetPromptText(3, 0, "Twenty characters!!!");  // 21-byte row, full
    std::memset(p.PromptRow(4, 0), 'Z', 16);        // no NUL inside the row
    const TerminalImage image = BuildTerminalImage(p);
    // A 16-byte row holds 15 characters padded with spaces and ends in a NUL: "OK" plus 13 spaces
    // plus NUL.
    EXPECT_EQ(Bytes(image, 16103 + 16, 16), "OK" + std::string(13, ' ') + std::string(1, '\0'));
    EXPECT_EQ(Bytes(image, 16167, 21), std::string("Twenty characters!!!") + '\0');
    // Sixteen 'Z' with no NUL lose the last one to the NUL forced into the row's final byte.
    EXPECT_EQ(Bytes(image, 16335, 16), std::string(15, 'Z') + '\0');
    EXPECT_EQ(Bytes(image, 16039, 16), std::string(15, ' ') + '\0') << "group 1 starts empty";
    // Prompt rows are padded in the image only, unlike the menu captions below.
    EXPECT_EQ(p.PromptText(2, 1), "OK") << "the project's rows are not padded";
}

TEST(TerminalImage, MenusArePaddedAndCounted)
{
    Project p = NewProject();
    MenuRecord& small = p.menus[0];
    small.captionOn = 1;
    SetText(small.caption, "MAIN");
    SetText(small.itemName[0], "Receive");
    SetText(small.itemName[3], "   ");       // blanks only: not an item
    SetText(small.itemName[5], "\xC4pfel");  // a code above 127 is visible

    MenuRecord& large = p.menus[1];
    large.font = 1;
    large.captionOn = 0;
    SetText(large.caption, "KEPT");
    SetText(large.itemName[0], std::string(15, ' ') + "X");  // visible only past 15
    SetText(large.itemName[1], "Count");
    large.itemName[2][18] = 'q';  // behind the row's end

    const TerminalImage image = BuildTerminalImage(p);
    const std::size_t menu0 = kImageMenusAt;
    // In the small font, caption and items are 21-byte rows at offsets 2 and 23, each 20
    // characters then a NUL.
    EXPECT_EQ(Bytes(image, menu0 + 2, 21), "MAIN" + std::string(16, ' ') + '\0');
    EXPECT_EQ(Bytes(image, menu0 + 23, 21), "Receive" + std::string(13, ' ') + '\0');
    EXPECT_EQ(Bytes(image, menu0 + 23 + 21, 21), std::string(20, ' ') + '\0') << "empty items are padded too";
    // Only items 0 and 5 count: item 3 holds blanks only and the rest are empty, so itemCount is
    // 2.
    EXPECT_EQ(image[menu0 + 247], 2) << "itemCount";
    EXPECT_EQ(TextOf(p.menus[0].caption), "MAIN" + std::string(16, ' ')) << "the project keeps the padding";

    const std::size_t menu1 = kImageMenusAt + sizeof(MenuRecord);
    // With font 1, rows are cut to 16 bytes, so the 'X' at index 15 becomes the NUL and only
    // "Count" is counted.
    EXPECT_EQ(image[menu1 + 247], 1);
    EXPECT_EQ(TextOf(p.menus[1].caption), "KEPT") << "a caption that is off is not padded";
    EXPECT_EQ(Bytes(image, menu1 + 23, 16), std::string(15, ' ') + '\0');
    EXPECT_EQ(Bytes(image, menu1 + 23 + 21, 16), "Count" + std::string(10, ' ') + '\0');
    EXPECT_EQ(image[menu1 + 23 + 2 * 21 + 18], 'q') << "bytes behind the NUL stay";
}

TEST(TerminalImage, FormsArePrepared)
{
    Project p = NewProject();
    FormRecord& f = p.forms[0];
    const Byte types[kLineCount] = {TypeText,   TypeNil,       TypePause,  TypeAlphameric,
                                    TypePrompt, TypeExtension, TypeLookup, TypeNil};
    for (int j = 0; j < kLineCount; ++j) {
        f.dataType[j] = types[j];
        f.lookupField[j] = 3;
        SetText(f.prompt[j], "Prompt");
    }
    // Lengths above 80 are clamped to 80, in the project's own form.
    f.maxLength[0] = 90;
    f.minLength[0] = 85;
    std::memcpy(f.leadingCode[0], "ABCDEF", 6);  // six characters fill it, without a NUL
    SetText(f.leadingCode[3], "XYZ");
    FormRecord& large = p.forms[1];
    large.font = 1;
    large.dataType[0] = TypeText;
    large.dataType[5] = TypeInteger;
    FormRecord& none = p.forms[2];
    std::memset(none.dataType, TypeNil, sizeof none.dataType);
    none.lastInputLine = 7;

    const TerminalImage image = BuildTerminalImage(p);
    EXPECT_EQ(f.maxLength[0], 80);
    EXPECT_EQ(f.minLength[0], 80);
    // lastInputLine is 1-based: the pause at index 2 gives 3, a lone text line at index 0 gives 1,
    // and a form with no input lines gives 0 whatever was stored.
    EXPECT_EQ(f.lastInputLine, 3) << "a pause line is the last input line";
    EXPECT_EQ(f.lookupField[3], 3) << "alphameric keeps its lookup field";
    // The prompt line loses its lookup field, while the alphameric and lookup lines keep theirs.
    EXPECT_EQ(f.lookupField[4], 0);
    EXPECT_EQ(f.lookupField[6], 3);
    // The extension line's prompt is cleared in full.
    EXPECT_EQ(std::string(f.prompt[5], 21), std::string(21, '\0'));
    EXPECT_EQ(large.dataType[5], TypeNil) << "lines 5-8 of a large form are unused";
    EXPECT_EQ(large.lastInputLine, 1);
    EXPECT_EQ(none.lastInputLine, 0);
    // The image holds the forms exactly as they were prepared in the project.
    EXPECT_EQ(0, std::memcmp(image.data() + kImageFormsAt, p.forms, sizeof p.forms));
    const std::size_t leading = kImageFormsAt + offsetof(FormRecord, leadingCode);
    // Leading codes are 6 bytes each: a full one stays without a NUL, and unused ones stay zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + leading, 6 * 4),
              std::string("ABCDEF\0\0\0\0\0\0\0\0\0\0\0\0XYZ\0\0\0", 6 * 4));
}

TEST(TerminalImage, WedgeFlagsAreRecoded)
{
    struct Case {
        Byte stored;
        Byte image;
    };
    // Bits 1-2 and bits 3-4 are each a two-bit field recoded 0 to 0, 1 to 2, 2 to 3 and 3 to 0;
    // bit 0 and bits 5-7 pass through.
    const Case cases[] = {
        {0b0000'0000, 0b0000'0000},  // both fields 0: unchanged
        {0b0000'0010, 0b0000'0100},  // bits 1-2: 1 -> 2
        {0b0000'0110, 0b0000'0000},  // bits 1-2: 3 -> 0
        {0b0001'1000, 0b0000'0000},  // bits 3-4: 3 -> 0
        {0b0000'1000, 0b0001'0000},  // bits 3-4: 1 -> 2
        {0b1110'0101, 0b1110'0111},  // bit 0 and bits 5-7 kept; bits 1-2: 2 -> 3
    };
    for (const Case& c : cases) {
        Project p = NewProject();
        p.wedge.keyboardType = 31;
        p.wedge.wedgeFlags = c.stored;
        p.wedge.interCharDelay = 9;
        const TerminalImage image = BuildTerminalImage(p);
        // The keyboard type is written one higher, 31 becoming 32, and the inter-character delay
        // as it is.
        EXPECT_EQ(image[kImageWedgeAt], 32);
        EXPECT_EQ(image[kImageWedgeAt + 1], c.image) << int(c.stored);
        EXPECT_EQ(image[kImageWedgeAt + 2], 9);
        EXPECT_EQ(p.wedge.wedgeFlags, c.stored) << "the project keeps its own value";
    }
}

TEST(TerminalImage, SystemSettingsAreRecoded)
{
    Project p = NewProject();
    SystemSettings& s = p.system;
    s.startFrom = 4;
    s.uploadPort = 2;
    s.downloadPort = 1;
    s.baudRate = 255;  // arithmetic modulo 256
    s.backlight = 0;
    s.backlightIdle = 5;
    s.dataDeletion = 1;
    s.entryOption = 2;
    s.modemSpeed = 3;
    s.keyClick = 0;
    s.goodReadBeep = 1;
    s.warningBeep = 2;
    s.promptStay = 7;
    SetText(s.password, "secret");
    const SystemSettings before = s;
    const TerminalImage image = BuildTerminalImage(p);
    const Byte* out = image.data() + kImageSystemAt;
    // Most settings are written one higher, so baudRate 255 wraps to 0 and keyClick 0 becomes 1.
    // backlightIdle 5 is written as the character '5', and promptStay 7 stays 7.
    const std::pair<int, int> expected[] = {{1, 11}, {5, 3},   {27, 2},  {28, 0},  {29, 1},  {30, '5'}, {31, 2},
                                            {32, 3}, {115, 4}, {137, 1}, {138, 2}, {139, 3}, {33, 7}};
    for (auto [at, value] : expected)
        EXPECT_EQ(out[at], value) << "system byte " << at;
    // The password is copied from offset 46 and followed by a NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out) + 46, 7), std::string("secret") + '\0');
    // Recoding leaves the project's system settings unchanged.
    EXPECT_EQ(0, std::memcmp(&before, &p.system, sizeof before));
    p.system.startFrom = 0;
    EXPECT_EQ(BuildTerminalImage(p)[kImageSystemAt + 1], 1);
}

TEST(TerminalImage, DownloaderVariant)
{
    Project p = NewProject();
    FormRecord& f = p.forms[0];
    f.dataType[0] = TypeText;
    f.maxLength[0] = 80;
    f.minLength[0] = 70;
    f.dataType[1] = TypeAlphameric;
    f.lookupField[1] = 2;
    f.dataType[2] = TypePause;
    f.dataType[3] = TypeNil;
    SetText(f.prompt[3], "Gone");
    SetText(p.system.password, "ab1Zcdefghij");
    p.system.keyClick = 1;
    // The downloader options clamp lengths to 50, clear the alphameric lookup field and leave the
    // pause line out of lastInputLine.
    const TerminalImage image = BuildTerminalImage(p, ImageOptions::Downloader());
    EXPECT_EQ(f.maxLength[0], 50);
    EXPECT_EQ(f.minLength[0], 50);
    EXPECT_EQ(f.lookupField[1], 0);
    EXPECT_EQ(f.lastInputLine, 1) << "a pause line does not count";
    EXPECT_EQ(std::string(f.prompt[3], 5), std::string("\0one\0", 5)) << "only the first byte is cleared";
    // Here the first ten password characters are uppercased, the eleventh is kept and the twelfth
    // byte becomes a NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()) + kImageSystemAt + 46, 12),
              std::string("AB1ZCDEFGHi\0", 12));
    EXPECT_EQ(image[kImageSystemAt + 137], 1);
}

TEST(TerminalImage, BlockFrames)
{
    // An image of zeros, except block 3, which is all 255, and a first byte of 13.
    TerminalImage image{};
    std::memset(image.data() + 300, 255, 100);
    image[0] = 13;
    image[1] = 0;
    // A frame is the block's 100 bytes, then their sum as two bytes with the high byte first, then
    // the block number; block 3 sums to 100 × 255 = 25500.
    const std::string block3 = BlockFrame(image, 3);
    ASSERT_EQ(block3.size(), 103u);
    EXPECT_EQ(block3.substr(0, 100), std::string(100, '\xFF'));
    EXPECT_EQ(static_cast<Byte>(block3[100]), 99);   // 25500 / 256
    EXPECT_EQ(static_cast<Byte>(block3[101]), 156);  // 25500 % 256
    EXPECT_EQ(static_cast<Byte>(block3[102]), 3);
    const std::string block0 = BlockFrame(image, 0);
    // Block 0 sums to 13 + 0 + 98 zeros = 13, giving high byte 0 and low byte 13.
    EXPECT_EQ(static_cast<Byte>(block0[100]), 0);
    EXPECT_EQ(static_cast<Byte>(block0[101]), 13) << "block check bytes are not recoded";
    // The number byte is the block index itself, 199 for the block that starts at byte 19900.
    EXPECT_EQ(static_cast<Byte>(BlockFrame(image, 199)[102]), 199);
}

}  // namespace
}  // namespace kestrin
