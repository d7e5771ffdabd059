#pragma once

#include "shell/ui/FirstFrameCache.h"

#include <QFont>
#include <QImage>
#include <QPointF>

#include <map>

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
    // Draws every picture again with the font and keeps the new one where
    // they differ; true when any did.
    bool Refresh();

    const std::map<FirstFrameCache::GlyphKey, QImage>& All() const { return glyphs_; }
    // A picture was made or replaced since they were adopted or kept.
    bool Changed() const { return changed_; }
    void MarkKept() { changed_ = false; }
    qreal DevicePixelRatio() const { return ratio_; }

private:
    QImage Render(FirstFrameCache::GlyphKey key) const;

    QFont font_;
    qreal ratio_;
    std::map<FirstFrameCache::GlyphKey, QImage> glyphs_;
    bool changed_ = false;
};

} // namespace kestrin
