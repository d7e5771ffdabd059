/*
 * Renders one drawing function into an icon that holds six pixmaps, 16 to 128 pixels square.
 */
#include "controls/ui/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace kestrin {

QIcon DrawnIcon(void (*draw)(QPainter& painter))
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 64-unit drawing square onto the pixmap: at 16 pixels each unit is a quarter
        // pixel, and at 128 it is two.
        p.scale(size / 64.0, size / 64.0);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kestrin
