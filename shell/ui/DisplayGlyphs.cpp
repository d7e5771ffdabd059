#include "shell/ui/DisplayGlyphs.h"

#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

// A glyph's picture reaches this far around its baseline origin: a little
// beyond its 6 x 10 cell on every side, for accents, descenders and
// antialiasing.
const QRectF kGlyphBox(-2, -13, 11, 18);

} // namespace

DisplayGlyphs::DisplayGlyphs(const QFont& font, qreal devicePixelRatio)
    : font_(font), ratio_(devicePixelRatio > 0 ? devicePixelRatio : 1.0)
{
}

QImage DisplayGlyphs::Render(FirstFrameCache::GlyphKey key) const
{
    QImage glyph(int(std::ceil(kGlyphBox.width() * ratio_)), int(std::ceil(kGlyphBox.height() * ratio_)),
                 QImage::Format_ARGB32_Premultiplied);
    glyph.setDevicePixelRatio(ratio_);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(QColor::fromRgba(key.second));
    p.drawText(-kGlyphBox.topLeft(), QString(QChar(key.first)));
    return glyph;
}

void DisplayGlyphs::Draw(QPainter& painter, QPointF origin, QChar c, const QColor& ink)
{
    const FirstFrameCache::GlyphKey key{c.unicode(), ink.rgba()};
    auto found = glyphs_.find(key);
    if (found == glyphs_.end()) {
        found = glyphs_.emplace(key, Render(key)).first;
        changed_ = true;
    }
    painter.drawImage(origin + kGlyphBox.topLeft(), found->second);
}

void DisplayGlyphs::Adopt(std::map<FirstFrameCache::GlyphKey, QImage> glyphs)
{
    for (auto& [key, glyph] : glyphs)
        if (glyph.devicePixelRatio() == ratio_)
            glyphs_.insert_or_assign(key, std::move(glyph));
}

bool DisplayGlyphs::Refresh()
{
    bool differed = false;
    for (auto& [key, glyph] : glyphs_) {
        QImage fresh = Render(key);
        if (fresh != glyph) {
            glyph = std::move(fresh);
            differed = true;
        }
    }
    changed_ = changed_ || differed;
    return differed;
}

} // namespace kestrin
