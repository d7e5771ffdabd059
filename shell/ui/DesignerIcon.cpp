#include "shell/ui/DesignerIcon.h"

#include "shell/IconDrawing.h"

#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace kestrin {

namespace {

QColor Colour(std::uint32_t rgb)
{
    return QColor::fromRgb(rgb & 0xffffff);
}

QPolygonF Triangle(const icon::Element& e)
{
    const QRectF box(e.x, e.y, e.w, e.h);
    const QPointF c = box.center();
    switch (e.pointing) {
    case 0: return QPolygonF({QPointF(c.x(), box.top()), box.bottomRight(), box.bottomLeft()});
    case 1: return QPolygonF({QPointF(box.right(), c.y()), box.bottomLeft(), box.topLeft()});
    case 2: return QPolygonF({QPointF(c.x(), box.bottom()), box.topLeft(), box.topRight()});
    default: return QPolygonF({QPointF(box.left(), c.y()), box.topRight(), box.bottomRight()});
    }
}

} // namespace

void PaintIcon(QPainter& p, int size)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / double(icon::kGrid), size / double(icon::kGrid));
    for (const icon::Element& e : icon::kElements) {
        const QRectF box(e.x, e.y, e.w, e.h);
        if (e.fillDown != e.fill) {
            QLinearGradient gradient(box.topLeft(), box.bottomLeft());
            gradient.setColorAt(0, Colour(e.fill));
            gradient.setColorAt(1, Colour(e.fillDown));
            p.setBrush(gradient);
        } else {
            p.setBrush(Colour(e.fill));
        }
        p.setPen(e.strokeWidth > 0 ? QPen(Colour(e.stroke), e.strokeWidth) : QPen(Qt::NoPen));
        switch (e.shape) {
        case icon::Shape::Rect: p.drawRoundedRect(box, e.radius, e.radius); break;
        case icon::Shape::Ellipse: p.drawEllipse(box); break;
        case icon::Shape::Triangle: p.drawPolygon(Triangle(e)); break;
        }
    }
    p.restore();
}

namespace {

// Paints the drawing at whatever size is asked, when it is asked: nothing is
// drawn while the designer starts, and every size is sharp.
class DrawnIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        const int size = std::min(rect.width(), rect.height());
        painter->save();
        painter->translate(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2);
        PaintIcon(*painter, size);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
        painter.end();
        return QPixmap::fromImage(image);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            sizes << QSize(size, size);
        return sizes;
    }
    QIconEngine* clone() const override { return new DrawnIconEngine; }
    QString key() const override { return QStringLiteral("kestrin-drawn"); }
};

} // namespace

QIcon DesignerIcon()
{
    return QIcon(new DrawnIconEngine);
}

} // namespace kestrin
