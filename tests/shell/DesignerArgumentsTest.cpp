/*
 * Checks how the designer's command line is read. ParseDesignerArguments turns argv into an
 * action, an absolute project file and an optional data file, and sets a problem text exactly when
 * the action is Usage. EarlyDesignerAction scans the raw arguments for help and version before any
 * window is set up, and DesignerHelpText supplies the usage text.
 */
#include "shell/DesignerArguments.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

using namespace kestrin;
using Action = DesignerArguments::Action;

namespace {

TEST(DesignerArguments, AFileAsAFileManagerPassesIt)
{
    // Relative names are expected to be joined to the process's current directory, so the expected
    // paths are built from it at run time.
    const std::string here = QDir::currentPath().toStdString();
    struct Case {
        std::vector<std::string> args;  // as the command line's bytes
        Action action;
        std::string file;
        // Defaults to empty, so the many cases that name no data file can leave it out.
        std::string dataFile = {};
    };
    // URLs are percent-decoded and dot segments removed. Two projects or two data files give
    // Usage. A help option anywhere wins over a file.
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{"/home/u/shop.KPR"}, Action::Run, "/home/u/shop.KPR"},
        {{"shop.KPR"}, Action::Run, here + "/shop.KPR"},  // made absolute, as the recent files keep it
        {{"file:///home/u/my%20shop.KPR"}, Action::Run, "/home/u/my shop.KPR"},
        {{"/home/u/./old/../caf\xe9.KPR"}, Action::Run, "/home/u/caf\xe9.KPR"},  // Latin-1 bytes kept
        {{"file:///home/u/caf%E9.KPR"}, Action::Run, "/home/u/caf\xe9.KPR"},
        {{"--", "-odd.KPR"}, Action::Run, here + "/-odd.KPR"},
        {{"--help"}, Action::Help, ""},
        {{"shop.KPR", "-h"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--frobnicate"}, Action::Usage, ""},
        {{"a.KPR", "b.KPR"}, Action::Usage, ""},
        {{""}, Action::Usage, ""},
        // A data file, by its extension, beside a project or alone.
        {{"in.TXT"}, Action::Run, "", here + "/in.TXT"},
        {{"/home/u/in.txt", "/home/u/shop.KPR"}, Action::Run, "/home/u/shop.KPR", "/home/u/in.txt"},
        {{"a.TXT", "b.TXT"}, Action::Usage, ""},
    };
    for (const Case& c : cases) {
        // argv[0] is the program name, as on a real command line. The const_cast only fits the
        // char** parameter, and the case's strings outlive the call.
        std::vector<char*> argv{const_cast<char*>("kestrin")};
        std::string shown;
        for (const std::string& arg : c.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
            // Collects the words so that a failing expectation names its case.
            shown += arg + ' ';
        }
        const DesignerArguments parsed = ParseDesignerArguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(parsed.action, c.action) << shown;
        EXPECT_EQ(parsed.file, c.file) << shown;
        EXPECT_EQ(parsed.dataFile, c.dataFile) << shown;
        // A problem is set for Usage and never for any other action.
        EXPECT_EQ(parsed.problem.isEmpty(), c.action != Action::Usage) << shown;
    }
}

TEST(DesignerArguments, HelpAndVersionAreSeenBeforeTheWindowSystemStarts)
{
    char program[] = "kestrin";
    char platform[] = "-platform";
    char offscreen[] = "offscreen";
    char help[] = "--help";
    char version[] = "--version";
    char dashes[] = "--";
    // Qt options placed before the flag do not hide it.
    char* withHelp[] = {program, platform, offscreen, help};
    char* withVersion[] = {program, version};
    char* afterDashes[] = {program, dashes, help};
    EXPECT_EQ(EarlyDesignerAction(4, withHelp), Action::Help);
    EXPECT_EQ(EarlyDesignerAction(2, withVersion), Action::Version);
    // After -- the word is a file name, so no early action is taken.
    EXPECT_EQ(EarlyDesignerAction(3, afterDashes), Action::Run);
    EXPECT_NE(DesignerHelpText().indexOf(QLatin1String("Usage: kestrin [FILE]")), -1);
}

}  // namespace
