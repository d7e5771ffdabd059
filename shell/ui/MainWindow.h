#pragma once

#include "shell/DesignerCommands.h"
#include "shell/DesignerHost.h"
#include "simulator/Simulator.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace kestrin {

struct AppState;
class FaceWindow;
class GuideWindow;
class Prompter;
class ScanBox;

// The designer's main window: a frameless picture of the terminal, 200 x 459
// at (300, 50), titled after the project ("warehouse.KPR* — Kestrin", the mark
// while it has unsaved changes). Creating it runs the start-up sequence;
// every command then goes through OnCommand (popup menu, Ctrl+N/O/S/E, the
// simulator), and closing asks "Save current program ?".
class MainWindow : public QWidget, public DesignerHost {
    Q_OBJECT
public:
    static constexpr QPoint kStartPosition{300, 50};
    static constexpr QSize kSize{200, 459};

    // `prompter` answers every message and file dialog; null uses message
    // boxes and file dialogs over this window. `startFile`, when given, is
    // opened once the window shows (the file named on the command line);
    // `startData`, a data file the data window then shows.
    MainWindow(AppState& state, const std::string& programFolder, Prompter* prompter = nullptr,
               const std::string& startFile = {}, const std::string& startData = {});
    ~MainWindow() override;

    void OnCommand(int id);

    // The popup menu built again (labels in the active language, the recent
    // files), then the simulator on its main menu.
    void BuildPopupMenu();

    QMenu* popupMenu() const { return popupMenu_; }
    FaceWindow* face() const { return face_; }
    Simulator& simulator() { return simulator_; }
    DesignerCommands& commands() { return commands_; }
    Prompter& prompter() { return *prompter_; }

    // DesignerHost.
    // New, Open (after a read) and Edit open the Edit sheet here; until it is
    // wired the commands go on as after the sheet's Cancel.
    void OpenEditSheet() override;
    void PlaceWindow(bool atStartPosition) override;
    void RunPreferences() override;
    // The transfers check the connection of the preferences, then run.
    void DownloadApplication(bool lookup) override;
    void ReceiveData() override;
    void ShowAbout() override;
    // The user guide in a window of its own (one at a time); where it is
    // not found, a message names the places looked at.
    void OpenUserGuide();
    void SetUserGuideCandidates(std::vector<std::string> candidates) { guideCandidates_ = std::move(candidates); }
    GuideWindow* guideWindow() const;
    void RequestClose() override;
    void RecentFilesChanged() override;
    void ShowData(const std::vector<std::string>& files, bool simulatorRecords) override;
    void ShowReceivedTables() override;
    // The scan box over the picture (one at a time); its scan goes to the
    // simulator as the reader's.
    void AskForScan() override;
    ScanBox* scanBox() const;
    void ShowLookupData() override;

    // The data windows open now (each closes itself).
    QList<class DataWindow*> DataWindows() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A project, template or data file dropped on the window is opened
    // (see DesignerCommands::OpenDroppedFile).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ShowWindow(QWidget* window);
    // Where the link's transfer commands are wired in; for now they do nothing.
    void RunDownload(bool cradle, bool lookup);
    void RunReceive(bool cradle);
    void FillPopupMenu();
    // The title after the project's file and whether it has unsaved changes.
    void UpdateTitle();
    void AddAccelerators();

    AppState& state_;
    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_;
    std::vector<std::string> guideCandidates_;
    QPointer<GuideWindow> guide_;
    QPointer<ScanBox> scanBox_;
    Simulator simulator_;
    DesignerCommands commands_;
    FaceWindow* face_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    // A transfer keeps the windows painting; a close request meanwhile waits
    // for the user to ask again once it is over.
    bool transferRunning_ = false;
};

}  // namespace kestrin
