#pragma once

#include "project/Project.h"

namespace kestrin {

// Before the simulator runs the application: counts the named items of every
// menu, clears what unused and extension lines must not carry, and finds each
// form's last input line. Changes the project in memory (and so what a later
// save writes), as the terminal's own loader would.
void PrepareProjectForRun(Project& project);

// Number of the 10 item names that show a character above the blank within
// the menu font's width (15 large, 20 small).
int CountMenuItems(const MenuRecord& menu);

// 1 + the index of the last line of type 1..6, or 0 when there is none.
int LastInputLine(const FormRecord& form);

}  // namespace kestrin
