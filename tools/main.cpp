/*
 * Entry point of kestrin-tool. It decodes the arguments, answers the global help and version
 * options, then finds the command named by the first argument and runs it with the rest, or prints
 * that command's help. A missing or unknown command prints the overview and exits with the usage
 * status.
 */
#include "base/FileIo.h"
#include "tools/ToolCommand.h"
#include "tools/ToolCommands.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace kestrin::tool;

namespace {

void PrintOverview()
{
    std::printf("usage: kestrin-tool COMMAND [ARGS]\n\nA command line over the Kestrin core.\n\ncommands:\n");
    for (const ToolCommand& c : AllCommands())
        std::printf("  %s\n", c.synopsis);
    std::printf("\n\"kestrin-tool COMMAND --help\" tells more about one command.\n"
                "Exit status: 0 success, 1 input refused, 2 usage error.\n");
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The arguments by their bytes: a file name need not be UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(kestrin::DecodeFileName(argv[i]));
    // No arguments at all is a usage error, though the overview is still printed.
    if (args.isEmpty()) {
        PrintOverview();
        return kExitUsage;
    }
    // Taken out, so the command's run sees only the arguments after its name.
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintOverview();
        return kExitOk;
    }
    if (name == QLatin1String("--version")) {
        std::printf("kestrin-tool (Kestrin) %s\n", KESTRIN_VERSION);
        return kExitOk;
    }
    // The first row whose name matches is used.
    for (const ToolCommand& c : AllCommands()) {
        if (name != QLatin1String(c.name))
            continue;
        if (WantsHelp(args)) {
            std::printf("usage: kestrin-tool %s\n\n%s", c.synopsis, c.help);
            return kExitOk;
        }
        return c.run(args);
    }
    std::fprintf(stderr, "kestrin-tool: unknown command \"%s\"\n", kestrin::EncodeFileName(name).c_str());
    PrintOverview();
    return kExitUsage;
}
