#pragma once

#include "editors/FormPageRules.h"

#include <QString>

#include <vector>

class QComboBox;

namespace kestrin {

class ControlPanel;
class TextCatalogue;
class TextCodec;

// The text of a list entry in the active language.
QString ListItemText(const ListItem& item, TextCatalogue& catalogue, const TextCodec& codec);

// Replaces the entries of `list` (without notifying anyone) and selects
// `selected` (no selection when it is not a position of the list).
void FillList(QComboBox* list, const std::vector<ListItem>& items, int selected, TextCatalogue& catalogue,
              const TextCodec& codec);

// Selects `position` without notifying anyone.
void SelectQuietly(QComboBox* list, int position);

// Sets the label of control `id` from language slot `slot` as stored (an
// empty slot empties the label).
void LabelFromSlot(ControlPanel& panel, int id, int slot, const TextCatalogue& catalogue, const TextCodec& codec);

}  // namespace kestrin
