/*
 * Caches one antialiased picture per character and ink colour, rendered with the display font into
 * a fixed box around the baseline origin. Draw and Pick go through Glyph, which renders a key on
 * first use. Adopt seeds the cache with pictures kept from an earlier start. Refresh renders every
 * cached key again to catch a changed font, and the change stays flagged until MarkKept.
 */
#include "shell/ui/DisplayGlyphs.h"

#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

// A glyph's picture reaches this far around its baseline origin: a little
// beyond its 6 x 10 cell on every side, for accents, descenders and
// antialiasing.
const QRectF kGlyphBox(-2, -13, 11, 18);

}  // namespace

DisplayGlyphs::DisplayGlyphs(const QFont& font, qreal devicePixelRatio)
    : font_(font), ratio_(devicePixelRatio > 0 ? devicePixelRatio : 1.0)
{
}

QImage DisplayGlyphs::Render(FirstFrameCache::GlyphKey key)
{
    ++rendered_;
    // The box is 11 x 18 logical pixels, rounded up to whole device pixels: at ratio 1.5 the image
    // is 17 x 27.
    QImage glyph(int(std::ceil(kGlyphBox.width() * ratio_)), int(std::ceil(kGlyphBox.height() * ratio_)),
                 QImage::Format_ARGB32_Premultiplied);
    glyph.setDevicePixelRatio(ratio_);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(QColor::fromRgba(key.second));
    // Drawing at minus the box's top-left puts the baseline origin at (2, 13) inside the image;
    // Draw undoes this by placing the image at origin plus the top-left.
    p.drawText(-kGlyphBox.topLeft(), QString(QChar(key.first)));
    return glyph;
}

const QImage& DisplayGlyphs::Glyph(FirstFrameCache::GlyphKey key)
{
    auto found = glyphs_.find(key);
    // Each key is rendered once; later calls return the stored image.
    if (found == glyphs_.end())
        found = glyphs_.emplace(key, Render(key)).first;
    return found->second;
}

void DisplayGlyphs::Draw(QPainter& painter, QPointF origin, QChar c, const QColor& ink)
{
    painter.drawImage(origin + kGlyphBox.topLeft(), Glyph({c.unicode(), ink.rgba()}));
}

std::map<FirstFrameCache::GlyphKey, QImage> DisplayGlyphs::Pick(const std::vector<FirstFrameCache::GlyphKey>& keys)
{
    std::map<FirstFrameCache::GlyphKey, QImage> picked;
    for (const FirstFrameCache::GlyphKey& key : keys)
        picked.emplace(key, Glyph(key));
    return picked;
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
        // Comparing pixels finds glyphs that the current font draws differently from the kept
        // ones.
        if (fresh != glyph) {
            glyph = std::move(fresh);
            differed = true;
        }
    }
    // Sticky: once set, it stays true across later calls until MarkKept clears it.
    changed_ = changed_ || differed;
    return differed;
}

}  // namespace kestrin
