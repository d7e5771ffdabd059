/*
 * Checks where the user guide is looked for and how FindUserGuide picks one. Candidates run from a
 * share/doc path beside the program's bin folder to a system-wide one, and the first candidate
 * that exists as a file, not a folder, is returned, or nullopt.
 */
#include "shell/UserGuide.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kestrin {
namespace {

namespace fs = std::filesystem;

TEST(UserGuide, AnInstalledProgramReadsTheGuideInstalledBesideIt)
{
    const std::vector<std::string> candidates = UserGuideCandidates("/opt/kestrin/bin");
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front(), "/opt/kestrin/share/doc/kestrin/guide/README.md");
    EXPECT_EQ(candidates.back(), "/usr/share/doc/kestrin/guide/README.md");
}

TEST(UserGuide, TheFirstReadablePageIsTaken)
{
    // The process id keeps concurrent test runs from sharing the folder; a directory named
    // folder.md checks that a folder is not taken for a page.
    const fs::path top = fs::temp_directory_path() / ("kestrin-guide-" + std::to_string(::getpid()));
    fs::create_directories(top / "folder.md");
    std::ofstream(top / "second.md") << "# Guide\n";
    std::ofstream(top / "third.md") << "# Guide\n";
    const std::string missing = (top / "missing.md").string();
    const std::string folder = (top / "folder.md").string();
    const std::string second = (top / "second.md").string();

    EXPECT_EQ(FindUserGuide({missing, folder, second, (top / "third.md").string()}), second);
    EXPECT_EQ(FindUserGuide({missing, folder}), std::nullopt);
    EXPECT_EQ(FindUserGuide({}), std::nullopt);
    fs::remove_all(top);
}

}  // namespace
}  // namespace kestrin
