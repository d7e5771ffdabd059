/*
 * Checks two steps run on a project before simulation. It tests how many menu items are counted
 * under each font, and how PrepareProjectForRun clears the fields of lines that don't use them and
 * records each form's last input line.
 */
#include "simulator/ProjectPreparation.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

TEST(ProjectPreparation, CountsNamedItemsWithinTheFontWidth)
{
    MenuRecord m{};
    SetText(m.itemName[0], "A");
    // Only blanks and a control byte, so this item is not counted. The three counted with the
    // small font are items 0, 4 and 9.
    SetText(m.itemName[2], "  \x01\x20");
    SetText(m.itemName[4], "               x");  // 16th character: seen only by the small font
    SetText(m.itemName[9], "\xE9t\xE9");         // above 127 counts
    EXPECT_EQ(CountMenuItems(m), 3);
    // The other font shows fewer characters, so item 4, whose only mark is its 16th character,
    // drops out and 3 becomes 2.
    m.font = 1;
    EXPECT_EQ(CountMenuItems(m), 2);
}

TEST(ProjectPreparation, ClearsUnusedLinesAndFindsTheLastInputLine)
{
    Project p{};
    FormRecord& f = p.forms[0];
    const Byte types[8] = {TypeNil, TypeText, TypeExtension, TypeLookup, TypeCounter, TypeBoolean, TypeFixed, TypeNil};
    for (int j = 0; j < 8; ++j) {
        f.dataType[j] = types[j];
        SetText(f.prompt[j], "P");
        f.lookupField[j] = 3;
    }
    PrepareProjectForRun(p);
    EXPECT_EQ(TextOf(f.prompt[0]), "");
    EXPECT_EQ(TextOf(f.prompt[2]), "");
    EXPECT_EQ(f.lookupField[2], 0);
    EXPECT_EQ(TextOf(f.prompt[1]), "P");
    EXPECT_EQ(f.lookupField[1], 3);
    EXPECT_EQ(f.lookupField[3], 3);  // lookup lines keep their field
    EXPECT_EQ(f.lookupField[4], 0);
    EXPECT_EQ(TextOf(f.prompt[4]), "P");
    EXPECT_EQ(f.lookupField[6], 0);
    EXPECT_EQ(f.lastInputLine, 6);
    EXPECT_EQ(p.forms[1].lastInputLine, 0);
}

}  // namespace
}  // namespace kestrin
