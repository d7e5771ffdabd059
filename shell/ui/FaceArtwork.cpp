/*
 * Paints the terminal's face with QPainter: the moulded body, the display glass, the name plate,
 * the speaker slots and each key cap, released or pressed. FaceArtwork paints the released scene
 * once, or takes one passed in or painted ahead, and keeps it as the face pixmap. The released
 * keys, the clock strip and the ALPHA-off indicator are cut from it, while pressed caps and ALPHA
 * on are painted the first time Picture asks. The pictures carry the device pixel ratio, and
 * DeviceRect maps logical areas to their device pixels.
 */
#include "shell/ui/FaceArtwork.h"

#include "shell/ui/FacePaintedAhead.h"
#include "simulator/FaceLayout.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstring>

namespace kestrin {

namespace {

using namespace face;

// Palette of the device.
const QColor kShellDark(0x1d, 0x21, 0x25);
const QColor kShellMid(0x39, 0x40, 0x47);
const QColor kShellLight(0x4a, 0x52, 0x5b);
const QColor kPanel(0x26, 0x2b, 0x30);
const QColor kBezel(0x12, 0x15, 0x18);
const QColor kGlassTop(0xb7, 0xc6, 0xa3);
const QColor kGlassBottom(0xa0, 0xb0, 0x8e);
const QColor kInk(0x16, 0x1c, 0x12);
const QColor kPrint(0xb9, 0xc1, 0xc9);
// Corner radius of the shell; BodyPath uses the same value, so the outline it gives matches the
// painted body.
constexpr qreal kBodyRadius = 26;

enum class CapStyle { Digit, Alpha, Power, Fn, Side, Arrow, Esc, Backspace };

// How one key cap looks; its style chooses what PaintCap draws on the cap's top.
struct CapLook {
    CapStyle style;
    const char* main;     // large label
    const char* letters;  // small label (digit keys)
    QColor face;
    QColor text;
    int arrow;  // arrow keys: 0 left, 1 up, 2 right, 3 down
};

// Keys 1 to 12 are the digit block (10 minus, 11 zero, 12 bullet), 13 is ALPHA, 14 Power, 15 FN,
// 16 and 17 the side keys with the Enter mark, 18 to 20 and 22 arrows, and 21 ESC. Any other
// number looks like BS.
CapLook LookOf(int key)
{
    const QColor light(0xe4, 0xe7, 0xea);
    const QColor dark(0x4b, 0x53, 0x5c);
    const QColor black(0x18, 0x1b, 0x1f);
    const QColor white(0xf4, 0xf6, 0xf8);
    switch (key) {
    case 1: return {CapStyle::Digit, "1", "SP", light, black, 0};
    case 2: return {CapStyle::Digit, "2", "ABC", light, black, 0};
    case 3: return {CapStyle::Digit, "3", "DEF", light, black, 0};
    case 4: return {CapStyle::Digit, "4", "GHI", light, black, 0};
    case 5: return {CapStyle::Digit, "5", "JKL", light, black, 0};
    case 6: return {CapStyle::Digit, "6", "MNO", light, black, 0};
    case 7: return {CapStyle::Digit, "7", "PQRS", light, black, 0};
    case 8: return {CapStyle::Digit, "8", "TUV", light, black, 0};
    case 9: return {CapStyle::Digit, "9", "WXYZ", light, black, 0};
    case 10: return {CapStyle::Digit, "\u2212", "+$", light, black, 0};
    case 11: return {CapStyle::Digit, "0", "/*", light, black, 0};
    case 12: return {CapStyle::Digit, "\u2022", "%#", light, black, 0};
    case 13: return {CapStyle::Alpha, "ALPHA", "", QColor(0x2f, 0x6c, 0xbd), white, 0};
    case 14: return {CapStyle::Power, "", "", QColor(0xc3, 0x35, 0x2b), white, 0};
    case 15: return {CapStyle::Fn, "FN", "", QColor(0xe8, 0x94, 0x1f), black, 0};
    case 16:
    case 17: return {CapStyle::Side, "", "", QColor(0xf0, 0xc2, 0x2e), black, 0};
    case 18: return {CapStyle::Arrow, "", "", dark, white, 0};
    case 19: return {CapStyle::Arrow, "", "", dark, white, 1};
    case 20: return {CapStyle::Arrow, "", "", dark, white, 2};
    case 21: return {CapStyle::Esc, "ESC", "", QColor(0xb7, 0x3b, 0x2e), white, 0};
    case 22: return {CapStyle::Arrow, "", "", dark, white, 3};
    default: return {CapStyle::Backspace, "BS", "", dark, white, 0};
    }
}

QFont LabelFont(qreal pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    // The pixel size is rounded and is at least 1, so a tiny request still makes a usable font.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont CondensedFont(qreal pixelSize, bool bold)
{
    QFont font = LabelFont(pixelSize, bold);
    font.setFamily(QStringLiteral("DejaVu Sans Condensed"));
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QPainterPath Rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void PaintTriangle(QPainter& p, const QRectF& box, int direction, const QColor& color)
{
    const QPointF c = box.center();
    // The triangle's half-size is 22% of the box's shorter side: 4.4 for a 20-pixel-high top.
    const qreal s = qMin(box.width(), box.height()) * 0.22;
    QPolygonF tri;
    // Direction 0 points left, 1 up, 2 right and any other value down, as CapLook::arrow numbers
    // them.
    switch (direction) {
    case 0:
        tri << QPointF(c.x() - s, c.y()) << QPointF(c.x() + s * 0.8, c.y() - s) << QPointF(c.x() + s * 0.8, c.y() + s);
        break;
    case 1:
        tri << QPointF(c.x(), c.y() - s) << QPointF(c.x() + s * 1.1, c.y() + s * 0.8)
            << QPointF(c.x() - s * 1.1, c.y() + s * 0.8);
        break;
    case 2:
        tri << QPointF(c.x() + s, c.y()) << QPointF(c.x() - s * 0.8, c.y() - s) << QPointF(c.x() - s * 0.8, c.y() + s);
        break;
    default:
        tri << QPointF(c.x(), c.y() + s) << QPointF(c.x() + s * 1.1, c.y() - s * 0.8)
            << QPointF(c.x() - s * 1.1, c.y() - s * 0.8);
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(tri);
}

void PaintEnterSymbol(QPainter& p, const QRectF& box, const QColor& color)
{
    const QPointF c = box.center();
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // A stem down and then left, closed by an arrow head at its left end.
    path.moveTo(c.x() + 5, c.y() - 6);
    path.lineTo(c.x() + 5, c.y() + 2);
    path.lineTo(c.x() - 5, c.y() + 2);
    p.drawPath(path);
    QPolygonF head;
    head << QPointF(c.x() - 7, c.y() + 2) << QPointF(c.x() - 3, c.y() - 1.5) << QPointF(c.x() - 3, c.y() + 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

void PaintPowerSymbol(QPainter& p, const QRectF& box, const QColor& color)
{
    const QPointF c = box.center() + QPointF(0, 0.5);
    const qreal r = box.width() * 0.24;
    QPen pen(color, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt measures angles in sixteenths of a degree. The arc runs from 120° through 300° to 60°,
    // leaving a 60° gap at the top for the stroke.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, 300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - r - 1.5), QPointF(c.x(), c.y() - 0.5));
}

// One key cap in its rectangle; a pressed cap sits a pixel lower, darker and
// without its skirt.
void PaintCap(QPainter& p, int key, bool pressed, const QRect& cap)
{
    const CapLook look = LookOf(key);
    // Inset by half a pixel so that one-pixel strokes fall on pixel centres.
    const QRectF r = QRectF(cap).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool round = look.style == CapStyle::Power;
    // Power is round, with a radius of half its width; side keys use 5 and all others 4.
    const qreal radius = round ? r.width() / 2 : (look.style == CapStyle::Side ? 5 : 4);

    // Shadow in the panel around the cap.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // A translucent shadow a little wider and lower than the cap.
    p.drawPath(Rounded(r.adjusted(-0.5, 0, 0.5, 0.8), radius + 0.5));

    const QColor skirt = look.face.darker(175);
    // Released, the top ends 2.5 pixels above the cap's bottom and shows the darker skirt beneath.
    // Pressed, the top moves down 1 pixel, ends 1.5 above the bottom, and no skirt is painted.
    QRectF top = r.adjusted(0, 0, 0, -2.5);
    if (pressed) {
        top = r.adjusted(0, 1.0, 0, -1.5);
    } else {
        p.setBrush(skirt);
        p.drawPath(Rounded(r, radius));
    }
    // A pressed face is darker, and its gradient is flatter than a released one.
    const QColor face = pressed ? look.face.darker(118) : look.face;
    QLinearGradient gradient(top.topLeft(), top.bottomLeft());
    gradient.setColorAt(0, face.lighter(pressed ? 104 : 116));
    gradient.setColorAt(1, face.darker(pressed ? 102 : 106));
    p.setBrush(gradient);
    p.setPen(QPen(face.darker(150), 0.8));
    p.drawPath(Rounded(top, radius));
    if (!pressed) {
        // A thin gloss line along the top edge.
        p.setPen(QPen(QColor(255, 255, 255, 90), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Rounded(top.adjusted(1.2, 1.0, -1.2, -top.height() * 0.55), qMax<qreal>(1, radius - 1.5)));
    }

    p.setPen(look.text);
    switch (look.style) {
    case CapStyle::Digit: {
        // The digit on the left, its letters in the room to its right.
        p.setFont(LabelFont(11.5, true));
        // A 9-pixel column for the digit, 3 pixels in from the left; the letters fill the rest,
        // less 3 pixels on the right.
        const QRectF digit(top.left() + 3, top.top(), 9, top.height());
        p.drawText(digit, Qt::AlignCenter, QString::fromUtf8(look.main));
        const QRectF letters(digit.right() + 1, top.top(), top.right() - digit.right() - 3, top.height());
        p.setPen(QColor(0x1f, 0x5c, 0xa6));
        // Four-letter labels (PQRS, WXYZ) get a smaller and narrower font so they fit.
        QFont small = CondensedFont(std::strlen(look.letters) > 3 ? 6.5 : 7, true);
        small.setStretch(std::strlen(look.letters) > 3 ? QFont::Condensed : QFont::SemiCondensed);
        p.setFont(small);
        p.drawText(letters, Qt::AlignCenter, QString::fromUtf8(look.letters));
        break;
    }
    case CapStyle::Alpha:
        p.setFont(CondensedFont(7.5, true));
        p.drawText(top, Qt::AlignCenter, QString::fromUtf8(look.main));
        break;
    case CapStyle::Fn:
    case CapStyle::Esc:
    case CapStyle::Backspace:
        p.setFont(LabelFont(look.style == CapStyle::Fn ? 9 : 8, true));
        p.drawText(top, Qt::AlignCenter, QString::fromUtf8(look.main));
        break;
    case CapStyle::Power: PaintPowerSymbol(p, top, look.text); break;
    case CapStyle::Side: PaintEnterSymbol(p, top, look.text); break;
    case CapStyle::Arrow: PaintTriangle(p, top, look.arrow, look.text); break;
    }
}

void PaintBody(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel inset so the one-pixel outline lies inside the picture.
    const QRectF outer(0.5, 0.5, kWidth - 1, kHeight - 1);

    // The shell, rounded like a moulded case.
    QLinearGradient across(0, 0, kWidth, 0);
    // Dark at both edges and lightest in the middle, so the shell looks rounded across its width.
    across.setColorAt(0.0, kShellDark);
    across.setColorAt(0.18, kShellMid);
    across.setColorAt(0.5, kShellLight);
    across.setColorAt(0.82, kShellMid);
    across.setColorAt(1.0, kShellDark);
    p.setPen(QPen(QColor(0x0d, 0x0f, 0x11), 1));
    p.setBrush(across);
    p.drawPath(Rounded(outer, kBodyRadius));
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(outer.adjusted(1.5, 1.5, -1.5, -1.5), kBodyRadius - 1.5));

    // The scanner window on the top edge.
    const QRectF scan(52, 5, 96, 9);
    // The scanner window: a red gradient in a rounded strip, with a highlight line near its top.
    QLinearGradient red(scan.topLeft(), scan.bottomLeft());
    red.setColorAt(0, QColor(0xd2, 0x2b, 0x22));
    red.setColorAt(0.45, QColor(0x8e, 0x12, 0x10));
    red.setColorAt(1, QColor(0x4a, 0x07, 0x07));
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    p.setBrush(red);
    p.drawPath(Rounded(scan, 4));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(57, 7.5), QPointF(143, 7.5));

    // The front panel.
    const QRectF panel(13.5, 19.5, 173, 419);
    QLinearGradient down(0, panel.top(), 0, panel.bottom());
    down.setColorAt(0, kPanel.lighter(108));
    down.setColorAt(1, kPanel.darker(112));
    p.setPen(QPen(QColor(0x0c, 0x0e, 0x10), 1));
    p.setBrush(down);
    p.drawPath(Rounded(panel, 18));
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Rounded(panel.adjusted(1, 1, -1, -1), 17));

    // Display bezel and glass.
    const QRectF bezel(23.5, 25.5, 158, 110);
    p.setPen(QPen(QColor(0x05, 0x06, 0x07), 1));
    p.setBrush(kBezel);
    p.drawPath(Rounded(bezel, 9));
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.drawLine(QPointF(31, bezel.bottom() - 0.5), QPointF(174, bezel.bottom() - 0.5));
    // The glass uses GlassRect, so its painted area is the same one the class reports.
    const QRect glass = FaceArtwork::GlassRect();
    QLinearGradient lcd(0, glass.top(), 0, glass.bottom());
    lcd.setColorAt(0, kGlassTop);
    lcd.setColorAt(1, kGlassBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(lcd);
    p.drawRect(glass);
    // Inner shadow of the glass at its top and left.
    p.setBrush(QColor(0, 0, 0, 45));
    // Two 2-pixel bands darken the glass along its top and left edges.
    p.drawRect(QRect(glass.left(), glass.top(), glass.width(), 2));
    p.drawRect(QRect(glass.left(), glass.top() + 2, 2, glass.height() - 2));

    // Name plate and status light.
    p.setPen(kPrint);
    QFont brand = LabelFont(10, true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(brand);
    p.drawText(QRectF(30, 139, 100, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VEXA"));
    p.setFont(CondensedFont(7.5, false));
    p.setPen(kPrint.darker(130));
    p.drawText(QRectF(82, 139, 60, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("K-20"));
    QRadialGradient led(QPointF(167, 146), 4);
    led.setColorAt(0, QColor(0x9b, 0xf5, 0x8a));
    led.setColorAt(0.6, QColor(0x2e, 0xa8, 0x35));
    led.setColorAt(1, QColor(0x0c, 0x30, 0x10));
    p.setPen(QPen(QColor(0x08, 0x0a, 0x0b), 0.8));
    p.setBrush(led);
    p.drawEllipse(QPointF(167, 146), 3, 3);

    // Speaker slots between the name plate and the side keys.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Four slots 7 pixels apart, their tops from y 163 to 184, each with a faint light edge
        // beneath.
        const QRectF slot(82, 163 + 7 * i, 36, 3);
        p.setBrush(QColor(0x0a, 0x0c, 0x0e));
        p.drawPath(Rounded(slot, 1.5));
        p.setBrush(QColor(255, 255, 255, 25));
        p.drawRect(QRectF(slot.left() + 1.5, slot.bottom(), slot.width() - 3, 0.8));
    }

    // A recessed ring around the arrow keys.
    p.setPen(QPen(QColor(0x0e, 0x10, 0x12), 1));
    p.setBrush(QColor(0x1e, 0x22, 0x26));
    // The ring behind the arrow keys, drawn before any cap so the caps lie on it.
    p.drawPath(Rounded(QRectF(44.5, 237.5, 111, 57), 12));

    // Grip ridges below the keypad.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(0x0c, 0x0e, 0x10), 1));
        // Each ridge is a dark line with a light line one pixel below it.
        p.drawLine(QPointF(70, 443.5 + 4 * i), QPointF(130, 443.5 + 4 * i));
        p.setPen(QPen(QColor(255, 255, 255, 25), 1));
        p.drawLine(QPointF(70, 444.5 + 4 * i), QPointF(130, 444.5 + 4 * i));
    }
}

}  // namespace

QPainterPath FaceArtwork::BodyPath()
{
    // Same radius as the painted shell, at full size without the half-pixel inset.
    return Rounded(QRectF(0, 0, kWidth, kHeight), kBodyRadius);
}

QRegion FaceArtwork::BodyRegion()
{
    // The path is flattened to an integer polygon, so the region follows the rounded corners in
    // whole pixels.
    return QRegion(BodyPath().toFillPolygon().toPolygon());
}

QRect FaceArtwork::GlassRect()
{
    // The corners are inclusive, so the rectangle is 142 x 97.
    return QRect(QPoint(32, 31), QPoint(173, 127));
}

QRect FaceArtwork::CapRect(int key)
{
    const FaceKey& k = FaceKeyOf(key);
    // Only the part of the hit area that the key's drawing covers.
    QRect cap = k.hit.intersected(QRect(k.drawnAt, k.size));
    // ESC and BS lie under the arrow band's lower edge; their caps begin below it.
    if (key == 21 || key == 23)
        cap.setTop(271);
    // One pixel in on each side, leaving a gap between neighbouring caps.
    return cap.adjusted(1, 1, -1, -1);
}

void PaintFaceScene(QPainter& painter, int pressedKey, QPoint pressedAt)
{
    PaintBody(painter);
    for (const FaceKey& k : FaceKeys()) {
        // The pressed key is skipped here and painted last, on top, at its pressed place.
        if (k.key == pressedKey)
            continue;
        PaintCap(painter, k.key, false, FaceArtwork::CapRect(k.key));
    }
    // pressedKey 0 means no key is pressed.
    if (pressedKey != 0) {
        const FaceKey& k = FaceKeyOf(pressedKey);
        // Moved by the offset from where the key is drawn to pressedAt.
        PaintCap(painter, pressedKey, true, FaceArtwork::CapRect(pressedKey).translated(pressedAt - k.drawnAt));
    }
}

QImage PaintFacePicture(qreal ratio)
{
    // Logical size times the ratio, marked with that ratio, so at ratio 2 it has twice the pixels
    // each way and still paints at the logical size.
    QImage image(QSize(kWidth, kHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Transparent, so the corners outside the rounded body stay clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintFaceScene(p);
    return image;
}

QPixmap FaceArtwork::Canvas(QSize size) const
{
    QPixmap pixmap(size * ratio_);
    pixmap.setDevicePixelRatio(ratio_);
    return pixmap;
}

QRect FaceArtwork::DeviceRect(const QRect& area) const
{
    // The origin is rounded to whole device pixels and the size scaled: an area at (5, 7) at ratio
    // 1.5 starts at (8, 11).
    return QRect(QPoint(qRound(area.x() * ratio_), qRound(area.y() * ratio_)), area.size() * ratio_);
}

QPixmap FaceArtwork::CopyOf(const QPixmap& from, const QRect& area) const
{
    QPixmap copy = from.copy(DeviceRect(area));
    copy.setDevicePixelRatio(ratio_);
    return copy;
}

QPixmap FaceArtwork::PressedPicture(int key) const
{
    // What the whole scene with the key pressed shows where its picture
    // lies: the body, the caps of its neighbours that reach into it, and
    // the key's cap pressed, painted on just that area.
    const FaceKey& k = FaceKeyOf(key);
    const QRect area(k.pressAt, k.size);
    QPixmap pixmap = Canvas(area.size());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Translates by the area's device origin divided by the ratio, so face coordinates land on the
    // same device pixels as in the whole scene.
    p.translate(-QPointF(DeviceRect(area).topLeft()) / ratio_);
    // The clip keeps the body and the neighbours from painting outside this key's area.
    p.setClipRect(area);
    PaintBody(p);
    for (const FaceKey& other : FaceKeys())
        if (other.key != key && CapRect(other.key).adjusted(-2, -2, 2, 2).intersects(area))
            PaintCap(p, other.key, false, CapRect(other.key));
    // The pressed cap is painted last, shifted from its drawn place to its press place.
    PaintCap(p, key, true, CapRect(key).translated(k.pressAt - k.drawnAt));
    return pixmap;
}

FaceArtwork::FaceArtwork(qreal devicePixelRatio, QImage face) : ratio_(devicePixelRatio > 0 ? devicePixelRatio : 1.0)
{
    // Maps a picture number to its slot in pictures_; numbers start at kFacePicture.
    auto at = [this](int number) -> QPixmap& { return pictures_[static_cast<std::size_t>(number - kFacePicture)]; };

    // The scene is painted once, with every key released. Pictures that
    // show its own pixels (the keys released, the display strip, the ALPHA
    // indicator off) are copies of it; a key's pressed picture, and the
    // ALPHA indicator on, are painted when first asked for.
    if (!face.isNull() && face.size() == QSize(kWidth, kHeight) * ratio_ && face.devicePixelRatio() == ratio_) {
        ReplaceFace(std::move(face));
    } else {
        QImage painted = FacePaintedAhead::Take(ratio_);
        ReplaceFace(painted.isNull() ? PaintFacePicture(ratio_) : std::move(painted));
    }

    QPixmap cursor = Canvas(PictureSize(kCursorPicture));
    cursor.fill(QColor(0x5f, 0x6b, 0x50));
    {
        QPainter p(&cursor);
        // An underline 1.5 pixels thick at y 8.5, across a 6-pixel-wide cell.
        p.fillRect(QRectF(0, 8.5, 6, 1.5), kInk);
    }
    at(kCursorPicture) = cursor;

    QPixmap bar = Canvas(PictureSize(kHighlightPicture));
    bar.fill(QColor(0x25, 0x2d, 0x1f));
    at(kHighlightPicture) = bar;
}

void FaceArtwork::ReplaceFace(QImage image)
{
    auto at = [this](int number) -> QPixmap& { return pictures_[static_cast<std::size_t>(number - kFacePicture)]; };
    QPixmap& face = at(kFacePicture);
    // Where the pixmap can hold the image as it is, it takes it, uncopied.
    face = QPixmap::fromImage(std::move(image));
    for (const FaceKey& k : FaceKeys())
        at(kFirstReleased + k.key - 1) = CopyOf(face, QRect(k.drawnAt, k.size));
    at(kStripPicture) = CopyOf(face, QRect(kClockAt, PictureSize(kStripPicture)));
    at(kAlphaOffPicture) = CopyOf(face, QRect(kAlphaIndicatorAt, PictureSize(kAlphaOffPicture)));
    // Cleared so that ALPHA on is painted again from the new face when next asked for.
    at(kAlphaOnPicture) = QPixmap();
}

QPixmap FaceArtwork::AlphaOnPicture() const
{
    // A copy, so painting the mark leaves the stored ALPHA-off picture unchanged.
    QPixmap alpha = Picture(kAlphaOffPicture).copy();
    QPainter p(&alpha);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // A dark 7 x 8 tile with a light "A" centred on it.
    p.drawRoundedRect(QRectF(0, 0, 7, 8), 1.2, 1.2);
    p.setPen(kGlassTop);
    p.setFont(LabelFont(7.5, true));
    p.drawText(QRectF(0, 0, 7, 8), Qt::AlignCenter, QStringLiteral("A"));
    return alpha;
}

const QPixmap& FaceArtwork::Picture(int number) const
{
    // A number outside the table gets this shared null pixmap.
    static const QPixmap none;
    if (number < kFacePicture || number >= kFacePicture + kPictureCount)
        return none;
    QPixmap& picture = pictures_[static_cast<std::size_t>(number - kFacePicture)];
    // Pressed pictures and ALPHA on are painted on first request and then stored; this const
    // method can fill pictures_ only because the member is mutable.
    if (picture.isNull() && number >= kFirstPressed && number < kFirstPressed + kKeyCount)
        picture = PressedPicture(number - kFirstPressed + 1);
    else if (picture.isNull() && number == kAlphaOnPicture)
        picture = AlphaOnPicture();
    return picture;
}

}  // namespace kestrin
