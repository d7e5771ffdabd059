/*
 * Paints the suite's icon from the shared element table and gathers the prebuilt icon pictures
 * from the program's resources. PaintIcon scales the table's grid to the requested square and
 * draws the elements in table order, so later ones cover earlier ones. DesignerIcon only loads
 * files and paints nothing.
 */
#include "shell/ui/DesignerIcon.h"

#include "shell/IconDrawing.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>

namespace kestrin {

namespace {

QColor Colour(std::uint32_t rgb)
{
    // Only the low 24 bits are used, so any top byte is dropped and the colour is always opaque.
    return QColor::fromRgb(rgb & 0xffffff);
}

QPolygonF Triangle(const icon::Element& e)
{
    const QRectF box(e.x, e.y, e.w, e.h);
    const QPointF c = box.center();
    // The apex lies at the middle of one side, chosen by pointing: 0 up, 1 right, 2 down, any
    // other value left. The base spans the opposite side of the box.
    switch (e.pointing) {
    case 0: return QPolygonF({QPointF(c.x(), box.top()), box.bottomRight(), box.bottomLeft()});
    case 1: return QPolygonF({QPointF(box.right(), c.y()), box.bottomLeft(), box.topLeft()});
    case 2: return QPolygonF({QPointF(c.x(), box.bottom()), box.topLeft(), box.topRight()});
    default: return QPolygonF({QPointF(box.left(), c.y()), box.topRight(), box.bottomRight()});
    }
}

}  // namespace

void PaintIcon(QPainter& p, int size)
{
    // save/restore keeps the scale, hint, brush and pen from leaking into the caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // One grid unit becomes size/kGrid pixels: a size equal to the grid draws one pixel per unit,
    // and twice the grid doubles every element.
    p.scale(size / double(icon::kGrid), size / double(icon::kGrid));
    for (const icon::Element& e : icon::kElements) {
        const QRectF box(e.x, e.y, e.w, e.h);
        // Differing top and bottom colours give a vertical gradient over the element's box; equal
        // ones give a flat fill.
        if (e.fillDown != e.fill) {
            QLinearGradient gradient(box.topLeft(), box.bottomLeft());
            gradient.setColorAt(0, Colour(e.fill));
            gradient.setColorAt(1, Colour(e.fillDown));
            p.setBrush(gradient);
        } else {
            p.setBrush(Colour(e.fill));
        }
        // A zero or negative stroke width draws no outline.
        p.setPen(e.strokeWidth > 0 ? QPen(Colour(e.stroke), e.strokeWidth) : QPen(Qt::NoPen));
        switch (e.shape) {
        case icon::Shape::Rect: p.drawRoundedRect(box, e.radius, e.radius); break;
        case icon::Shape::Ellipse: p.drawEllipse(box); break;
        case icon::Shape::Triangle: p.drawPolygon(Triangle(e)); break;
        }
    }
    p.restore();
}

QIcon DesignerIcon()
{
    QIcon icon;
    for (int size : kWindowIconSizes) {
        const QString file = QStringLiteral(":/kestrin/icons/kestrin-%1.png").arg(size);
        // Sizes the build did not make are skipped, so the icon holds only those found, and it is
        // null when none are.
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

}  // namespace kestrin
