/*
 * Provides the export, import and check commands, each a ToolCommand whose run function follows
 * one pattern. Each copies the arguments, builds an AppState on the heap, and lets StartState
 * prepare it or end the command, then counts the positional arguments left. Export reads a project
 * file into a ProjectFileContent and the state's project and turns both into JSON. Import reads a
 * JSON document back into content and writes its bytes. Check loads the project and prints what
 * CheckProject finds.
 */
#include "base/FileIo.h"
#include "check/ProjectCheck.h"
#include "project/ProjectJson.h"
#include "session/AppState.h"
#include "tools/ToolCommands.h"
#include "tools/ToolStart.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <memory>

namespace kestrin::tool {

namespace {

// A document larger than this is not a project's.
constexpr qint64 kMaxDocument = 64 << 20;

// Declared ahead because the ToolCommand descriptors below hold pointers to these functions and
// come before their bodies.
int RunExport(const QStringList& input);
int RunImport(const QStringList& input);
int RunCheck(const QStringList& input);

const ToolCommand kExport{"export", "export FILE [OUT] [--language NAME] [--program-folder DIR]",
                          "Writes the project FILE as a JSON document to OUT, or to standard output.\n"
                          "Every block and field appears under its own name, a field only when it\n"
                          "differs from a new project (the terminal's texts always), so that\n"
                          "\"import\" gives back the file byte for byte. Texts use the code page of\n"
                          "the language NAME (or of the settings); an older layout is converted.\n",
                          RunExport};
const ToolCommand kImport{"import", "import DOC OUT [--language NAME] [--program-folder DIR]",
                          "Writes the project file OUT from the JSON document DOC (\"-\" reads standard\n"
                          "input). A field the document leaves out has its value in a new project in\n"
                          "the language NAME (or of the settings). A wrong value is refused with the\n"
                          "field's JSON path, and OUT is not written.\n",
                          RunImport};
const ToolCommand kCheck{"check", "check FILE [--program-folder DIR]",
                         "Lists what will not work when the terminal runs the project FILE, one\n"
                         "problem a line: targets that lead nowhere, forms and menus never reached,\n"
                         "lookup fields on lookup files that are not defined, lengths that cannot be\n"
                         "met, pass-down records nobody shows, lookup records too long, delimiters\n"
                         "that clash. Exit status: 0 nothing found, 1 problems found (or FILE\n"
                         "refused).\n",
                         RunCheck};

int RunExport(const QStringList& input)
{
    QStringList args = input;
    auto state = std::make_unique<AppState>();
    int exitCode = kExitOk;
    // When StartState returns false the command stops at once with the status StartState left in
    // exitCode.
    if (!StartState(*state, args, kExport, exitCode))
        return exitCode;
    // Only the arguments StartState leaves in args are counted here: FILE, or FILE and OUT.
    if (args.size() != 1 && args.size() != 2)
        return Usage(kExport, "FILE and at most one OUT expected");
    auto content = std::make_unique<ProjectFileContent>();
    ProjectReadResult read;
    if (!OpenAsStored(*state, args.at(0), *content, read))
        return kExitRefused;
    // The conversion note goes to stderr so that JSON written to standard output stays a document
    // alone.
    if (read.layout == ProjectReadResult::Layout::Older)
        PrintErr(QStringLiteral("%1: older layout \"%2\", converted\n")
                     .arg(args.at(0), QString::fromStdString(read.olderTag)));
    const QByteArray document = ProjectToJson(*content, state->project, state->codec);
    if (args.size() == 2)
        // Standard output or a FIFO under a name: written to as it is.
        return WriteOrTell(*state, args.at(1), {document.constData(), static_cast<std::size_t>(document.size())},
                           SpecialFile::WriteDirectly)
                   ? kExitOk
                   : kExitRefused;
    // Without OUT the document goes to standard output; the status follows fflush, so a flush that
    // fails gives kExitRefused.
    std::fwrite(document.constData(), 1, static_cast<std::size_t>(document.size()), stdout);
    return std::fflush(stdout) == 0 ? kExitOk : kExitRefused;
}

int RunImport(const QStringList& input)
{
    QStringList args = input;
    auto state = std::make_unique<AppState>();
    int exitCode = kExitOk;
    if (!StartState(*state, args, kImport, exitCode))
        return exitCode;
    if (args.size() != 2)
        return Usage(kImport, "DOC and OUT expected");
    const QString source = args.at(0);
    QFile file;
    // "-" opens standard input through QFile; any other name goes through OpenFile, and only then
    // is the reason below taken from errno.
    const bool opened = source == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                     : OpenFile(file, Local(source), QIODevice::ReadOnly);
    if (!opened) {
        const QString reason =
            source == QLatin1String("-") ? file.errorString() : QString::fromLocal8Bit(std::strerror(errno));
        PrintErr(state->codec.ToQt(state->catalogue.Message(1161)) + QStringLiteral(" (%1: %2)\n").arg(source, reason));
        return kExitRefused;
    }
    // A pipe gives what it holds at the moment: read on until its end.
    QByteArray document;
    // Reads 65536-byte chunks until one comes back empty or the document is past kMaxDocument (64
    // << 20 = 67108864 bytes), so at most one chunk beyond the limit is held. A document of
    // exactly 67108864 bytes is kept: the next read is empty, or it pushes the size past the limit
    // and the test below refuses it.
    for (QByteArray chunk; !(chunk = file.read(1 << 16)).isEmpty() && document.size() <= kMaxDocument;)
        document += chunk;
    if (document.size() > kMaxDocument) {
        PrintErr(QStringLiteral("%1: more than %2 bytes is not a project document\n").arg(source).arg(kMaxDocument));
        return kExitRefused;
    }
    auto content = std::make_unique<ProjectFileContent>();
    // An empty problem string means the document was taken; otherwise OUT is not written and the
    // problem is printed after the source name.
    const std::string problem = ProjectFromJson(document, state->project, state->codec, *content);
    if (!problem.empty()) {
        PrintErr(QStringLiteral("%1: %2\n").arg(source, QString::fromStdString(problem)));
        return kExitRefused;
    }
    return WriteOrTell(*state, args.at(1), ProjectFileBytes(*content)) ? kExitOk : kExitRefused;
}

int RunCheck(const QStringList& input)
{
    QStringList args = input;
    auto state = std::make_unique<AppState>();
    int exitCode = kExitOk;
    if (!StartState(*state, args, kCheck, exitCode))
        return exitCode;
    if (args.size() != 1)
        return Usage(kCheck, "one FILE expected");
    ProjectReadResult read;
    // OpenInto loads FILE into state->project, which CheckProject then reads.
    if (!OpenInto(*state, args.first(), read))
        return kExitRefused;
    const std::vector<std::string> problems = CheckProject(state->project);
    for (const std::string& problem : problems)
        PrintOut(state->codec.ToQt(problem) + QLatin1Char('\n'));
    // Any problem at all makes the status kExitRefused, as the help text promises.
    return problems.empty() ? kExitOk : kExitRefused;
}

}  // namespace

std::vector<ToolCommand> ProjectTextCommands()
{
    return {kExport, kImport, kCheck};
}

}  // namespace kestrin::tool
