/*
 * Provides the `new`, `info` and `convert` commands of the command-line tool, each a ToolCommand
 * with its usage text and a runner. Every runner copies its arguments, lets StartState prepare an
 * AppState from them, and only then checks how many arguments are left. `info` and `convert` then
 * load the file through OpenInto, which fills both the state's project and a ProjectReadResult.
 * `new` and `convert` write ProjectFileBytes of the state's project through WriteOrTell.
 * ProjectCommands hands the three descriptors to the caller.
 */
#include "base/FileIo.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"
#include "text/TextCodec.h"
#include "tools/ProjectSummary.h"
#include "tools/SettingsSummary.h"
#include "tools/ToolCommands.h"
#include "tools/ToolStart.h"

#include <QDir>

namespace kestrin::tool {

namespace {

int RunNew(const QStringList& input);
int RunInfo(const QStringList& input);
int RunConvert(const QStringList& input);

const ToolCommand kNew{"new", "new FILE [--language NAME] [--program-folder DIR]",
                       "Writes a new, empty project to FILE: exactly the file that New followed by\n"
                       "Save writes in the designer. The terminal's texts come from the language\n"
                       "NAME (or the one the settings file names) among the *.lng files of the\n"
                       "program folder (default: the folder the designer uses).\n",
                       RunNew};
const ToolCommand kInfo{"info", "info FILE [--program-folder DIR]",
                        "Reads a project file of any recognised layout and tells which layout it\n"
                        "found and what the project holds: where it starts, its forms with their\n"
                        "lines, its menus with their items and targets, its lookup files, the\n"
                        "terminal's settings (whether a password is set, never the password), the\n"
                        "keyboard wedge, and the prompt rows that differ from the defaults.\n",
                        RunInfo};
const ToolCommand kConvert{"convert", "convert IN OUT [--program-folder DIR]",
                           "Reads IN in any recognised layout (current, current before layout 2,\n"
                           "older Kiv-4.00 / Kiv-3.10) and writes OUT in the current layout.\n",
                           RunConvert};

int RunNew(const QStringList& input)
{
    // StartState needs a list it can change, so the runner works on a copy and leaves the caller's
    // list as it was.
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    // When StartState refuses, the exit code it set is returned unchanged.
    if (!StartState(state, args, kNew, exitCode))
        return exitCode;
    if (args.size() != 1)
        return Usage(kNew, "one FILE expected");
    // No file is read here, so the bytes written are those of the project that StartState left in
    // the state.
    return WriteOrTell(state, args.first(), ProjectFileBytes(state.project)) ? kExitOk : kExitRefused;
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
    // On success, read holds the file size and the layout that was found.
    if (!OpenInto(state, args.first(), read))
        return kExitRefused;
    PrintOut(QStringLiteral("file: %1 (%2 bytes)\n").arg(args.first()).arg(read.fileSize));
    // Extra trailing bytes only produce a warning on stderr, and the summary is still printed. For
    // example, a 100-byte file whose layout needs 90 bytes reports "10 bytes more".
    if (read.fileSize > read.LayoutSize())
        PrintErr(QStringLiteral("kestrin-tool info: warning: %1 has %2 bytes more than its layout; they are ignored\n")
                     .arg(args.first())
                     .arg(read.fileSize - read.LayoutSize()));
    // The project summary is printed first, followed by the settings summary.
    PrintOut(ProjectSummary(state.project, read, state.catalogue, state.codec));
    PrintOut(SettingsSummary(state.project, state.catalogue, state.codec, state.textDefaults));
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
    // The output is always serialised in the current layout, whatever layout IN had; read is
    // needed only as OpenInto's out-parameter.
    return WriteOrTell(state, args.at(1), ProjectFileBytes(state.project)) ? kExitOk : kExitRefused;
}

}  // namespace

std::vector<ToolCommand> ProjectCommands()
{
    // Returns copies of the three descriptors in the order new, info, convert.
    return {kNew, kInfo, kConvert};
}

}  // namespace kestrin::tool
