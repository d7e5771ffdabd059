/*
 * Helpers that fill, select and label the page controls from the text catalogue, blocking each
 * list's signals so that no handler mistakes these writes for user edits.
 */
#include "editors/ui/ListFill.h"

#include "controls/ui/ControlPanel.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kestrin {

QString ListItemText(const ListItem& item, TextCatalogue& catalogue, const TextCodec& codec)
{
    // The entry is the catalogue text, followed by its number when that is not 0: text T with
    // number 3 gives "T 3" when spaced and "T3" otherwise.
    std::string text = catalogue.LoadText(item.textId, TextKind::ListEntry);
    if (item.number != 0)
        text += (item.spaced ? " " : "") + std::to_string(item.number);
    return codec.ToQt(text);
}

void FillList(QComboBox* list, const std::vector<ListItem>& items, int selected, TextCatalogue& catalogue,
              const TextCodec& codec)
{
    // Without the blocker, clear() and addItem() would emit currentIndexChanged into the page's
    // handlers.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const ListItem& item : items)
        list->addItem(ListItemText(item, catalogue, codec));
    // Any position outside 0..count-1 selects nothing, which leaves the list blank.
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
}

void SelectQuietly(QComboBox* list, int position)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

void LabelFromSlot(ControlPanel& panel, int id, int slot, const TextCatalogue& catalogue, const TextCodec& codec)
{
    panel.SetText(id, codec.ToQt(catalogue.Slot(slot)));
}

}  // namespace kestrin
