/*
 * Paints the window icon through a drawing function handed to DrawnIcon. It draws a dark rounded
 * terminal body, a pale display, a three-by-three keypad and a green arrow whose point reaches
 * down into the display.
 */
#include "downloader/ui/PushwellIcon.h"

#include "controls/ui/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

void DrawPushwell(QPainter& p)
{
    p.setPen(QPen(QColor(0x0d, 0x0f, 0x11), 1.5));
    p.setBrush(QColor(0x39, 0x40, 0x47));  // the terminal
    p.drawRoundedRect(QRectF(14, 14, 36, 48), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb7, 0xc6, 0xa3));  // its display
    p.drawRect(QRectF(18, 19, 28, 18));
    p.setBrush(QColor(0xe4, 0xe7, 0xea));  // its keypad
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            p.drawRoundedRect(QRectF(18 + 10 * column, 41 + 6 * row, 8, 4.5), 1, 1);
    QPainterPath arrow;  // into the display
    arrow.moveTo(27, 2);
    arrow.lineTo(37, 2);
    arrow.lineTo(37, 18);
    arrow.lineTo(44, 18);
    // The arrow's point at y 32 lies inside the display, which spans y 19 to 37.
    arrow.lineTo(32, 32);
    arrow.lineTo(20, 18);
    arrow.lineTo(27, 18);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x0d, 0x3b, 0x12), 1.5));
    p.setBrush(QColor(0x2e, 0xa0, 0x3c));
    p.drawPath(arrow);
}

}  // namespace

QIcon PushwellIcon()
{
    return DrawnIcon(DrawPushwell);
}

}  // namespace kestrin
