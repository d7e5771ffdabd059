#pragma once

#include <string>
#include <vector>

namespace kestrin {

// What the designer's commands need from its main window. The commands
// themselves (DesignerCommands) decide everything else, so they are tested
// without a window.
class DesignerHost {
public:
    virtual ~DesignerHost() = default;

    // The modal Edit sheet over the main window.
    virtual void OpenEditSheet() = 0;
    // The always-on-top rule, then the window shown at 200 x 459: at its
    // start position (300, 50) or where it is.
    virtual void PlaceWindow(bool atStartPosition) = 0;
    // The modal Preferences dialog (its OK applies itself).
    virtual void RunPreferences() = 0;
    // Download Application (lookup off) or Download Lookup File (lookup on).
    virtual void DownloadApplication(bool lookup) = 0;
    virtual void ReceiveData() = 0;
    virtual void ShowAbout() = 0;
    // The window's close request, as the system's close would send it.
    virtual void RequestClose() = 0;
    // The recent files changed: the popup menu shows them again.
    virtual void RecentFilesChanged() = 0;
    // The data window over the records of `files` (one after another),
    // read by the forms of the project in the designer; `simulatorRecords`
    // when they are the records made in the simulator.
    virtual void ShowData(const std::vector<std::string>& files, bool simulatorRecords) = 0;
    // The data window on the database tables of the project's records, as
    // the preferences name the database.
    virtual void ShowReceivedTables() = 0;
    // The scan box: a barcode typed or pasted there reaches the simulator
    // as a scan from the terminal's reader.
    virtual void AskForScan() = 0;
    // The simulator's copies of the lookup files, with Save.
    virtual void ShowLookupData() {}
};

}  // namespace kestrin
