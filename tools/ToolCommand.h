#pragma once

#include <QStringList>

#include <cstdio>

namespace kestrin::tool {

// Exit status of every command.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

struct ToolCommand {
    const char* name;
    const char* synopsis;                 // one line, shown by "kestrin-tool --help"
    const char* help;                     // shown by "kestrin-tool NAME --help"
    int (*run)(const QStringList& args);  // args after the command name
};

// Looks for "--name VALUE" in args; removes both and returns VALUE.
bool TakeOption(QStringList& args, const QString& name, QString& value);
// Looks for the flag "--name"; removes it and returns whether it was there.
bool TakeFlag(QStringList& args, const QString& name);
// Whether args ask for help.
bool WantsHelp(const QStringList& args);

int Usage(const ToolCommand& command, const char* problem);

void PrintErr(const QString& text);
void PrintOut(const QString& text);

}  // namespace kestrin::tool
