#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <string>

namespace kestrin {

// Where the keys and the display lie on the 200 x 459 picture of the
// terminal, in client pixels. Key numbers 1..23 are what the simulator gets.
struct FaceKey {
    int key;
    const char* name;   // what the key is, for tooltips and tests
    const char* pcKey;  // the PC key that presses it; null: none
    QRect hit;          // inclusive hit area
    QPoint drawnAt;     // released picture in a full repaint
    QPoint pressAt;     // pressed picture, and released again after the click
    QSize size;         // size of the key's pictures
};

namespace face {

constexpr int kWidth = 200;
constexpr int kHeight = 459;
constexpr int kKeyCount = 23;
constexpr int kPictureCount = 52;  // pictures 500..551, kept by number - 500

// Picture numbers.
constexpr int kFacePicture = 500;
constexpr int kFirstReleased = 501;  // + key - 1
constexpr int kFirstPressed = 524;   // + key - 1
constexpr int kCursorPicture = 547;
constexpr int kHighlightPicture = 548;
constexpr int kStripPicture = 549;
constexpr int kAlphaOnPicture = 550;
constexpr int kAlphaOffPicture = 551;

// The size every picture must have.
QSize PictureSize(int picture);

// Display geometry.
constexpr int kTextX = 39;
constexpr int kTextTop = 35;
constexpr int kSmallPitch = 10;
constexpr int kLargePitch = 15;
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 10;
constexpr QPoint kAlphaIndicatorAt{154, 90};
constexpr QPoint kClockAt{39, 105};

// Repaint rectangles (the edges given as right and bottom exclusive).
QRect WholeDisplay();        // (38,35)-(167,120)
QRect MenuLines();           // (38,35)-(167,86)
QRect DisplayLine(int row);  // (38,35+10r)-(167,50+10r)
QRect ClockLine();           // strip 549 at the clock position

QPoint TextLineAt(int line, bool largePitch);   // top left of text line 0..7
QPoint CursorCellAt(int column, int row);       // cursor block of a cell
QPoint HighlightAt(int line, bool largePitch);  // highlight bar of a line

}  // namespace face

// Tooltips: a key's name and the PC key that presses it; the rest of the
// picture tells where the menu is.
std::string KeyTip(int key);

// A key's name for assistive tools, as its face reads: "2 ABC", "Enter",
// "ESC", "Left arrow". Empty for a number outside 1..23.
const char* KeyLabel(int key);
constexpr char kPictureTip[] = "Right-click for the menu";

// The 23 keys in key order.
const std::array<FaceKey, face::kKeyCount>& FaceKeys();
const FaceKey& FaceKeyOf(int key);

// The key under `point`, or 0 when the point is in a gap or off the keypad.
// Bands are tried top-down as the terminal's picture groups them, and the
// first band that holds the point decides, so overlapping areas go to the
// earlier band.
int HitTestKey(QPoint point);

}  // namespace kestrin
