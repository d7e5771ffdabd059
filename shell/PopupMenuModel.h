#pragma once

#include <QString>

#include <string>
#include <vector>

namespace kestrin {

class TextCatalogue;
class TextCodec;

// One position of the designer's popup menu: a command with its label, or a
// separator (command 0).
struct PopupItem {
    int command = 0;
    QString label;

    bool IsSeparator() const { return command == 0; }
};

// The popup menu by position: New, Open, Save, Save As, separator, Edit,
// Preferences, separator, the three transfers, View Data and Scan,
// separator, the recent files and a separator after them (when there is
// one), About and Exit. With a language active the commands take their
// labels from slots 1101..1111, and View Data and Scan from slots 1112 and
// 1113 when the language names them.
std::vector<PopupItem> PopupMenuItems(const TextCatalogue& catalogue, const TextCodec& codec,
                                      const std::vector<std::string>& recentFiles);

// Position of the first recent file.
constexpr int kFirstRecentPosition = 14;

}  // namespace kestrin
