#include "shell/ui/DesignerIcon.h"

#include <QPainter>

namespace kestrin {

QIcon DesignerIcon(const QPixmap& face)
{
    QIcon icon;
    if (face.isNull())
        return icon;
    // Scaled in its own pixels, whatever the screen's density; the tall
    // picture stands in the middle of a square. The smaller sizes are
    // scaled from the largest, a fraction of the face's pixels.
    QImage largest = face.toImage().scaledToHeight(64, Qt::SmoothTransformation);
    largest.setDevicePixelRatio(1);
    for (int size : {64, 48, 32, 24, 16}) {
        const QImage small = size == largest.height() ? largest : largest.scaledToHeight(size, Qt::SmoothTransformation);
        QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        QPainter p(&square);
        p.drawImage((size - small.width()) / 2, 0, small);
        p.end();
        icon.addPixmap(QPixmap::fromImage(square));
    }
    return icon;
}

} // namespace kestrin
