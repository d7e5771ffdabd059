#pragma once

#include <QIcon>

class QPainter;

namespace kestrin {

// An icon drawn by `draw` on a 64-unit square (antialiased, transparent
// ground), at the usual icon sizes.
QIcon DrawnIcon(void (*draw)(QPainter& painter));

}  // namespace kestrin
