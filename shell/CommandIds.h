#pragma once

namespace kestrin {

// Menu command numbers of the designer; the popup menu, the accelerators and
// the simulator all speak them.
namespace command {
constexpr int kNew = 1010;
constexpr int kOpen = 1020;
constexpr int kSave = 1030;
constexpr int kSaveAs = 1040;
constexpr int kExit = 1090;
constexpr int kEdit = 2000;
constexpr int kPreferences = 2100;
constexpr int kDownloadApplication = 3020;
constexpr int kReceiveData = 3030;
constexpr int kDownloadLookup = 3040;
constexpr int kViewData = 3050;
constexpr int kScan = 3060;             // the simulator's scan box
constexpr int kFirstRecentFile = 3300;  // + index 0..9
constexpr int kLastRecentFile = 3309;
constexpr int kAbout = 9030;
}  // namespace command

}  // namespace kestrin
