#include "base/ProgramFolder.h"
#include "tests/support/TestSupport.h"
#include "text/TextCatalogue.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {

TEST(ProgramFolder, BesideTheExecutableOnlyForAWritableUninstalledCopy)
{
    struct Case {
        const char* what;
        bool writable;
        const char* installed;
        const char* expected;
    };
    const Case cases[] = {
        {"build tree or portable copy", true, "", "/work/build/bin"},
        {"a folder the user cannot write", false, "", "/home/u/.local/share/Kestrin"},
        {"installed under /usr", false, "/usr/share/kestrin", "/home/u/.local/share/Kestrin"},
        {"installed, run by root, who can write /usr/bin", true, "/usr/share/kestrin", "/home/u/.local/share/Kestrin"},
    };
    for (const Case& c : cases) {
        ProgramPlace place;
        place.exeFolder = "/work/build/bin";
        place.exeFolderWritable = c.writable;
        place.installedDataFolder = c.installed;
        place.userDataFolder = "/home/u/.local/share/Kestrin";
        EXPECT_EQ(ChooseProgramFolder(place), c.expected) << c.what;
    }
}

TEST(ProgramFolder, LanguagesFromTheProgramFolderThenTheInstalledOne)
{
    EXPECT_EQ(LanguageFolders("/u/Kestrin", ""), std::vector<std::string>{"/u/Kestrin"});
    EXPECT_EQ(LanguageFolders("/u/Kestrin", "/usr/share/kestrin"),
              (std::vector<std::string>{"/u/Kestrin", "/usr/share/kestrin"}));
    EXPECT_EQ(LanguageFolders("/usr/share/kestrin", "/usr/share/kestrin"),
              std::vector<std::string>{"/usr/share/kestrin"});
}

TEST(ProgramFolder, UserLanguageFileHidesTheInstalledOneOfTheSameName)
{
    QTemporaryDir user;
    QTemporaryDir system;
    WriteFile(user, "czech.lng", "Cestina (user)\n1131=Ulozit ?\n");
    WriteFile(system, "czech.lng", "Cestina\n1131=Ulozit program ?\n");
    WriteFile(system, "deutsch.lng", "Deutsch\n1131=Speichern ?\n");
    TextCatalogue c;
    std::string name = "Deutsch";
    ASSERT_TRUE(c.StartLanguage({user.path().toStdString(), system.path().toStdString()}, name));
    ASSERT_EQ(c.LanguageCount(), 2);
    EXPECT_EQ(c.Languages()[0].name, "CESTINA (USER)");  // in file-name order across both folders
    EXPECT_EQ(c.Languages()[1].name, "DEUTSCH");
    EXPECT_EQ(c.Slot(1131), "Speichern ?");
}

}  // namespace
