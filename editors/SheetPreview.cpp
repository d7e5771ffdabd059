#include "editors/SheetPreview.h"

#include "editors/FormNormalise.h"

namespace kestrin {

namespace {

// Category n of the Startup page is stored in prompt group n + 2.
constexpr int kFirstCategoryGroup = 2;

}  // namespace

PreviewScreen PreviewScreen::Form(int index, int line)
{
    return {Kind::Target, kTargetFirstForm + index, line};
}

PreviewScreen PreviewScreen::Menu(int index)
{
    return {Kind::Target, kTargetFirstMenu + index, -1};
}

PreviewScreen PromptCategoryScreen(int category)
{
    switch (category + kFirstCategoryGroup) {
    case kMainMenuGroup: return {PreviewScreen::Kind::MainMenu};
    case kUtilitiesGroup: return {PreviewScreen::Kind::Utilities};
    case kSettingsGroup: return {PreviewScreen::Kind::ProgramSettings};
    case kConnectingGroup: return {PreviewScreen::Kind::Connecting};
    default: return {};
    }
}

SheetPreview::SheetPreview(const Project& committed, const Simulator& running)
    : committed_(committed), running_(running), draft_(std::make_unique<Project>(committed))
{
}

Project& SheetPreview::StartDraft()
{
    *draft_ = committed_;
    return *draft_;
}

bool SheetPreview::Show(const PreviewScreen& screen, const QDateTime& now)
{
    using Kind = PreviewScreen::Kind;
    if (screen.kind == Kind::Unchanged)
        return false;
    // A fresh simulator each time: nothing of an earlier preview stays.
    Simulator& sim = simulator_.emplace(running_, *draft_);
    sim.SetRecordCounter(running_.RecordCounter());
    sim.SetPassDownBuffer(running_.PassDownBuffer());
    // As the sheet's OK sets it for the real run.
    sim.SetUtilityCount(UtilityCountOf(*draft_));
    switch (screen.kind) {
    case Kind::Target:
        sim.ShowEntryScreen(screen.target);
        sim.PutCursorOnLine(screen.cursorLine);
        break;
    case Kind::MainMenu:
        sim.SimKey(simkey::kShowMainMenu);
        sim.Tick(now);  // the clock line
        break;
    case Kind::Connecting: sim.SimKey(simkey::kShowConnecting); break;
    case Kind::Utilities: sim.SimKey(simkey::kShowUtilities); break;
    case Kind::ProgramSettings:
        // Item 1 of Utilities, as the terminal reaches it.
        sim.SimKey(simkey::kShowUtilities);
        sim.SimKey(1);
        break;
    case Kind::Unchanged: break;
    }
    return true;
}

}  // namespace kestrin
