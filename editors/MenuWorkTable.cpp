/*
 * Holds the Menu page's working copy of every menu and of the separate-data-files option, loaded
 * from a project and written back only by Commit. ShowMenu makes one menu current; the typing,
 * font and toggle methods then change only that menu. ApplyPassDownRule runs again on every show
 * and after each save or separate-files toggle, so the pass-down box follows the current option.
 */
#include "editors/MenuWorkTable.h"

#include "project/ProjectDefaults.h"

#include <algorithm>

namespace kestrin {

// Each item carries its menu's 1-based number, so the list holds kMenuCount entries starting at 1.
std::vector<ListItem> MenuListItems()
{
    std::vector<ListItem> items;
    for (int n = 1; n <= kMenuCount; ++n)
        items.push_back({1213, n});
    return items;
}

// With separateFiles the rule sets passDown outright and leaves the box greyed. Without it, a menu
// that saves nothing is forced to 0, and a menu that saves something keeps its stored value with
// the box open.
PassDownState ApplyPassDownRule(MenuRecord& menu, bool separateFiles)
{
    const bool saves = menu.saveCaption != 0 || menu.saveSelectedItem != 0;
    PassDownState state;
    if (separateFiles)
        menu.passDown = saves ? 1 : 0;
    else if (!saves)
        menu.passDown = 0;
    else
        state.enabled = true;
    state.passDown = menu.passDown != 0;
    return state;
}

void MenuWorkTable::Load(const Project& project)
{
    std::copy(std::begin(project.menus), std::end(project.menus), std::begin(menus));
    separateFilesWork = project.system.separateFiles != 0;
    currentMenu = 0;
    // The text limit follows menu 0's font. Stored texts are not cut here; they are cut only when
    // a menu is shown.
    menuTextLimit = PromptLimitOf(menus[0].font);
}

MenuWorkTable::MenuView MenuWorkTable::ShowMenu(int menu)
{
    currentMenu = menu;
    MenuRecord& m = Current();
    // The limit must be set before TypeCaption and TypeItemName run, because both cut to it and
    // write the cut text back into the record.
    menuTextLimit = PromptLimitOf(m.font);

    MenuView view;
    view.menu = menu;
    view.font = m.font;
    view.escTarget = m.escTarget;
    view.captionOn = m.captionOn != 0;
    view.caption = TypeCaption(TextOf(m.caption));
    for (int k = 0; k < kItemCount; ++k) {
        view.itemNames[static_cast<std::size_t>(k)] = TypeItemName(k, TextOf(m.itemName[k]));
        view.itemTargets[static_cast<std::size_t>(k)] = m.itemTarget[k];
    }
    view.saveCaption = m.saveCaption != 0;
    view.saveSelectedItem = m.saveSelectedItem != 0;
    view.separateFiles = separateFilesWork;
    // The rule may also rewrite m.passDown, so showing a menu can change the working copy.
    view.passDown = ApplyPassDownRule(m, separateFilesWork);
    return view;
}

std::optional<MenuWorkTable::MenuView> MenuWorkTable::PickMenu(int menu)
{
    // Re-picking the shown menu returns nothing, so the page keeps its edits; an out-of-range
    // index is ignored in the same way.
    if (menu == currentMenu || menu < 0 || menu >= kMenuCount)
        return std::nullopt;
    return ShowMenu(menu);
}

void MenuWorkTable::SetFont(int font)
{
    Current().font = static_cast<Byte>(font);
    menuTextLimit = PromptLimitOf(Current().font);
}

std::string MenuWorkTable::TypeCaption(std::string_view typed)
{
    std::string text = CutPrompt(typed, menuTextLimit);
    SetText(Current().caption, text);
    return text;
}

std::string MenuWorkTable::TypeItemName(int item, std::string_view typed)
{
    std::string text = CutPrompt(typed, menuTextLimit);
    SetText(Current().itemName[item], text);
    return text;
}

bool MenuWorkTable::ToggleCaptionOn()
{
    Current().captionOn = Current().captionOn ? 0 : 1;
    return Current().captionOn != 0;
}

PassDownState MenuWorkTable::ToggleSaveCaption()
{
    Current().saveCaption = Current().saveCaption ? 0 : 1;
    return ApplyPassDownRule(Current(), separateFilesWork);
}

PassDownState MenuWorkTable::ToggleSaveSelectedItem()
{
    Current().saveSelectedItem = Current().saveSelectedItem ? 0 : 1;
    return ApplyPassDownRule(Current(), separateFilesWork);
}

PassDownState MenuWorkTable::TogglePassDown()
{
    // The box is greyed whenever the rule decides; a toggle that still
    // arrives then changes nothing.
    const PassDownState before = ApplyPassDownRule(Current(), separateFilesWork);
    // The rule has already set passDown to its forced value, so the flip acts on that value.
    if (before.enabled)
        Current().passDown = Current().passDown ? 0 : 1;
    return {Current().passDown != 0, before.enabled};
}

PassDownState MenuWorkTable::ToggleSeparateFiles()
{
    separateFilesWork = !separateFilesWork;
    // Only the current menu is brought in line here; each other menu follows the new option when
    // it is next shown.
    return ApplyPassDownRule(Current(), separateFilesWork);
}

MenuWorkTable::MenuView MenuWorkTable::Reset()
{
    for (MenuRecord& m : menus)
        ResetMenuDefaults(m);
    separateFilesWork = false;
    return ShowMenu(0);
}

void MenuWorkTable::Commit(Project& project) const
{
    // The menus are copied as they stand; a menu never shown since Load goes in without cutting or
    // the pass-down rule.
    std::copy(std::begin(menus), std::end(menus), std::begin(project.menus));
    project.system.separateFiles = separateFilesWork ? 1 : 0;
}

}  // namespace kestrin
