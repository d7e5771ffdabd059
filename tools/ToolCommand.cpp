/*
 * Helpers every command shares: option parsing that removes what it takes from the argument list,
 * the usage message, and printing to stdout or stderr.
 */
#include "tools/ToolCommand.h"

#include "base/FileIo.h"

namespace kestrin::tool {

bool TakeOption(QStringList& args, const QString& name, QString& value)
{
    const qsizetype at = args.indexOf(name);
    // An option that is last, with no value after it, is left in args and not taken: ["a",
    // "--csv"] returns false.
    if (at < 0 || at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

bool TakeFlag(QStringList& args, const QString& name)
{
    // Removes every occurrence of the flag, not just the first.
    return args.removeAll(name) > 0;
}

bool WantsHelp(const QStringList& args)
{
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

int Usage(const ToolCommand& command, const char* problem)
{
    std::fprintf(stderr, "kestrin-tool %s: %s\nusage: kestrin-tool %s\n", command.name, problem, command.synopsis);
    return kExitUsage;
}

namespace {

// Every byte of the text, a NUL in it too.
void Print(const QString& text, std::FILE* to)
{
    // Written with fwrite so that an embedded NUL does not end the output.
    const std::string bytes = EncodeFileName(text);
    std::fwrite(bytes.data(), 1, bytes.size(), to);
}

}  // namespace

void PrintErr(const QString& text)
{
    Print(text, stderr);
}

void PrintOut(const QString& text)
{
    Print(text, stdout);
}

}  // namespace kestrin::tool
