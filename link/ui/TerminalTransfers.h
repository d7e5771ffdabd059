#pragma once

#include "session/DatabaseTarget.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QUrl;
class QWidget;

namespace kestrin {

struct AppState;
class Prompter;
class TextCatalogue;
class TextCodec;

// The designer's transfer commands, each whole with its dialogs, progress
// windows and messages. The caller picks the cradle flag from the
// preferences (CradleFlag in shell/DesignerCommands.h).

// Download Application (3020, lookup false) and Download Lookup File (3040,
// lookup true). The lookup-file dialog offers the last choice of the run.
void RunDownloadCommand(QWidget* owner, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle,
                        bool lookup);

// Receive Data (3030): the records stored, or 0 / -1 / -2 / -3 as
// RunReceive tells. Yes to the final question runs `view` with the data
// file, by default the desktop's text viewer (ViewReceivedData). When the
// preferences send the records to a database, they go there, by the
// project's forms, and `viewTables` shows the tables that got them.
using TablesViewer = std::function<void(const DatabaseTarget& target, const std::vector<QString>& tables)>;
int RunReceiveCommand(QWidget* owner, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle,
                      const std::function<void(const std::string& path)>& view = {},
                      const TablesViewer& viewTables = {});

// Opens the received data file with `open` (by default the desktop's viewer
// through QDesktopServices); when nothing opens it, says so with the file's
// full path.
void ViewReceivedData(const std::string& path, Prompter& prompter, TextCatalogue& catalogue,
                      const std::function<bool(const QUrl&)>& open = {});

}  // namespace kestrin
