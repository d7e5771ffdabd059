#pragma once

#include "editors/FormPageRules.h"
#include "project/Project.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The menu list of the Menu page: "menu  1".."menu  10".
std::vector<ListItem> MenuListItems();

// Whether the "Pass down" box of a menu is checked and open.
struct PassDownState {
    bool passDown = false;
    bool enabled = false;
    bool operator==(const PassDownState&) const = default;
};

// The pass-down rule: with separate data files a menu passes down exactly
// when it saves its caption or its selected item, and the box is greyed;
// without, a menu that saves neither cannot pass down (greyed), otherwise
// the box is free and keeps its value. Sets `menu.passDown` accordingly.
PassDownState ApplyPassDownRule(MenuRecord& menu, bool separateFiles);

// The Menu page's working copy of the menus and of the separate-data-files
// option, and what the page decides about them. Commit brings it into the
// project.
class MenuWorkTable {
public:
    // What the page shows for one menu.
    struct MenuView {
        int menu = 0;
        int font = 0;
        int escTarget = 0;
        bool captionOn = false;
        std::string caption;
        std::array<std::string, kItemCount> itemNames;
        std::array<int, kItemCount> itemTargets{};
        bool saveCaption = false;
        bool saveSelectedItem = false;
        bool separateFiles = false;
        PassDownState passDown;
    };

    MenuRecord menus[kMenuCount]{};
    int currentMenu = 0;
    int menuTextLimit = 20;
    bool separateFilesWork = false;

    // Takes a fresh copy of the project's menus and option; menu 1 becomes current.
    void Load(const Project& project);

    MenuRecord& Current() { return menus[currentMenu]; }
    const MenuRecord& Current() const { return menus[currentMenu]; }

    // Makes `menu` current and returns what the page shows. A stored caption
    // or item name longer than the font allows is cut, as if typed.
    MenuView ShowMenu(int menu);
    // The user picked `menu` in the menu list: nothing when it is shown already.
    std::optional<MenuView> PickMenu(int menu);

    // A font change sets the text limit for what is typed from now on; texts
    // already stored are cut only when they are edited or shown again.
    void SetFont(int font);
    void SetEscTarget(int target) { Current().escTarget = static_cast<Byte>(target); }
    void SetItemTarget(int item, int target) { Current().itemTarget[item] = static_cast<Byte>(target); }

    // Typed texts: stored cut to the limit; returns the text the edit shows.
    std::string TypeCaption(std::string_view typed);
    std::string TypeItemName(int item, std::string_view typed);

    // The check boxes; each returns the new state of what it changes.
    bool ToggleCaptionOn();
    PassDownState ToggleSaveCaption();
    PassDownState ToggleSaveSelectedItem();
    PassDownState TogglePassDown();
    PassDownState ToggleSeparateFiles();

    // "Reset": ten empty menus and no separate data files in the working
    // copy; menu 1 is shown.
    MenuView Reset();

    // The OK of the Edit sheet: the menus and the option go into `project`.
    void Commit(Project& project) const;
};

}  // namespace kestrin
