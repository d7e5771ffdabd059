#pragma once

#include "project/Project.h"

#include <QString>

namespace kestrin {
class TerminalTextDefaults;
class TextCatalogue;
class TextCodec;
}  // namespace kestrin

namespace kestrin::tool {

// The terminal's own settings as the Settings and Startup pages show them:
// ports, speeds, backlight, entry option and sounds, whether a password is
// set (never the password itself) and what it protects, the function keys,
// the keyboard wedge, the font of the terminal's prompts and the prompt rows
// that differ from the defaults of that font.
QString SettingsSummary(const Project& project, TextCatalogue& catalogue, const TextCodec& codec,
                        const TerminalTextDefaults& defaults);

}  // namespace kestrin::tool
