#pragma once

#include <functional>
#include <string>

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
// RunReceive tells. Yes to the final question opens the data file in the
// desktop's text viewer.
int RunReceiveCommand(QWidget* owner, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle);

// Opens the received data file with `open` (by default the desktop's viewer
// through QDesktopServices); when nothing opens it, says so with the file's
// full path.
void ViewReceivedData(const std::string& path, Prompter& prompter, TextCatalogue& catalogue,
                      const std::function<bool(const QUrl&)>& open = {});

} // namespace kestrin
