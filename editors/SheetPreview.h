#pragma once

#include "project/Project.h"
#include "simulator/Simulator.h"

#include <QDateTime>

#include <memory>
#include <optional>

namespace kestrin {

// The screen a page of the Edit sheet previews on the terminal picture.
struct PreviewScreen {
    enum class Kind {
        Unchanged,  // the picture stays on what it shows
        Target,     // a form or menu of the draft, as it opens
        MainMenu,
        Connecting,
        Utilities,
        ProgramSettings,
    };
    Kind kind = Kind::Unchanged;
    int target = 0;       // Target: 1..10 form, 11..20 menu
    int cursorLine = -1;  // a form's line that has the sheet's focus; -1 none

    // Form or menu `index` (0..9); `line` as cursorLine.
    static PreviewScreen Form(int index, int line);
    static PreviewScreen Menu(int index);

    bool operator==(const PreviewScreen&) const = default;
};

// The system screen that shows the rows of the Startup page's prompt
// category `category` (Main menu, Utilities, Settings, Connecting); the
// other categories leave the picture as it is.
PreviewScreen PromptCategoryScreen(int category);

// What the terminal picture shows while the Edit sheet is open. The pages
// write their working values into a draft, a copy of the committed project,
// as their OK would write them into the project; a simulator of its own then
// draws the draft's screen with the record counter and passed-down record of
// the real run, so that a form looks as it will when the run reaches it
// after OK. The project and the simulator of the real run stay as they are.
class SheetPreview {
public:
    SheetPreview(const Project& committed, const Simulator& running);

    // A fresh copy of the committed project, for the pages to write into.
    Project& StartDraft();
    const Project& Draft() const { return *draft_; }

    // Draws `screen` of the draft on a freshly started simulator; `now` is
    // the time of a main menu's clock line. Returns false, drawing nothing,
    // for Kind::Unchanged.
    bool Show(const PreviewScreen& screen, const QDateTime& now);

    // The simulator whose display the picture shows (after a Show).
    const Simulator& Screen() const { return *simulator_; }

private:
    const Project& committed_;
    const Simulator& running_;
    std::unique_ptr<Project> draft_;
    std::optional<Simulator> simulator_;
};

}  // namespace kestrin
