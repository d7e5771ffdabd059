/*
 * Finds a lookup file by first trying the path remembered in the preferences for the current
 * project, and only then asking the Prompter. A newly chosen path is written back to the settings
 * file at once.
 */
#include "shell/LookupFilePicker.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "session/AppState.h"
#include "session/Preferences.h"
#include "text/BuiltinTexts.h"

namespace kestrin {

namespace {

constexpr int kLookupFilter = 1181;  // "Lookup data files {*.TXT}"
constexpr int kAllFilter = 1202;
constexpr int kAllPattern = 1207;
constexpr int kTxtPattern = 1208;
constexpr int kFirstLookupName = 1191;  // "1st lookup file" .. "3rd lookup file"

}  // namespace

std::string LookupFilePicker::Pick(int lookup)
{
    const int number = lookup + 1;
    const std::string& project = state_.currentFilePath;
    Preferences& prefs = state_.preferences;
    // The settings are keyed by the project path and a 1-based number, so lookup 0 is stored as 1.
    // An unsaved project has no remembered file.
    const std::string remembered = project.empty() ? std::string() : RememberedLookupFile(prefs, project, number);
    if (!remembered.empty() && FileReadable(remembered))
        return remembered;

    Prompter::FileRequest request;
    request.title =
        "Simulator: the PC file of the " + state_.catalogue.LoadText(kFirstLookupName + lookup, TextKind::ListEntry);
    request.filters = {{std::string(BuiltinTextOf(kLookupFilter)), std::string(BuiltinTextOf(kTxtPattern))},
                       {std::string(BuiltinTextOf(kAllFilter)), std::string(BuiltinTextOf(kAllPattern))}};
    request.mustExist = true;
    request.initialPath = remembered;
    // The dialog opens where the remembered file was, or beside the project when nothing is
    // remembered.
    request.initialFolder = FolderOf(remembered.empty() ? project : remembered);
    const std::string path = prompter_.OpenFile(request);
    if (path.empty() || project.empty())
        return path;
    RememberLookupFile(prefs, project, number, path);
    WriteSettings(state_.programFolder, prefs);
    return path;
}

}  // namespace kestrin
