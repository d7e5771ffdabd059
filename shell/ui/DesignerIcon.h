#pragma once

#include <QIcon>

class QPainter;

namespace kestrin {

// The suite's icon painted from its drawing (shell/IconDrawing.h), the same
// one the installed SVG is written from, on a `size` square.
void PaintIcon(QPainter& painter, int size);

// The windows' icon at the usual icon sizes.
QIcon DesignerIcon();

} // namespace kestrin
