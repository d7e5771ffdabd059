#pragma once

#include <QIcon>

namespace kestrin {

// The designer's window icon: the terminal in a few strokes (body, display,
// keys), drawn at the usual icon sizes.
QIcon DesignerIcon();

} // namespace kestrin
