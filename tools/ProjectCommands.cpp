#include "project/ProjectFile.h"
#include "shell/AppState.h"
#include "shell/FileIo.h"
#include "shell/TextCodec.h"
#include "tools/ProjectSummary.h"
#include "tools/StderrPrompter.h"
#include "tools/ToolCommands.h"

#include <QDir>

namespace kestrin::tool {

namespace {

std::string Local(const QString& s)
{
    return EncodeFileName(s);
}

// Start-up as the designer does it: settings, language, text defaults and a
// new project, from `folder` (or the tool's own folder).
bool StartState(AppState& state, QStringList& args, const ToolCommand& command, int& exitCode)
{
    QString folder;
    QString language;
    const bool hasLanguage = TakeOption(args, QStringLiteral("--language"), language);
    if (!TakeOption(args, QStringLiteral("--program-folder"), folder))
        folder = DecodeFileName(DefaultProgramFolder());
    if (!IsFolder(Local(folder))) {
        exitCode = Usage(command, "the program folder does not exist");
        return false;
    }
    state.programFolder = Local(QDir::cleanPath(folder));
    ReadSettings(state.programFolder, state.preferences);
    if (hasLanguage)
        state.preferences.languageName = Local(language);
    state.catalogue.StartLanguage(state.programFolder, state.preferences.languageName);
    if (hasLanguage && language != QLatin1String("0") && !state.catalogue.LanguageActive()) {
        PrintErr(QStringLiteral("kestrin-tool %1: no language \"%2\" in %3\n")
                     .arg(QLatin1String(command.name), language, folder));
        exitCode = kExitRefused;
        return false;
    }
    state.textDefaults.Build(state.catalogue);
    state.ResetProject();
    return true;
}

int RunNew(const QStringList& input);
int RunInfo(const QStringList& input);
int RunConvert(const QStringList& input);

const ToolCommand kNew{
    "new", "new FILE [--language NAME] [--program-folder DIR]",
    "Writes a new, empty project to FILE: exactly the file that New followed by\n"
    "Save writes in the designer. The terminal's texts come from the language\n"
    "NAME (or the one the settings file names) among the *.lng files of the\n"
    "program folder (default: the folder the designer uses).\n",
    RunNew};
const ToolCommand kInfo{
    "info", "info FILE [--program-folder DIR]",
    "Reads a project file of any recognised layout and tells which layout it\n"
    "found and what the project holds: where it starts, its forms with their\n"
    "lines, its menus with their items and targets, its lookup files.\n",
    RunInfo};
const ToolCommand kConvert{
    "convert", "convert IN OUT [--program-folder DIR]",
    "Reads IN in any recognised layout (current, current before layout 2,\n"
    "older Kiv-4.00 / Kiv-3.10) and writes OUT in the current layout.\n",
    RunConvert};

int RunNew(const QStringList& input)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartState(state, args, kNew, exitCode))
        return exitCode;
    if (args.size() != 1)
        return Usage(kNew, "one FILE expected");
    if (!WriteProjectFile(Local(args.first()), state.project)) {
        TextCodec codec;
        PrintErr(codec.ToQt(state.catalogue.Message(1170)) + QStringLiteral(" (%1)\n").arg(args.first()));
        return kExitRefused;
    }
    return kExitOk;
}

// Reads a file as the Open command does: a new project, then the file over it.
bool OpenInto(AppState& state, const QString& path, ProjectReadResult& read)
{
    TextCodec codec;
    codec.SelectForLanguage(state.preferences.languageName);
    StderrPrompter prompter(codec);
    read = ReadProjectFile(Local(path), state.project, state.catalogue, prompter);
    switch (read.status) {
    case ProjectReadResult::Status::Read:
        return true;
    case ProjectReadResult::Status::CannotOpen:
        PrintErr(codec.ToQt(state.catalogue.Message(1161)) + QStringLiteral(" (%1)\n").arg(path));
        return false;
    case ProjectReadResult::Status::Damaged:
        PrintErr(QStringLiteral("%1: the file ends after %2 bytes; its blocks are incomplete\n")
                     .arg(path)
                     .arg(read.fileSize));
        return false;
    case ProjectReadResult::Status::Mismatch:
        return false;
    }
    return false;
}

int RunInfo(const QStringList& input)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartState(state, args, kInfo, exitCode))
        return exitCode;
    if (args.size() != 1)
        return Usage(kInfo, "one FILE expected");
    ProjectReadResult read;
    if (!OpenInto(state, args.first(), read))
        return kExitRefused;
    TextCodec codec;
    codec.SelectForLanguage(state.preferences.languageName);
    PrintOut(QStringLiteral("file: %1 (%2 bytes)\n").arg(args.first()).arg(read.fileSize));
    if (read.fileSize > read.LayoutSize())
        PrintErr(QStringLiteral("kestrin-tool info: warning: %1 has %2 bytes more than its layout; they are ignored\n")
                     .arg(args.first())
                     .arg(read.fileSize - read.LayoutSize()));
    PrintOut(ProjectSummary(state.project, read, state.catalogue, codec));
    return kExitOk;
}

int RunConvert(const QStringList& input)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartState(state, args, kConvert, exitCode))
        return exitCode;
    if (args.size() != 2)
        return Usage(kConvert, "IN and OUT expected");
    ProjectReadResult read;
    if (!OpenInto(state, args.at(0), read))
        return kExitRefused;
    if (!WriteProjectFile(Local(args.at(1)), state.project)) {
        TextCodec codec;
        PrintErr(codec.ToQt(state.catalogue.Message(1170)) + QStringLiteral(" (%1)\n").arg(args.at(1)));
        return kExitRefused;
    }
    return kExitOk;
}

} // namespace

std::vector<ToolCommand> ProjectCommands()
{
    return {kNew, kInfo, kConvert};
}

} // namespace kestrin::tool
