#include "shell/ui/DesignerIcon.h"

#include "shell/ui/DrawnIcon.h"

#include <QPainter>

namespace kestrin {

namespace {

void DrawTerminal(QPainter& p)
{
    p.setPen(QPen(QColor(0x0d, 0x0f, 0x11), 1.5));
    p.setBrush(QColor(0x39, 0x40, 0x47));
    p.drawRoundedRect(QRectF(14, 2, 36, 60), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb7, 0xc6, 0xa3));  // the display
    p.drawRect(QRectF(18, 7, 28, 18));
    p.setBrush(QColor(0x16, 0x1c, 0x12));
    for (int line = 0; line < 3; ++line)
        p.drawRect(QRectF(21, 10 + 5 * line, line == 1 ? 14 : 22, 2.5));
    p.setBrush(QColor(0xf0, 0xc2, 0x2e));  // the side keys
    p.drawRoundedRect(QRectF(18, 28, 9, 5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(37, 28, 9, 5), 1.5, 1.5);
    p.setBrush(QColor(0xe4, 0xe7, 0xea));  // the keypad
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            p.drawRoundedRect(QRectF(18 + 10 * column, 36 + 6 * row, 8, 4.5), 1, 1);
}

} // namespace

QIcon DesignerIcon()
{
    return DrawnIcon(DrawTerminal);
}

} // namespace kestrin
