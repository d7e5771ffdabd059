/*
 * Turns the shape list of IconDrawing.h into SVG text, one rect, ellipse or polygon per element in
 * list order, so later shapes paint over earlier ones. Each element whose bottom fill differs from
 * its top gets a vertical linearGradient in defs, and its fill refers to that gradient by id.
 * Colour and Number format the attribute values. The document is built in two strings, defs and
 * body, which are joined only at the end.
 */
#include "shell/IconSvg.h"

#include "shell/IconDrawing.h"

#include <cstdio>

namespace kestrin {

namespace {

std::string Colour(std::uint32_t rgb)
{
    char text[8];
    // Only the low 24 bits are printed, always as six hex digits: 0x48525c gives "#48525c", which
    // fills the 8-byte buffer with its terminator.
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xffffff));
    return text;
}

std::string Number(float v)
{
    char text[32];
    // %g keeps numbers short: 8.0f prints "8", 1.5f prints "1.5", and 27.3f prints "27.3" because
    // six significant digits hide the float's rounding.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The three corners of a triangle in its box, tip first.
std::string TrianglePoints(const icon::Element& e)
{
    const float l = e.x, t = e.y, r = e.x + e.w, b = e.y + e.h, cx = e.x + e.w / 2, cy = e.y + e.h / 2;
    auto point = [](float x, float y) { return Number(x) + "," + Number(y); };
    switch (e.pointing) {
    // Up: Arrow(30.5, 32.5, 3, 2, 0) gives "32,32.5 33.5,34.5 30.5,34.5", with the tip at the top
    // middle. Any pointing value above 2 is drawn as left.
    case 0: return point(cx, t) + " " + point(r, b) + " " + point(l, b);
    case 1: return point(r, cy) + " " + point(l, b) + " " + point(l, t);
    case 2: return point(cx, b) + " " + point(l, t) + " " + point(r, t);
    default: return point(l, cy) + " " + point(r, t) + " " + point(r, b);
    }
}

}  // namespace

std::string IconSvg()
{
    using namespace icon;
    std::string defs;
    std::string body;
    int gradients = 0;
    for (const Element& e : kElements) {
        std::string fill = Colour(e.fill);
        if (e.fillDown != e.fill) {
            // The ids run g0, g1 and on in element order. In kElements the body, the display and
            // the twelve keys each need one, so they get g0 to g13.
            const std::string id = "g" + std::to_string(gradients++);
            defs += "    <linearGradient id=\"" + id +
                    "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                    "<stop offset=\"0\" stop-color=\"" +
                    Colour(e.fill) +
                    "\"/>"
                    "<stop offset=\"1\" stop-color=\"" +
                    Colour(e.fillDown) + "\"/></linearGradient>\n";
            fill = "url(#" + id + ")";
        }
        std::string paint = " fill=\"" + fill + "\"";
        if (e.strokeWidth > 0)
            paint += " stroke=\"" + Colour(e.stroke) + "\" stroke-width=\"" + Number(e.strokeWidth) + "\"";
        switch (e.shape) {
        case Shape::Rect:
            body += "  <rect x=\"" + Number(e.x) + "\" y=\"" + Number(e.y) + "\" width=\"" + Number(e.w) +
                    "\" height=\"" + Number(e.h) + "\"";
            if (e.radius > 0)
                body += " rx=\"" + Number(e.radius) + "\"";
            break;
        case Shape::Ellipse:
            body += "  <ellipse cx=\"" + Number(e.x + e.w / 2) + "\" cy=\"" + Number(e.y + e.h / 2) + "\" rx=\"" +
                    Number(e.w / 2) + "\" ry=\"" + Number(e.h / 2) + "\"";
            break;
        case Shape::Triangle: body += "  <polygon points=\"" + TrianglePoints(e) + "\""; break;
        }
        body += paint + "/>\n";
    }
    const std::string size = std::to_string(kGrid);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size +
                      "\">\n"
                      "  <title>Kestrin</title>\n";
    if (!defs.empty())
        svg += "  <defs>\n" + defs + "  </defs>\n";
    return svg + body + "</svg>\n";
}

}  // namespace kestrin
