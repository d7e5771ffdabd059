/*
 * Checks that the SVG text from IconSvg() parses as XML and mirrors icon::kElements. The loop
 * collects the root viewBox, counts each linearGradient id, and records every rect, ellipse and
 * polygon with its fill attribute in document order. The assertions then compare these, position
 * by position, with the element table.
 */
#include "shell/IconSvg.h"
#include "shell/IconDrawing.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <map>

using namespace kestrin;

namespace {

// The installed icon is a well-formed SVG that holds every shape of the
// drawing the windows' icon is painted from, in order, with its colours.
TEST(IconSvg, HoldsEveryShapeOfTheDrawing)
{
    const std::string svg = IconSvg();
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<std::string> shapes;
    std::vector<std::string> fills;
    std::map<std::string, int> gradients;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const std::string name = xml.name().toString().toStdString();
        if (name == "svg")
            viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
        else if (name == "linearGradient")
            ++gradients[xml.attributes().value(QLatin1String("id")).toString().toStdString()];
        else if (name == "rect" || name == "ellipse" || name == "polygon") {
            shapes.push_back(name);
            fills.push_back(xml.attributes().value(QLatin1String("fill")).toString().toStdString());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(viewBox, QStringLiteral("0 0 64 64"));
    // Elements of any other tag are neither collected nor counted, so this size check sees only
    // the three shape tags.
    ASSERT_EQ(shapes.size(), icon::kElements.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const icon::Element& e = icon::kElements[i];
        const char* expected = e.shape == icon::Shape::Rect      ? "rect"
                               : e.shape == icon::Shape::Ellipse ? "ellipse"
                                                                 : "polygon";
        EXPECT_EQ(shapes[i], expected) << i;
        // A plain colour is expected when both fill values match. For example, a fill of 0x1a2b3c
        // prints as "#1a2b3c", lower-case with leading zeros, so the buffer needs 8 chars: '#',
        // six digits and the terminator.
        if (e.fillDown == e.fill) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(e.fill));
            EXPECT_EQ(fills[i], colour) << i;
        } else {
            // A gradient fill refers to a gradient the document defines.
            ASSERT_EQ(fills[i].rfind("url(#", 0), 0u) << i;
            // substr(5, size - 6) strips the leading "url(#" and the closing ")", so "url(#g2)"
            // yields "g2". operator[] gives 0 for an id the document never defined, and a
            // duplicated id counts 2; both fail.
            EXPECT_EQ(gradients[fills[i].substr(5, fills[i].size() - 6)], 1) << i;
        }
    }
}

}  // namespace
