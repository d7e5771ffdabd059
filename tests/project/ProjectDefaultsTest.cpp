/*
 * Checks the bytes a new project gets from NewProject and ResetProject: the file form against a
 * table of offsets and values, the prompt texts taken from the English defaults, and which bytes a
 * reset leaves as they were. Offsets are counted in the file. Form records are 1215 bytes each,
 * starting at 3535, so the ten forms end at 3535 + 12150 = 15685, where the lookup entries start,
 * 122 bytes apart.
 */
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// One expected byte: its file offset, the value it must hold, and a label that is printed when the
// check fails.
struct ByteAt {
    int offset;
    int value;
    const char* what;
};

// File offsets of a new project and the byte each must hold.
const ByteAt kNewProjectBytes[] = {
    {12 + 0, 0x9B, "barcode byte 0"},
    {12 + 1, 0xC9, "barcode byte 1"},
    {12 + 3, 0x3F, "barcode byte 3"},
    {12 + 4, 0x80, "barcode byte 4 (bit 7 only, from zero)"},
    {12 + 5, 0x2D, "barcode byte 5"},
    {12 + 6, 0x54, "barcode byte 6"},
    {12 + 7, 0x80, "barcode byte 7"},
    {12 + 9, 0x19, "barcode byte 9"},
    {12 + 10, 0x3D, "barcode byte 10"},
    {12 + 14, 0xFE, "Interleave 25 maximum 126"},
    {12 + 20, 0x66, "scan mode Laser"},
    {12 + 21, 3, "read time-out"},
    {12 + 22, 3, "EAN128 option bits"},
    {3535 + 2, 1, "form 1 Next target is form 1"},
    {3535 + 2 * 1215 + 2, 3, "form 3 Next target is form 3"},
    {3535 + 2 * 1215 + 205 + 4, 2, "form 3 line 5 input source both"},
    {3535 + 2 * 1215 + 221 + 7, 80, "form 3 line 8 maximum length 80"},
    {3535 + 2 * 1215 + 533 + 1, 20, "form 3 line 2 partial length 20"},
    {3535 + 2 * 1215 + 597, 1, "autoEnter Scan+ENTER"},
    {3535 + 10, '/', "date separator"},
    {3535 + 17, ':', "time separator"},
    {3535 + 4, 1, "stampSplit"},
    {15685 + 3, 1, "lookup 1 field offset 1"},
    {15685 + 20, 1, "lookup 1 uploadable"},
    {15685 + 122 + 20, 1, "lookup 2 uploadable"},
    {15685 + 244 + 20, 1, "lookup 3 uploadable"},
    {18519 + 4, 1, "wedge addCrLf"},
    {18574 + 0, 2, "layoutVersion"},
    {18574 + 2, 44, "delimiter1 comma"},
    {18574 + 5, 1, "upload port Cradle-IR"},
    {18574 + 30, 2, "backlight idle"},
    {18574 + 32, 1, "entry option Show count"},
    {18574 + 33, 6, "prompt stay"},
    {18574 + 137, 2, "key click"},
    {18574 + 138, 1, "good read beep"},
    {18574 + 139, 2, "warning beep"},
};

// The file is 18942 bytes: the 10-byte tag with its NUL, then the blocks, then 100 NUL trailer
// bytes from 18842. Only the bytes named in the table are checked one by one; the rest of the
// blocks is not compared here.
TEST(NewProject, HoldsTheDefaultBytesAtTheirFileOffsets)
{
    EnglishTexts texts;
    const std::string file = ProjectFileBytes(*NewProject(texts.defaults));
    ASSERT_EQ(file.size(), 18942u);
    EXPECT_EQ(std::string(file.data(), 10), std::string("Vexa-1.00\0", 10));
    for (const ByteAt& b : kNewProjectBytes)
        EXPECT_EQ(static_cast<unsigned char>(file[static_cast<std::size_t>(b.offset)]), b.value) << b.what;
    EXPECT_EQ(file.substr(18842), std::string(100, '\0'));
}

// PromptText takes a group number and a row index. Group 1 row 0 is empty in a new project, while
// other rows carry the English texts with their trailing spaces, which differ in width from group
// to group.
TEST(NewProject, PromptGroupsTakeTheEnglishTerminalTexts)
{
    EnglishTexts texts;
    const auto p = NewProject(texts.defaults);
    EXPECT_EQ(p->PromptText(1, 0), "");
    EXPECT_EQ(p->PromptText(2, 0), "1.Collect data ");
    EXPECT_EQ(p->PromptText(2, 3), "            ");
    EXPECT_EQ(p->PromptText(3, 7), "8. Load Lookup File ");
    EXPECT_EQ(p->PromptText(8, 0), " [PROGRAM SETTINGS] ");
    EXPECT_EQ(p->PromptText(25, 5), "Press any key...    ");
    EXPECT_EQ(p->PromptText(27, 2), "[ ESC ]   to cancel ");
    EXPECT_EQ(TextOf(p->system.sysMenuRow[0]), "8. Calculator       ");
    EXPECT_EQ(TextOf(p->system.sysMenuRow[4]), "3.Warning Beep      ");
    // Group 16 starts at file offset 17638.
    const std::string file = ProjectFileBytes(*p);
    // Row 0 of group 16 is 15 characters and a NUL, compared as 16 raw bytes so that the NUL is
    // checked too.
    EXPECT_EQ(file.substr(17638, 16), std::string("System fault !!\0", 16));
}

// Filling the whole Project with 0xA5 before the reset shows which bytes ResetProject writes: any
// byte still 0xA5 was left alone. With 0xA5 (binary 1010 0101), barcode[11] ending as 0x20 means
// every bit but 0x20 is cleared. barcode[22] keeps its top three bits, 0xA0, and gets 3 in its low
// five, giving 0xA3.
TEST(NewProject, KeepsTheBytesNoDefaultNames)
{
    EnglishTexts texts;
    auto p = std::make_unique<Project>();
    std::memset(p.get(), 0xA5, sizeof(Project));
    ResetProject(*p, texts.defaults);
    EXPECT_EQ(p->headerReserve[0], 0xA5);
    EXPECT_EQ(p->barcode[4], 0xA5 | 0x80);
    EXPECT_EQ(p->barcode[7] & 0x07, 0xA5 & 0x07);
    EXPECT_EQ(p->barcode[8], 0xA5);
    EXPECT_EQ(p->barcode[11], 0xA5 & 0x20);
    EXPECT_EQ(p->barcode[22] & 0xE0, 0xA5 & 0xE0);
    EXPECT_EQ(p->barcode[22] & 0x1F, 3);
    EXPECT_EQ(p->system.fnKeysOn, 0xA5);
    EXPECT_EQ(p->forms[4].reserved[17], 0xA5);
    EXPECT_EQ(p->forms[4].lineSpare[2][0], 0);
    EXPECT_EQ(p->forms[4].lineSpare[2][1], 0xA5);
    EXPECT_EQ(p->menus[9].reserved[99], 0xA5);
    EXPECT_EQ(p->lookups[2].reserved[0], 0xA5);
    // An emptied prompt row keeps what lies behind its NUL.
    EXPECT_EQ(p->PromptRow(1, 0)[0], 0);
    EXPECT_EQ(p->PromptRow(1, 0)[1], static_cast<char>(0xA5));
    EXPECT_EQ(p->forms[0].prompt[0][20], 0);  // prompts are cleared whole
}

}  // namespace
