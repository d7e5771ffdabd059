/*
 * Tests where the program keeps its settings and language files. It covers the one-time move of
 * settings files into the chosen folder, the order in which language folders are searched, and how
 * a user's language file hides an installed one of the same name. ChooseProgramFolders is given a
 * hand-built ProgramPlace, so no real install is needed. The other tests work on temporary
 * folders.
 */
#include "base/ProgramFolder.h"
#include "base/FileIo.h"
#include "tests/support/TestSupport.h"
#include "text/TextCatalogue.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cerrno>
#include <cstring>
#include <iterator>

using namespace kestrin;
using namespace kestrin::test;

namespace {

TEST(ProgramFolder, BesideTheExecutableOnlyForAWritableUninstalledCopy)
{
    struct Case {
        const char* what;
        bool writable;
        const char* installed;
        const char* settings;
        const char* languages;
    };
    const char* config = "/home/u/.config/kestrin";
    const char* data = "/home/u/.local/share/Kestrin";
    // Only a writable, uninstalled executable folder is used for settings and languages. Being
    // writable is not enough once an installed data folder is set, as the root case shows.
    const Case cases[] = {
        {"build tree or portable copy", true, "", "/work/build/bin", "/work/build/bin"},
        {"a folder the user cannot write", false, "", config, data},
        {"installed under /usr", false, "/usr/share/kestrin", config, data},
        {"installed, run by root, who can write /usr/bin", true, "/usr/share/kestrin", config, data},
    };
    for (const Case& c : cases) {
        ProgramPlace place;
        place.exeFolder = "/work/build/bin";
        place.exeFolderWritable = c.writable;
        place.installedDataFolder = c.installed;
        place.userDataFolder = data;
        place.userConfigFolder = config;
        const ProgramFolders folders = ChooseProgramFolders(place);
        EXPECT_EQ(folders.settings, c.settings) << c.what;
        EXPECT_EQ(folders.languages, c.languages) << c.what;
    }
}

TEST(ProgramFolder, SettingsFilesMoveOnceAndNothingIsLost)
{
    QTemporaryDir old;
    QTemporaryDir home;
    const std::string from = old.path().toStdString();
    const std::string to = JoinPath(home.path().toStdString(), ".config/kestrin");  // made by the move
    // The names to move come from kSettingsFileNames.
    const std::vector<std::string> names(std::begin(kSettingsFileNames), std::end(kSettingsFileNames));
    WriteFile(old, "Kestrin.ini", "old settings");
    WriteFile(old, "ComPorts.ini", "COM3=/dev/ttyUSB0\n");
    WriteFile(old, "czech.lng", "Cestina\n");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(to)));
    // ComPorts.ini already exists at the destination with different contents, so the move meets a
    // name that exists in both places.
    ASSERT_TRUE(WriteFileAtomically(JoinPath(to, "ComPorts.ini"), "COM1=/dev/ttyACM0\n"));

    // An empty result means no file failed to move.
    EXPECT_TRUE(MoveFilesOnce(from, to, names).empty());
    // Moved: Kestrin.ini. In both places: ComPorts.ini stays in both, as it was.
    EXPECT_EQ(ReadAll(JoinPath(to, "Kestrin.ini")), "old settings");
    EXPECT_FALSE(PathExists(JoinPath(from, "Kestrin.ini")));
    EXPECT_EQ(ReadAll(JoinPath(to, "ComPorts.ini")), "COM1=/dev/ttyACM0\n");
    EXPECT_EQ(ReadAll(JoinPath(from, "ComPorts.ini")), "COM3=/dev/ttyUSB0\n");
    // Pushwell.ini was never in the old folder, so nothing is created for it.
    EXPECT_FALSE(PathExists(JoinPath(to, "Pushwell.ini")));
    EXPECT_TRUE(PathExists(JoinPath(from, "czech.lng"))) << "language files stay";

    // Once moved, a newer file is never replaced by an old one.
    ASSERT_TRUE(WriteFileAtomically(JoinPath(to, "Kestrin.ini"), "new settings"));
    // The old folder gets a Kestrin.ini again. Because the destination already has one, the second
    // move leaves both untouched.
    WriteFile(old, "Kestrin.ini", "older still");
    EXPECT_TRUE(MoveFilesOnce(from, to, names).empty());
    EXPECT_EQ(ReadAll(JoinPath(to, "Kestrin.ini")), "new settings");
    EXPECT_EQ(ReadAll(JoinPath(from, "Kestrin.ini")), "older still");

    // A move that fails leaves the old file and says which and why.
    WriteFile(home, "a-file", "");
    // a-file is a regular file, so a path beneath it cannot be created as a folder, and the move
    // fails with ENOTDIR.
    const std::string blocked = JoinPath(home.path().toStdString(), "a-file/kestrin");
    WriteFile(old, "Pushwell.ini", "/home/u/projects");
    const std::vector<FileNotMoved> failed = MoveFilesOnce(from, blocked, {"Pushwell.ini"});
    ASSERT_EQ(failed.size(), 1u);
    // The failure names the source file and gives the system's reason, and the source keeps its
    // contents.
    EXPECT_EQ(failed[0].path, JoinPath(from, "Pushwell.ini"));
    EXPECT_EQ(failed[0].reason, std::strerror(ENOTDIR));
    EXPECT_EQ(ReadAll(JoinPath(from, "Pushwell.ini")), "/home/u/projects");

    // A build keeps everything beside the executable: nothing moves.
    EXPECT_TRUE(MoveFilesOnce(from, from, names).empty());
    EXPECT_EQ(ReadAll(JoinPath(from, "Pushwell.ini")), "/home/u/projects");
}

TEST(ProgramFolder, LanguagesFromTheProgramFolderThenTheInstalledOne)
{
    // An empty installed folder adds nothing, and a folder that equals the program folder is
    // listed once.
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
    // Two languages, not three: the user's czech.lng hides the installed one of the same name.
    ASSERT_EQ(c.LanguageCount(), 2);
    EXPECT_EQ(c.Languages()[0].name, "CESTINA (USER)");  // in file-name order across both folders
    EXPECT_EQ(c.Languages()[1].name, "DEUTSCH");
    // Slot 1131 comes from the started language, Deutsch, which exists only in the installed
    // folder.
    EXPECT_EQ(c.Slot(1131), "Speichern ?");
}

}  // namespace
