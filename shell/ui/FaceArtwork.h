#pragma once

#include "simulator/FaceLayout.h"

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <array>

class QPainter;

namespace kestrin {

// The pictures of the terminal, drawn by the program: the face (500), each
// key released (501..523) and pressed (524..546), the cursor block (547),
// the highlight bar (548), the display strip (549) and the ALPHA indicator
// on and off (550, 551). Each has exactly its listed size in logical pixels
// and is drawn at the screen's device pixel ratio, so it stays sharp on a
// high-density screen.
//
// Every picture shows one scene (body, display glass, key caps), so a key
// picture laid over the face matches what lies around it, including the
// overlapping arrow and ESC/BS pictures. The scene is painted once; the
// pictures of the face's own pixels are copies of it, and a pressed key is
// painted on its own area the first time it is asked for.
class FaceArtwork {
public:
    // `face`, when it has the face's size at `devicePixelRatio`, is taken
    // as picture 500 instead of painting the scene (a picture kept from an
    // earlier start).
    explicit FaceArtwork(qreal devicePixelRatio = 1.0, QImage face = {});

    const QPixmap& Picture(int number) const;  // 500..551
    qreal DevicePixelRatio() const { return ratio_; }
    // Takes `face` as picture 500 and the pictures copied from it.
    void ReplaceFace(QImage face);

    // Where the cap of `key` lies, in face pixels (the part of its hit area
    // inside its picture, less a pixel of margin).
    static QRect CapRect(int key);

    // The LCD glass behind the text, in face pixels.
    static QRect GlassRect();

    // The outline of the terminal's body: the window's shape.
    static QPainterPath BodyPath();
    static QRegion BodyRegion();

private:
    QPixmap Canvas(QSize size) const;
    QRect DeviceRect(const QRect& area) const;  // whole device pixels
    QPixmap CopyOf(const QPixmap& from, const QRect& area) const;
    QPixmap PressedPicture(int key) const;
    QPixmap AlphaOnPicture() const;

    qreal ratio_;
    mutable std::array<QPixmap, face::kPictureCount> pictures_;
};

// The scene the pictures are cut from, in face pixels. `pressedKey` (0 for
// none) is drawn pressed with its picture placed at `pressedAt`.
void PaintFaceScene(QPainter& painter, int pressedKey = 0, QPoint pressedAt = {});

// The whole scene with every key released, picture 500. An image, not a
// pixmap: it may be painted on another thread.
QImage PaintFacePicture(qreal devicePixelRatio);

}  // namespace kestrin
