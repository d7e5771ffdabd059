/*
 * Checks the entries PopupMenuItems builds from a text catalogue, a codec and the recent-file
 * list. It covers their order by command number, the default labels with their '&' marks and
 * tab-separated shortcuts, where recent files go, and how an active language's slots replace
 * labels.
 */
#include "shell/PopupMenuModel.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

// Reduces items to their command numbers so a whole order compares in one EXPECT; separators show
// up as 0, as the IsSeparator check in the language test confirms at such a place.
std::vector<int> Commands(const std::vector<PopupItem>& items)
{
    std::vector<int> out;
    for (const auto& item : items)
        out.push_back(item.command);
    return out;
}

TEST(PopupMenuModel, SixteenPositionsWithoutRecentFiles)
{
    TextCatalogue texts;
    TextCodec codec;
    const auto items = PopupMenuItems(texts, codec, {});
    EXPECT_EQ(Commands(items), (std::vector<int>{1010, 1020, 1030, 1040, 0, 2000, 2100, 0, 3020, 3040, 3030, 3050, 3060,
                                                 0, 9030, 1090}));
    EXPECT_EQ(items[0].label, QStringLiteral("&New\tCtrl+N"));
    EXPECT_EQ(items[3].label, QStringLiteral("Save &As..."));
    EXPECT_EQ(items[9].label, QStringLiteral("Download &Lookup File"));
    EXPECT_EQ(items[11].label, QStringLiteral("&View Data..."));
    EXPECT_EQ(items[12].label, QStringLiteral("S&can...\tCtrl+B"));
    EXPECT_EQ(items[15].label, QStringLiteral("E&xit\tAlt+F4"));
}

TEST(PopupMenuModel, RecentFilesSitBeforeAboutWithASeparator)
{
    TextCatalogue texts;
    TextCodec codec;
    const auto items = PopupMenuItems(texts, codec, {"/one.KPR", "/two.KPR", "/three.KPR"});
    // Three paths add four entries to the sixteen: one per file, numbered upward from 3300, plus a
    // separator after them.
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(Commands(items), (std::vector<int>{1010, 1020, 1030, 1040, 0,    2000, 2100, 0, 3020, 3040,
                                                 3030, 3050, 3060, 0,    3300, 3301, 3302, 0, 9030, 1090}));
    EXPECT_EQ(items[14].label, QStringLiteral("&1:  /one.KPR"));
    EXPECT_EQ(items[16].label, QStringLiteral("&3:  /three.KPR"));
}

TEST(PopupMenuModel, ALanguageRelabelsTheCommandsFromItsSlots)
{
    TextCatalogue texts;
    TextCodec codec;
    for (int id = 1101; id <= 1111; ++id)
        texts.SetSlot(id, "L" + std::to_string(id));
    texts.SetSlot(1109, "");  // an empty slot empties the label
    EXPECT_EQ(PopupMenuItems(texts, codec, {})[0].label, QStringLiteral("&New\tCtrl+N"));  // not active yet
    texts.SetLanguageActive(true);
    const auto items = PopupMenuItems(texts, codec, {"/x.KPR"});
    const int positions[] = {0, 1, 2, 3, 5, 6, 8, 9, 10, 16, 17};  // About and Exit after the file
    for (int i = 0; i < 11; ++i) {
        // Slot 1109 lands on position 10, the ninth entry of the list, so that label is expected
        // empty while the others read L1101 to L1111.
        const QString expected = 1101 + i == 1109 ? QString() : QStringLiteral("L%1").arg(1101 + i);
        EXPECT_EQ(items[static_cast<std::size_t>(positions[i])].label, expected) << positions[i];
    }
    EXPECT_EQ(items[11].label, QStringLiteral("&View Data..."));  // the language does not name it
    EXPECT_EQ(items[12].label, QStringLiteral("S&can...\tCtrl+B"));
    EXPECT_EQ(items[14].label, QStringLiteral("&1:  /x.KPR"));
    EXPECT_TRUE(items[15].IsSeparator());
    EXPECT_EQ(items[16].command, 9030);
    texts.SetSlot(1112, "Daten &ansehen...");
    texts.SetSlot(1113, "&Scannen...");
    // Positions 11 and 12 kept their defaults above only because slots 1112 and 1113 were unset;
    // once set they take over, unlike slot 1109, which was set to an empty string.
    EXPECT_EQ(PopupMenuItems(texts, codec, {})[11].label, QStringLiteral("Daten &ansehen..."));
    EXPECT_EQ(PopupMenuItems(texts, codec, {})[12].label, QStringLiteral("&Scannen..."));
}

}  // namespace
}  // namespace kestrin
