#pragma once

#include <QIcon>

class QPainter;

namespace kestrin {

// The suite's icon painted from its drawing (shell/IconDrawing.h), the same
// one the installed SVG is written from, on a `size` square.
void PaintIcon(QPainter& painter, int size);

// The sizes the windows' icon offers the window system (window lists, task
// switchers); the desktop's larger icons come from the installed theme.
constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64};

// The windows' icon: pictures of the drawing that the build made, one per
// size (resources of the designer's program, null without them). Nothing
// paints it while the designer runs.
QIcon DesignerIcon();

}  // namespace kestrin
