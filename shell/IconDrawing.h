#pragma once

#include <array>
#include <cstdint>

namespace kestrin::icon {

// The suite's icon, a hand-held terminal, as a list of plain shapes on a
// 64 x 64 square. One drawing serves both the installed SVG (written from it
// at build time) and the windows' icon (painted from it at start), so the
// two never differ and the designer parses no SVG to start.
enum class Shape : std::uint8_t { Rect, Ellipse, Triangle };

struct Element {
    Shape shape;
    float x, y, w, h;           // the bounding box
    float radius;               // corner radius of a Rect
    std::uint32_t fill;         // 0xRRGGBB
    std::uint32_t fillDown;     // a Rect's fill at its bottom edge (a vertical gradient) or the same as fill
    std::uint32_t stroke;       // 0xRRGGBB
    float strokeWidth;          // 0: no outline
    std::uint8_t pointing = 0;  // a Triangle's tip: 0 up, 1 right, 2 down, 3 left
};

constexpr int kGrid = 64;

constexpr std::uint32_t kBody = 0x48525c;
constexpr std::uint32_t kBodyDown = 0x262c32;
constexpr std::uint32_t kEdge = 0x101316;
constexpr std::uint32_t kBezel = 0x15191c;
constexpr std::uint32_t kLcd = 0xbccca6;
constexpr std::uint32_t kLcdDown = 0xa3b58b;
constexpr std::uint32_t kInk = 0x1b2316;
constexpr std::uint32_t kSideKey = 0xf2c12e;
constexpr std::uint32_t kKey = 0xe6e9ec;
constexpr std::uint32_t kKeyDown = 0xc3c8cd;
constexpr std::uint32_t kPad = 0x69737d;
constexpr std::uint32_t kBeam = 0xe0362c;

constexpr Element Box(float x, float y, float w, float h, float r, std::uint32_t fill, std::uint32_t down,
                      std::uint32_t stroke = 0, float strokeWidth = 0)
{
    return {Shape::Rect, x, y, w, h, r, fill, down, stroke, strokeWidth};
}

constexpr Element Arrow(float x, float y, float w, float h, std::uint8_t pointing)
{
    return {Shape::Triangle, x, y, w, h, 0, kKey, kKey, 0, 0, pointing};
}

constexpr std::array<Element, 26> kElements = {{
    // The scanner's red window, then the body.
    Box(25, 1, 14, 4, 1.5f, kBeam, kBeam),
    Box(13, 3, 38, 59, 8, kBody, kBodyDown, kEdge, 1.5f),
    // The display in its bezel, with three lines of text, the first one
    // highlighted as the terminal's menus show the chosen item.
    Box(17, 8, 30, 22, 2.5f, kBezel, kBezel),
    Box(19, 10, 26, 18, 1, kLcd, kLcdDown),
    Box(20.5f, 12, 23, 4, 0.5f, kInk, kInk),
    Box(21.5f, 18, 16, 2.2f, 0, kInk, kInk),
    Box(21.5f, 23, 20, 2.2f, 0, kInk, kInk),
    // The yellow side keys (Enter) and the arrow pad between them.
    Box(16, 33, 8, 6, 2, kSideKey, kSideKey),
    Box(40, 33, 8, 6, 2, kSideKey, kSideKey),
    {Shape::Ellipse, 26, 31.5f, 12, 9, 0, kPad, kPad, kEdge, 0.8f},
    Arrow(30.5f, 32.5f, 3, 2, 0),
    Arrow(30.5f, 38, 3, 2, 2),
    // The arrows' left and right.
    Arrow(27.3f, 34.5f, 2, 3, 3),
    Arrow(34.7f, 34.5f, 2, 3, 1),
    // The keypad, 3 x 4.
    Box(17, 42, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(27.75f, 42, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(38.5f, 42, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(17, 46.5f, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(27.75f, 46.5f, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(38.5f, 46.5f, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(17, 51, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(27.75f, 51, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(38.5f, 51, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(17, 55.5f, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(27.75f, 55.5f, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
    Box(38.5f, 55.5f, 8.5f, 3.5f, 1.2f, kKey, kKeyDown),
}};

}  // namespace kestrin::icon
