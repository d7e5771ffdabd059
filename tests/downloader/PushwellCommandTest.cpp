#include "downloader/PushwellCommand.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

TEST(PushwellCommand, ParsesPathAndDigits)
{
    struct Case {
        const char* line;
        std::string path;
        PortChoice choice;  // via, port, baud
    };
    const PortChoice defaults{1, 0, 0};
    const Case cases[] = {
        {"", "", defaults},
        {"/data/app.KPR", "/data/app.KPR", defaults},
        {"/data/app.KPR,2,3,5", "/data/app.KPR", {1, 2, 4}},
        {"/data/app.KPR,1,6,1", "/data/app.KPR", {0, 5, 0}},
        {"app.KPR,1,1,1", "app.KPR", {0, 0, 0}},
        // Out of range: each setting keeps its default alone.
        {"app.KPR,3,7,6", "app.KPR", defaults},
        {"app.KPR,1,8,4", "app.KPR", {0, 0, 3}},
        {"app.KPR,0,0,0", "app.KPR", defaults},
        {"app.KPR,1,2", "app.KPR", {0, 1, 0}},
        {"app.KPR,", "app.KPR", defaults},
        // The digits sit at fixed places after the first comma, whatever
        // stands between them.
        {"app.KPR,2x4y3", "app.KPR", {1, 3, 2}},
        {"app.KPR,12,3,4", "app.KPR", {0, 0, 0}},
        {"app.KPR, 2, 3, 4", "app.KPR", {1, 0, 2}},
        // The path ends at the first comma and is taken as it is.
        {"a,b.KPR,2,2,2", "a", defaults},
        {"\"my app.KPR\",1,2,3", "\"my app.KPR\"", {0, 1, 2}},
        {" app.KPR ,1,1,1", " app.KPR ", {0, 0, 0}},
        {",2,4,5", "", {1, 3, 4}},
    };
    for (const Case& c : cases) {
        const PushwellCommand command = ParsePushwellCommand(c.line);
        EXPECT_EQ(command.path, c.path) << c.line;
        EXPECT_EQ(command.choice, c.choice) << c.line;
    }
}

}  // namespace
}  // namespace kestrin
