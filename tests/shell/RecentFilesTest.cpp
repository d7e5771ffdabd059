/*
 * Checks RememberRecentFile, which moves a saved path to the front of Preferences::recentFiles,
 * keeps at most four entries, records lastFile and refuses paths that cannot be stored. Also
 * checks RecentFileLabel, which builds the numbered menu text.
 */
#include "shell/RecentFiles.h"
#include "session/Preferences.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using List = std::vector<std::string>;

TEST(RecentFiles, SavedPathsMoveToTheTop)
{
    struct Case {
        List before;
        std::string path;
        List after;
    };
    // Paths compare byte for byte: an existing path moves up without growing the list, a new one
    // is inserted at the front, and a fifth entry drops the last.
    const Case cases[] = {
        {{}, "/a.KPR", {"/a.KPR"}},
        {{"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},  // third moves up, count kept
        {{"/a", "/b", "/c"}, "/a", {"/a", "/b", "/c"}},
        {{"/a", "/b", "/c"}, "/d", {"/d", "/a", "/b", "/c"}},
        {{"/a", "/b", "/c", "/d"}, "/e", {"/e", "/a", "/b", "/c"}},  // the oldest goes
        {{"/a", "/b", "/c", "/d"}, "/d", {"/d", "/a", "/b", "/c"}},
        {{"/A.KPR"}, "/a.KPR", {"/a.KPR", "/A.KPR"}},  // names differ in case: two files
    };
    for (const Case& c : cases) {
        Preferences prefs;
        prefs.recentFiles = c.before;
        RememberRecentFile(prefs, c.path);
        EXPECT_EQ(prefs.recentFiles, c.after) << c.path;
        EXPECT_EQ(prefs.lastFile, c.path);
    }
}

TEST(RecentFiles, APathThatDoesNotFitOnALineIsNotKept)
{
    Preferences prefs;
    prefs.lastFile = "/a.KPR";
    prefs.recentFiles = {"/a.KPR"};
    EXPECT_FALSE(RememberRecentFile(prefs, "/two\rlines.KPR"));
    EXPECT_FALSE(RememberRecentFile(prefs, ""));
    EXPECT_EQ(prefs.lastFile, "/a.KPR");
    EXPECT_EQ(prefs.recentFiles, List{"/a.KPR"});
    EXPECT_TRUE(RememberRecentFile(prefs, "/caf\xE9.KPR")) << "a name in any encoding fits";
}

TEST(RecentFiles, LabelsCutLongPaths)
{
    const QString forty = QStringLiteral("/home/user/projects/terminal/stock01.KPR");
    ASSERT_EQ(forty.size(), 40);
    EXPECT_EQ(RecentFileLabel(0, forty), QStringLiteral("&1:  ") + forty);

    const QString fortyOne = QStringLiteral("/home/user/projects/terminal/stock012.KPR");
    ASSERT_EQ(fortyOne.size(), 41);
    // A 41-character path becomes 40: its first 15 characters, then "...", then the last 22 from
    // "/terminal" on. The label number is the index plus 1.
    EXPECT_EQ(RecentFileLabel(3, fortyOne), QStringLiteral("&4:  /home/user/proj.../terminal/stock012.KPR"));

    // A '&' in a path is doubled so the menu shows it rather than taking it as a shortcut mark.
    EXPECT_EQ(RecentFileLabel(1, QStringLiteral("/tmp/R&D.KPR")), QStringLiteral("&2:  /tmp/R&&D.KPR"));
}

}  // namespace
}  // namespace kestrin
