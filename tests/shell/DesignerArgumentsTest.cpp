#include "shell/DesignerArguments.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace kestrin;
using Action = DesignerArguments::Action;

namespace {

TEST(DesignerArguments, AFileAsAFileManagerPassesIt)
{
    const std::string here = QDir::currentPath().toStdString();
    struct Case {
        QStringList args;
        Action action;
        std::string file;
    };
    const Case cases[] = {
        {{}, Action::Run, ""},
        {{"/home/u/shop.KPR"}, Action::Run, "/home/u/shop.KPR"},
        {{"shop.KPR"}, Action::Run, here + "/shop.KPR"},  // made absolute, as the recent files keep it
        {{"file:///home/u/my%20shop.KPR"}, Action::Run, "/home/u/my shop.KPR"},
        {{"--", "-odd.KPR"}, Action::Run, here + "/-odd.KPR"},
        {{"--help"}, Action::Help, ""},
        {{"shop.KPR", "-h"}, Action::Help, ""},
        {{"--version"}, Action::Version, ""},
        {{"--frobnicate"}, Action::Usage, ""},
        {{"a.KPR", "b.KPR"}, Action::Usage, ""},
        {{""}, Action::Usage, ""},
    };
    for (const Case& c : cases) {
        const DesignerArguments parsed = ParseDesignerArguments(c.args);
        EXPECT_EQ(parsed.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(parsed.file, c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(parsed.problem.isEmpty(), c.action != Action::Usage) << c.args.join(' ').toStdString();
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
    char* withHelp[] = {program, platform, offscreen, help};
    char* withVersion[] = {program, version};
    char* afterDashes[] = {program, dashes, help};
    EXPECT_EQ(EarlyDesignerAction(4, withHelp), Action::Help);
    EXPECT_EQ(EarlyDesignerAction(2, withVersion), Action::Version);
    EXPECT_EQ(EarlyDesignerAction(3, afterDashes), Action::Run);
    EXPECT_NE(DesignerHelpText().indexOf(QLatin1String("Usage: kestrin [FILE]")), -1);
}

} // namespace
