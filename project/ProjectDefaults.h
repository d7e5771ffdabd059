#pragma once

#include "project/Project.h"

namespace kestrin {

class TerminalTextDefaults;

// Gives every block the values of a new, empty application. Fields the
// defaults do not name (reserved bytes, HeaderReserve, a few barcode bits,
// fnKeysOn) keep their bytes, so New after a loaded project keeps them.
void ResetProject(Project& project, const TerminalTextDefaults& defaults);

void ResetBarcodeDefaults(Project& project);
// Version tag, forms, menus, lookups, wedge and system settings, then the prompts.
void ResetRecordDefaults(Project& project, const TerminalTextDefaults& defaults);
void ResetPromptDefaults(Project& project, const TerminalTextDefaults& defaults);

// One empty menu, one undefined lookup file, as a new project has them; the
// Menu and Lookup pages' Reset gives their working copies the same.
void ResetMenuDefaults(MenuRecord& menu);
void ResetLookupDefaults(LookupRecord& lookup);
// The terminal's own settings that the Settings page and its dialogs edit
// (fnKeysOn keeps its value), and the keyboard wedge, as a new project has
// them; the Settings page's Reset gives its working copies the same.
void ResetTerminalSettings(SystemSettings& settings);
void ResetWedgeDefaults(WedgeSettings& wedge);

}  // namespace kestrin
