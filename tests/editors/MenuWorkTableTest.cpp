/*
 * Checks MenuWorkTable, the working copy behind the Menu page, without any widgets. Load copies
 * the project's menus and its separate-files flag, ShowMenu picks the menu being edited, and the
 * Toggle and Type calls change that menu. Reset and Commit end the session. Each toggle returns a
 * PassDownState whose first member is the pass-down value and whose second tells whether the box
 * can be clicked. ApplyPassDownRule is also tried on single records, and Reset is shown to leave
 * the project bytes untouched until Commit.
 */
#include "editors/MenuWorkTable.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace kestrin {
namespace {

// Each test gets English texts, a new project built from their defaults, and an empty work table.
class MenuWorkTableTest : public ::testing::Test {
protected:
    test::EnglishTexts texts;
    std::unique_ptr<Project> project = test::NewProject(texts.defaults);
    MenuWorkTable work;
};

TEST(MenuPassDownRule, FollowsTheSaveBoxesAndSeparateFiles)
{
    struct Case {
        bool separate, saveCaption, saveItem, before;
        PassDownState after;
    };
    // Each case lists separate files, save caption, save item, and passDown before, then the
    // expected state. The rule also writes its result into the record's passDown.
    const Case cases[] = {
        // Separate files: passes down exactly when something is saved, greyed.
        {true, true, false, false, {true, false}},
        {true, false, true, false, {true, false}},
        {true, false, false, true, {false, false}},
        {true, true, true, false, {true, false}},
        // Without: nothing saved greys and clears it; otherwise it is free.
        {false, false, false, true, {false, false}},
        {false, true, false, true, {true, true}},
        {false, false, true, false, {false, true}},
        {false, true, true, true, {true, true}},
    };
    for (const Case& c : cases) {
        MenuRecord m{};
        m.saveCaption = c.saveCaption;
        m.saveSelectedItem = c.saveItem;
        m.passDown = c.before;
        const PassDownState state = ApplyPassDownRule(m, c.separate);
        EXPECT_EQ(state, c.after) << c.separate << c.saveCaption << c.saveItem << c.before;
        EXPECT_EQ(m.passDown, c.after.passDown ? 1 : 0);
    }
}

TEST_F(MenuWorkTableTest, TogglesApplyThePassDownRule)
{
    work.Load(*project);
    work.ShowMenu(0);
    // With nothing saved and separate files off, the pass-down box is greyed and clicking it
    // changes nothing.
    EXPECT_EQ(work.TogglePassDown(), (PassDownState{false, false}));  // greyed: no effect
    EXPECT_EQ(work.ToggleSaveCaption(), (PassDownState{false, true}));
    EXPECT_EQ(work.TogglePassDown(), (PassDownState{true, true}));
    EXPECT_EQ(work.ToggleSaveCaption(), (PassDownState{false, false}));  // neither saved any more
    // Turning separate files on with nothing saved leaves pass-down off. Saving the item then
    // forces pass-down on and greys it.
    EXPECT_EQ(work.ToggleSeparateFiles(), (PassDownState{false, false}));
    EXPECT_EQ(work.ToggleSaveSelectedItem(), (PassDownState{true, false}));
    EXPECT_EQ(work.ToggleSaveSelectedItem(), (PassDownState{false, false}));
}

TEST_F(MenuWorkTableTest, TextsAreCutToTheFontAndStoredTextsWhenShownAgain)
{
    work.Load(*project);
    work.ShowMenu(0);
    // Font 0 cuts item names and the caption to 20 characters, both in the returned text and in
    // the working record.
    EXPECT_EQ(work.TypeItemName(0, "ABCDEFGHIJKLMNOPQRSTU"), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(TextOf(work.menus[0].itemName[0]), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(work.TypeCaption("Main menu of the shop"), "Main menu of the sho");

    work.SetFont(1);
    EXPECT_EQ(TextOf(work.menus[0].itemName[0]), "ABCDEFGHIJKLMNOPQRST");  // not re-cut yet
    EXPECT_EQ(work.TypeItemName(1, "0123456789ABCDEF"), "0123456789ABCDE");

    // Showing another menu and then menu 0 again cuts its stored item and caption to the font 1
    // limit of 15.
    work.ShowMenu(1);
    const MenuWorkTable::MenuView view = work.ShowMenu(0);
    EXPECT_EQ(view.itemNames[0], "ABCDEFGHIJKLMNO");
    EXPECT_EQ(TextOf(work.menus[0].itemName[0]), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(TextOf(work.menus[0].caption), "Main menu of th");
    EXPECT_FALSE(work.PickMenu(0));  // the menu already shown
    EXPECT_EQ(work.menuTextLimit, 15);
}

TEST_F(MenuWorkTableTest, ResetThenCommitLeavesTenEmptyMenusThatLeadToTheMainMenu)
{
    // Every menu gets non-default values, including reserved byte 7, so the effect of the reset
    // can be seen on each one.
    for (MenuRecord& m : project->menus) {
        m.font = 1;
        m.captionOn = 1;
        SetText(m.caption, "Stock");
        SetText(m.itemName[3], "4.Count");
        m.itemTarget[3] = 12;
        m.escTarget = 13;
        m.saveCaption = m.passDown = 1;
        m.itemCount = 4;
        m.reserved[7] = 0x5A;
    }
    project->system.separateFiles = 1;
    const auto before = std::make_unique<Project>(*project);
    work.Load(*project);
    EXPECT_TRUE(work.separateFilesWork);
    work.ShowMenu(4);

    // Reset returns the view of menu 0 and leaves the project byte for byte as it was.
    const MenuWorkTable::MenuView view = work.Reset();
    EXPECT_EQ(view.menu, 0);
    EXPECT_EQ(work.currentMenu, 0);
    EXPECT_EQ(std::memcmp(project.get(), before.get(), sizeof(Project)), 0);  // only the working copy

    work.Commit(*project);
    for (const MenuRecord& m : project->menus) {
        EXPECT_EQ(m.font, 0);
        EXPECT_EQ(m.captionOn, 0);
        EXPECT_EQ(m.caption[0], 0);
        EXPECT_EQ(m.itemName[3][0], 0);
        EXPECT_EQ(m.escTarget, kTargetMain);
        EXPECT_EQ(m.itemTarget[3], kTargetMain);
        EXPECT_EQ(m.passDown, 0);
        EXPECT_EQ(m.itemCount, 0);
        EXPECT_EQ(m.reserved[7], 0x5A);  // reserved bytes are kept
    }
    EXPECT_EQ(project->system.separateFiles, 0);
}

}  // namespace
}  // namespace kestrin
