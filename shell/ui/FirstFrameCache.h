#pragma once

#include <QImage>
#include <QString>

class QIODevice;

#include <map>
#include <string>
#include <utility>

namespace kestrin {

// What the first frame draws with fonts (the face picture with its key
// labels, and the display's characters), kept from one start to the next in
// the user's cache folder. Loading it takes a fraction of a millisecond;
// loading the fonts takes tens, so with it the window shows before the
// fonts are read. A file that is missing, damaged or made by another
// version or for another pixel ratio is simply not used.
struct FirstFrameCache {
    // A display character in one ink.
    using GlyphKey = std::pair<char16_t, QRgb>;

    QImage face;
    std::map<GlyphKey, QImage> glyphs;

    // The cache of this version of the program at `devicePixelRatio`.
    static QString KeyFor(qreal devicePixelRatio);
    // In the user's cache folder ($XDG_CACHE_HOME/kestrin).
    static QString DefaultPath();
    // The first frame the build made for the very first start (a resource
    // of the designer's program), where it made one for `devicePixelRatio`.
    static QString BuiltPath(qreal devicePixelRatio);

    // False (and the cache left empty) when the file is missing, damaged or
    // holds another key.
    bool Load(const QString& path, const QString& key);
    // Written whole or not at all.
    bool Save(const QString& path, const QString& key) const;

private:
    bool Read(QIODevice& file, const QString& key);
};

}  // namespace kestrin
