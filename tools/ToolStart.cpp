/*
 * Shared start-up and file steps for the tool's commands. StartState fills an AppState the way the
 * designer starts: program folder, settings, language catalogue, code page, text defaults and a
 * new project. OpenInto and OpenAsStored read a project file into that state, and WriteOrTell
 * saves bytes. All three print failures on stderr, using catalogue messages, and return false. The
 * readers and the writer use the catalogue, codec and project that StartState prepares.
 */
#include "tools/ToolStart.h"

#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "session/AppState.h"
#include "text/TextCodec.h"
#include "tools/StderrPrompter.h"

#include <QDir>

namespace kestrin::tool {

namespace {

// What the user is told about a file that was not read.
bool Told(AppState& state, const QString& path, const ProjectReadResult& read)
{
    const TextCodec& codec = state.codec;
    // Returns true only for Read, and only CannotOpen prints here, with message 1161 and the
    // reason the file cannot be read.
    switch (read.status) {
    case ProjectReadResult::Status::Read: return true;
    case ProjectReadResult::Status::CannotOpen:
        PrintErr(FileMessageToQt(codec.ToQt(state.catalogue.Message(1161)), Local(path), CannotReadReason(Local(path)),
                                 DecodeFileName) +
                 QLatin1Char('\n'));
        return false;
    case ProjectReadResult::Status::Damaged:
    case ProjectReadResult::Status::Mismatch: return false;  // the message, with the reason, is on stderr
    }
    return false;
}

}  // namespace

// Gives the byte-string form of a path that the file functions take.
std::string Local(const QString& s)
{
    return EncodeFileName(s);
}

bool StartState(AppState& state, QStringList& args, const ToolCommand& command, int& exitCode)
{
    QString folder;
    QString language;
    // TakeOption removes the option from args, so the command is left with only its own arguments.
    const bool hasLanguage = TakeOption(args, QStringLiteral("--language"), language);
    // --program-folder holds the settings and the language files alike.
    std::vector<FileNotRead> notRead;
    std::string languageFolder;
    // Without --program-folder, the default folders give separate settings and language folders,
    // and any files they could not read are kept in notRead to be reported below.
    if (!TakeOption(args, QStringLiteral("--program-folder"), folder)) {
        const ProgramFolders folders = DefaultProgramFolders(&notRead);
        folder = DecodeFileName(folders.settings);
        languageFolder = folders.languages;
    }
    // A missing folder is a usage error, and Usage's return value becomes the exit code.
    if (!IsFolder(Local(folder))) {
        exitCode = Usage(command, "the program folder does not exist");
        return false;
    }
    state.programFolder = Local(QDir::cleanPath(folder));
    // When --program-folder is given, languageFolder is still empty here, so the language files
    // come from that same folder.
    if (languageFolder.empty())
        languageFolder = state.programFolder;
    std::string settingsReason;
    // A settings file that fails to read does not stop start-up; its reason joins the not-read
    // messages below.
    ReadSettings(state.programFolder, state.preferences, &settingsReason);
    // The language from the command line overrides the one in the settings.
    if (hasLanguage)
        state.preferences.languageName = Local(language);
    state.catalogue.StartLanguage(LanguageFolders(languageFolder, InstalledDataFolder()),
                                  state.preferences.languageName);
    for (FileNotRead& file : FilesNotReadMessages(state.catalogue, state.programFolder, settingsReason))
        notRead.push_back(std::move(file));
    for (const FileNotRead& file : notRead)
        PrintErr(FileMessageToQt(state.codec.ToQt(file.text), file.path, file.reason, DecodeFileName) +
                 QLatin1Char('\n'));
    // A named language that did not become active refuses the run, except for the name "0", which
    // passes this check.
    if (hasLanguage && language != QLatin1String("0") && !state.catalogue.LanguageActive()) {
        PrintErr(QStringLiteral("kestrin-tool %1: no language \"%2\" in %3\n")
                     .arg(QLatin1String(command.name), language, folder));
        exitCode = kExitRefused;
        return false;
    }
    // The code page follows the language name, so it is chosen only after the override and the
    // check above.
    state.codec.SelectForLanguage(state.preferences.languageName);
    state.textDefaults.Build(state.catalogue);
    state.ResetProject();
    return true;
}

bool OpenInto(AppState& state, const QString& path, ProjectReadResult& read)
{
    StderrPrompter prompter(state.codec);
    // Any prompt the reader raises goes through a StderrPrompter on the state's codec.
    read = ReadProjectFile(Local(path), state.project, state.catalogue, prompter);
    return Told(state, path, read);
}

bool OpenAsStored(AppState& state, const QString& path, ProjectFileContent& content, ProjectReadResult& read)
{
    // Cleared first, so no status from an earlier use of read remains.
    read = {};
    if (!FileReadable(Local(path)))
        return Told(state, path, read);
    // The largest size a project file can have: the block area plus the longest trailer. Larger
    // files are refused before any byte is read.
    const qint64 largest = kProjectBlocksSize + static_cast<qint64>(kMaxFileTrailer);
    if (FileSize(Local(path)) > largest) {
        PrintErr(
            QStringLiteral("%1: %2 bytes are more than a project file holds\n").arg(path).arg(FileSize(Local(path))));
        return false;
    }
    const std::string bytes = ReadFileBytes(Local(path), largest);
    // The stored content starts from the state's current project, and the read goes over it.
    content.project = state.project;
    read = ReadProjectBytesAsStored(bytes, content, state.catalogue);
    // Damaged and Mismatch get their warning, with file and reason, here, so Told returns false
    // for them without printing again.
    if (read.status == ProjectReadResult::Status::Mismatch || read.status == ProjectReadResult::Status::Damaged) {
        StderrPrompter prompter(state.codec);
        prompter.MessageAboutFile(state.catalogue.Caption(1121), state.catalogue.Message(1171), Local(path),
                                  read.reason, Prompter::Icon::Warning);
    }
    return Told(state, path, read);
}

bool WriteOrTell(AppState& state, const QString& path, std::string_view bytes, SpecialFile special)
{
    std::string reason;
    // On failure WriteFileAtomically fills reason; special says how a special file at path is
    // handled, and it is Refuse by default.
    if (WriteFileAtomically(Local(path), bytes, &reason, special))
        return true;
    PrintErr(FileMessageToQt(state.codec.ToQt(state.catalogue.Message(1170)), Local(path), reason, DecodeFileName) +
             QLatin1Char('\n'));
    return false;
}

}  // namespace kestrin::tool
