#pragma once

#include "shell/ui/FirstFrameCache.h"

#include <QFont>
#include <QImage>
#include <QPointF>

#include <map>
#include <vector>

class QPainter;

namespace kestrin {

// The display's characters as pictures, one per character and ink, drawn
// by copying them onto their cells. A picture not yet made is drawn with
// the font the first time it is needed; pictures kept from the last start
// (FirstFrameCache) need no font until Refresh() checks them.
class DisplayGlyphs {
public:
    DisplayGlyphs(const QFont& font, qreal devicePixelRatio);

    // Draws `c` in `ink` with its baseline starting at `origin`.
    void Draw(QPainter& painter, QPointF origin, QChar c, const QColor& ink);

    // Takes pictures kept from an earlier start, unchecked.
    void Adopt(std::map<FirstFrameCache::GlyphKey, QImage> glyphs);
    // The pictures of `keys`, those not yet made drawn with the font now.
    std::map<FirstFrameCache::GlyphKey, QImage> Pick(const std::vector<FirstFrameCache::GlyphKey>& keys);
    // Draws every picture again with the font and keeps the new one where
    // they differ; true when any did.
    bool Refresh();

    // A picture was replaced since they were adopted or kept.
    bool Changed() const { return changed_; }
    void MarkKept() { changed_ = false; }
    qreal DevicePixelRatio() const { return ratio_; }
    // How many pictures were drawn with the font since this was made.
    int Rendered() const { return rendered_; }

private:
    QImage Render(FirstFrameCache::GlyphKey key);
    const QImage& Glyph(FirstFrameCache::GlyphKey key);

    QFont font_;
    qreal ratio_;
    std::map<FirstFrameCache::GlyphKey, QImage> glyphs_;
    bool changed_ = false;
    int rendered_ = 0;
};

}  // namespace kestrin
