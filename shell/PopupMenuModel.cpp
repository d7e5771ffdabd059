/*
 * Builds the popup menu in two passes. First the fixed English list is translated item by item,
 * then the recent files are spliced in before About, followed by a separator. Label slots are
 * handed out in list order to the non-separator items that have built-in labels, so reordering
 * kBaseItems shifts every later item's language slot.
 */
#include "shell/PopupMenuModel.h"

#include "base/FileIo.h"
#include "session/Preferences.h"
#include "shell/CommandIds.h"
#include "shell/RecentFiles.h"
#include "text/BuiltinTexts.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

namespace kestrin {

namespace {

struct BaseItem {
    int command;
    const char* label;  // nullptr: the text `text` of the catalogue
    int text = 0;
};

// The menu as the program carries it in English; 0 is a separator.
constexpr BaseItem kBaseItems[] = {
    {command::kNew, "&New\tCtrl+N"},
    {command::kOpen, "&Open...\tCtrl+O"},
    {command::kSave, "&Save\tCtrl+S"},
    {command::kSaveAs, "Save &As..."},
    {0, ""},
    {command::kEdit, "&Edit\tCtrl+E"},
    {command::kPreferences, "&Preferences..."},
    {0, ""},
    {command::kDownloadApplication, "&Download Application"},
    {command::kDownloadLookup, "Download &Lookup File"},
    {command::kReceiveData, "&Receive Data"},
    {command::kViewData, nullptr, 1112},
    {command::kScan, nullptr, 1113},
    {0, ""},
    {command::kAbout, "A&bout..."},
    {command::kExit, "E&xit\tAlt+F4"},
};

constexpr int kFirstLabelSlot = 1101;

}  // namespace

std::vector<PopupItem> PopupMenuItems(const TextCatalogue& catalogue, const TextCodec& codec,
                                      const std::vector<std::string>& recentFiles)
{
    std::vector<PopupItem> items;
    int slot = kFirstLabelSlot;
    for (const BaseItem& base : kBaseItems) {
        if (!base.label) {
            // A language file may name it; else the program's own text.
            const std::string_view label = catalogue.LanguageActive() && !catalogue.Slot(base.text).empty()
                                               ? catalogue.Slot(base.text)
                                               : BuiltinTextOf(base.text);
            items.push_back(PopupItem{base.command, codec.ToQt(label)});
            continue;
        }
        PopupItem item{base.command, QString::fromLatin1(base.label)};
        // Slot counting skips separators and the two catalogue-text items. So New takes 1101 and
        // Exit, the eleventh counted item, takes 1111. Separators keep their empty label.
        if (!item.IsSeparator() && catalogue.LanguageActive())
            item.label = codec.ToQt(catalogue.Slot(slot));
        if (!item.IsSeparator())
            ++slot;
        items.push_back(item);
    }

    // Only the first kMaxRecentFiles paths get items, numbered upward from
    // command::kFirstRecentFile.
    const int count = static_cast<int>(std::min<std::size_t>(recentFiles.size(), kMaxRecentFiles));
    for (int i = 0; i < count; ++i) {
        const std::string& path = recentFiles[static_cast<std::size_t>(i)];
        const QString shown = FileNameForDisplay(path);
        // Position 14 is right after the third separator. With two recent files they take 14 and
        // 15, a separator goes to 16 and About moves to 17.
        items.insert(items.begin() + kFirstRecentPosition + i,
                     PopupItem{command::kFirstRecentFile + i, RecentFileLabel(i, shown)});
    }
    if (count > 0)
        items.insert(items.begin() + kFirstRecentPosition + count, PopupItem{});
    return items;
}

}  // namespace kestrin
