/*
 * Maps the terminal picture's pixels to key numbers and gives the display geometry. FaceKeys
 * builds one static table, indexed by key - 1, that FaceKeyOf, KeyTip and PictureSize read.
 * HitTestKey does not read that table; it repeats the same hit bands as literal numbers. The face
 * namespace turns picture numbers into required sizes and gives the display's repaint rectangles
 * and drawing positions.
 */
#include "simulator/FaceLayout.h"

namespace kestrin {

namespace {

// Keys of one shape share a size; every key with the same size constant uses pictures of the same
// dimensions.
constexpr QSize kGridKey{41, 23};
constexpr QSize kSideKey{28, 37};
constexpr QSize kWideArrow{34, 32};
constexpr QSize kFlatArrow{33, 24};

// Both corners are inclusive, so x1 and y1 are the last pixels inside the area; Hit(45, 78, ...)
// is 34 pixels wide.
QRect Hit(int x0, int x1, int y0, int y1)
{
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool Within(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Column of the 3 x 4 grid (keys 1..12) by x, -1 in a gap.
int GridColumn(int x)
{
    // The pixels between columns (x 79 and 120) belong to no key, so a click there presses
    // nothing.
    if (Within(x, 45, 78))
        return 0;
    if (Within(x, 80, 119))
        return 1;
    if (Within(x, 121, 154))
        return 2;
    return -1;
}

int GridRow(int y)
{
    // Rows are separated by gaps of several pixels, for example y 318..323, which return -1.
    if (Within(y, 296, 317))
        return 0;
    if (Within(y, 324, 344))
        return 1;
    if (Within(y, 351, 371))
        return 2;
    if (Within(y, 378, 398))
        return 3;
    return -1;
}

}  // namespace

const std::array<FaceKey, face::kKeyCount>& FaceKeys()
{
    // The table is built on the first call and kept. Entries are in key order, so entry key - 1
    // holds that key.
    static const std::array<FaceKey, face::kKeyCount> keys = {{
        {1, "1, SP (space)", "1", Hit(45, 78, 296, 317), {38, 295}, {38, 295}, kGridKey},
        {2, "2, ABC", "2", Hit(80, 119, 296, 317), {79, 295}, {79, 295}, kGridKey},
        {3, "3, DEF", "3", Hit(121, 154, 296, 317), {120, 295}, {121, 295}, kGridKey},
        {4, "4, GHI", "4", Hit(45, 78, 324, 344), {38, 322}, {38, 322}, kGridKey},
        {5, "5, JKL", "5", Hit(80, 119, 324, 344), {79, 322}, {79, 322}, kGridKey},
        {6, "6, MNO", "6", Hit(121, 154, 324, 344), {120, 322}, {121, 322}, kGridKey},
        {7, "7, PQRS", "7", Hit(45, 78, 351, 371), {38, 349}, {38, 349}, kGridKey},
        {8, "8, TUV", "8", Hit(80, 119, 351, 371), {79, 349}, {79, 349}, kGridKey},
        {9, "9, WXYZ", "9", Hit(121, 154, 351, 371), {120, 349}, {121, 349}, kGridKey},
        {10, "Minus, +$", "-", Hit(45, 78, 378, 398), {38, 376}, {38, 376}, kGridKey},
        {11, "0, /*", "0", Hit(80, 119, 378, 398), {79, 376}, {79, 376}, kGridKey},
        {12, "Point, %#", ". (or the keypad's decimal key)", Hit(121, 154, 378, 398), {120, 376}, {121, 376}, kGridKey},
        {13, "ALPHA: letter entry on and off", "Insert", Hit(49, 78, 404, 425), {38, 403}, {38, 403}, kGridKey},
        {14, "Power: opens the menu", nullptr, Hit(89, 110, 404, 425), {79, 403}, {78, 403}, kGridKey},
        {15, "FN: then 1-4, a form's branch keys", "F2", Hit(121, 150, 404, 425), {120, 403}, {121, 403}, kGridKey},
        {16, "Enter (left side key)", "Enter", Hit(43, 71, 197, 234), {43, 197}, {43, 197}, kSideKey},
        {17, "Enter (right side key)", "keypad Enter", Hit(130, 156, 197, 234), {129, 197}, {129, 197}, kSideKey},
        {18, "Left arrow", "Left", Hit(49, 80, 240, 270), {47, 239}, {47, 239}, kWideArrow},
        {19, "Up arrow", "Up", Hit(84, 115, 242, 265), {83, 241}, {83, 241}, kFlatArrow},
        {20, "Right arrow", "Right", Hit(119, 152, 240, 270), {118, 239}, {118, 239}, kWideArrow},
        {21, "ESC", "Esc", Hit(48, 77, 268, 291), {47, 263}, {47, 263}, kWideArrow},
        {22, "Down arrow", "Down", Hit(84, 115, 266, 288), {83, 265}, {83, 265}, kFlatArrow},
        {23, "BS (backspace)", "Backspace", Hit(112, 151, 268, 291), {118, 263}, {118, 263}, kWideArrow},
    }};
    return keys;
}

const FaceKey& FaceKeyOf(int key)
{
    // There is no range check here; the caller must pass a key in 1..23.
    return FaceKeys()[static_cast<std::size_t>(key - 1)];
}

int HitTestKey(QPoint point)
{
    const int x = point.x();
    const int y = point.y();

    // Side keys.
    if (Within(y, 197, 234)) {
        // Within the side-key band, any other x is a gap, and the lower bands are never tried.
        if (Within(x, 43, 71))
            return 16;
        if (Within(x, 130, 156))
            return 17;
        return 0;
    }
    // The up/down column cuts through the two arrow bands.
    if (Within(x, 84, 115) && Within(y, 242, 288))
        return y <= 265 ? 19 : 22;
    // This band and the next overlap at y 268..270, and this one is tried first; (60, 269) gives
    // Left (18), not ESC.
    if (Within(y, 240, 270)) {
        if (Within(x, 49, 80))
            return 18;
        if (Within(x, 119, 152))
            return 20;
        return 0;
    }
    if (Within(y, 268, 291)) {
        if (Within(x, 48, 77))
            return 21;
        if (Within(x, 112, 151))
            return 23;
        return 0;
    }
    if (Within(y, 296, 398)) {
        const int row = GridRow(y);
        const int column = GridColumn(x);
        if (row < 0 || column < 0)
            return 0;
        // Keys are numbered row by row: row 2, column 1 gives 3*2 + 1 + 1 = 8, the "8, TUV" key.
        return 3 * row + column + 1;
    }
    if (Within(y, 404, 425)) {
        if (Within(x, 49, 78))
            return 13;
        if (Within(x, 89, 110))
            return 14;
        if (Within(x, 121, 150))
            return 15;
        return 0;
    }
    return 0;
}

std::string KeyTip(int key)
{
    // This guard keeps FaceKeyOf from being given a number outside the table.
    if (key < 1 || key > face::kKeyCount)
        return {};
    const FaceKey& k = FaceKeyOf(key);
    // A key with no PC key gets the other suffix; key 14 gives "Power: opens the menu\nNo PC key".
    return std::string(k.name) + (k.pcKey ? std::string("\nPC key: ") + k.pcKey : std::string("\nNo PC key"));
}

const char* KeyLabel(int key)
{
    static const char* const labels[face::kKeyCount] = {
        "1 SP",          "2 ABC",      "3 DEF",    "4 GHI",       "5 JKL", "6 MNO",      "7 PQRS", "8 TUV",
        "9 WXYZ",        "Minus +$",   "0 /*",     "Point %#",    "ALPHA", "Power",      "FN",     "Enter",
        "Enter (right)", "Left arrow", "Up arrow", "Right arrow", "ESC",   "Down arrow", "BS",
    };
    return key >= 1 && key <= face::kKeyCount ? labels[key - 1] : "";
}

namespace face {

QSize PictureSize(int picture)
{
    if (picture == kFacePicture)
        return {kWidth, kHeight};
    // Released and pressed pictures map back to their key: picture 530 is 530 - 524 + 1 = key 7,
    // so its size is 41 x 23.
    if (picture >= kFirstReleased && picture < kFirstReleased + kKeyCount)
        return FaceKeyOf(picture - kFirstReleased + 1).size;
    if (picture >= kFirstPressed && picture < kFirstPressed + kKeyCount)
        return FaceKeyOf(picture - kFirstPressed + 1).size;
    switch (picture) {
    case kCursorPicture: return {6, 10};
    // The bar covers all 20 cells of a line, so a full line's last
    // character stays on it.
    case kHighlightPicture: return {20 * kCellWidth, kCellHeight};
    case kStripPicture: return {116, 12};
    case kAlphaOnPicture:
    case kAlphaOffPicture: return {7, 8};
    // Any other picture number gives an empty size.
    default: return {};
    }
}

// Right and bottom are exclusive in the table, QRect's are inclusive.
QRect WholeDisplay()
{
    return QRect(QPoint(38, 35), QPoint(166, 119));
}
QRect MenuLines()
{
    return QRect(QPoint(38, 35), QPoint(166, 85));
}
QRect DisplayLine(int row)
{
    // Row r spans y 35+10r through 49+10r, which is 15 pixels, so neighbouring rows overlap by 5
    // pixels; row 2 covers y 55..69.
    return QRect(QPoint(38, 35 + 10 * row), QPoint(166, 49 + 10 * row));
}
QRect ClockLine()
{
    // The strip is 116 x 12, so the rectangle covers x 39..154 and y 105..116.
    return QRect(kClockAt, PictureSize(kStripPicture));
}

QPoint TextLineAt(int line, bool largePitch)
{
    return {kTextX, kTextTop + line * (largePitch ? kLargePitch : kSmallPitch)};
}

QPoint CursorCellAt(int column, int row)
{
    // Cell (2, 1) has its top left at (51, 46).
    return {39 + kCellWidth * column, 36 + kCellHeight * row};
}

QPoint HighlightAt(int line, bool largePitch)
{
    return {39, 37 + line * (largePitch ? kLargePitch : kSmallPitch)};
}

}  // namespace face

}  // namespace kestrin
