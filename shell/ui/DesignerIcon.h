#pragma once

#include <QIcon>
#include <QPixmap>

namespace kestrin {

// The window icon of the designer and its dialogs, from one place: the
// picture of the terminal (`face`, picture 500 as the face window shows it)
// made small, at the sizes window lists and task bars use. Nothing is drawn
// for it, so it costs the start nothing to speak of.
QIcon DesignerIcon(const QPixmap& face);

} // namespace kestrin
