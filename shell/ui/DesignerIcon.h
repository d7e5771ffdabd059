#pragma once

#include <QIcon>

class QPainter;

namespace kestrin {

// The suite's icon painted from its drawing (shell/IconDrawing.h), the same
// one the installed SVG is written from, on a `size` square.
void PaintIcon(QPainter& painter, int size);

// The windows' icon: the same drawing, painted at each size when a size
// is first asked for.
QIcon DesignerIcon();

} // namespace kestrin
