#include "simulator/FaceLayout.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

struct HitCase {
    int x, y;
    int key;
};

TEST(FaceLayout, HitTestAtEdgesAndInGaps)
{
    const HitCase cases[] = {
        // Grid edges and the gaps between columns and rows.
        {45, 296, 1},
        {44, 296, 0},
        {78, 317, 1},
        {79, 317, 0},
        {80, 296, 2},
        {119, 296, 2},
        {120, 296, 0},
        {121, 296, 3},
        {154, 398, 12},
        {155, 398, 0},
        {100, 318, 0},
        {100, 320, 0},
        {100, 323, 0},
        {100, 324, 5},
        {100, 344, 5},
        {100, 345, 0},
        {60, 351, 7},
        {140, 378, 12},
        {100, 399, 0},
        // Bottom row.
        {49, 404, 13},
        {48, 404, 0},
        {78, 425, 13},
        {89, 404, 14},
        {110, 425, 14},
        {111, 410, 0},
        {121, 410, 15},
        {150, 425, 15},
        {151, 410, 0},
        {100, 426, 0},
        {100, 403, 0},
        // Side keys.
        {43, 197, 16},
        {71, 234, 16},
        {72, 200, 0},
        {130, 197, 17},
        {156, 234, 17},
        {157, 200, 0},
        {43, 196, 0},
        {43, 235, 0},
        // Up/down column cuts the arrow bands; left and right win over ESC and BS.
        {84, 242, 19},
        {115, 265, 19},
        {100, 266, 22},
        {100, 288, 22},
        {100, 241, 0},
        {100, 289, 0},
        {49, 240, 18},
        {60, 270, 18},
        {60, 271, 21},
        {48, 291, 21},
        {48, 269, 0},
        {83, 250, 0},
        {152, 240, 20},
        {130, 270, 20},
        {130, 271, 23},
        {116, 280, 23},
        {112, 280, 22},
        {112, 290, 23},
        {111, 290, 0},
        {151, 291, 23},
        {60, 292, 0},
        {60, 295, 0},
        // Display, body and outside.
        {100, 80, 0},
        {0, 0, 0},
        {199, 458, 0},
        {-5, 300, 0},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(HitTestKey({c.x, c.y}), c.key) << "at " << c.x << "," << c.y;
}

TEST(FaceLayout, EveryKeyIsHitInsideItsOwnAreaAndPicturesHaveTheirSizes)
{
    for (const FaceKey& k : FaceKeys()) {
        // The corners of the area that no earlier band covers: the arrow
        // band takes the top of ESC and BS, the up/down column BS's left edge.
        QRect area = k.hit;
        if (k.key == 21)
            area.setTop(271);
        if (k.key == 23)
            area = QRect(QPoint(116, 271), k.hit.bottomRight());
        for (QPoint p : {area.topLeft(), area.bottomRight(), area.center()})
            EXPECT_EQ(HitTestKey(p), k.key) << k.name;
        EXPECT_EQ(face::PictureSize(face::kFirstReleased + k.key - 1), k.size);
        EXPECT_EQ(face::PictureSize(face::kFirstPressed + k.key - 1), k.size);
    }
    EXPECT_EQ(face::PictureSize(500), QSize(200, 459));
    EXPECT_EQ(face::PictureSize(547), QSize(6, 10));
    EXPECT_EQ(face::PictureSize(548), QSize(120, 10));  // all 20 cells of a line
    EXPECT_EQ(face::PictureSize(549), QSize(116, 12));
    EXPECT_EQ(face::PictureSize(550), QSize(7, 8));
    EXPECT_EQ(face::PictureSize(551), QSize(7, 8));
}

TEST(FaceLayout, GridKeysAreDrawnByRowAndColumn)
{
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(FaceKeyOf(3 * row + column + 1).drawnAt, QPoint(38 + 41 * column, 295 + 27 * row));
    // Keys 3, 6, 9, 12 and 15 are drawn pressed one pixel to the right, 14 one to the left.
    EXPECT_EQ(FaceKeyOf(3).pressAt, QPoint(121, 295));
    EXPECT_EQ(FaceKeyOf(14).pressAt, QPoint(78, 403));
}

TEST(FaceLayout, DisplayRectanglesExcludeRightAndBottom)
{
    EXPECT_EQ(face::WholeDisplay(), QRect(38, 35, 129, 85));
    EXPECT_EQ(face::MenuLines(), QRect(38, 35, 129, 51));
    EXPECT_EQ(face::DisplayLine(2), QRect(38, 55, 129, 15));
    EXPECT_EQ(face::TextLineAt(3, true), QPoint(39, 80));
    EXPECT_EQ(face::TextLineAt(3, false), QPoint(39, 65));
    EXPECT_EQ(face::CursorCellAt(4, 2), QPoint(63, 56));
    EXPECT_EQ(face::HighlightAt(1, false), QPoint(39, 47));
}

}  // namespace
}  // namespace kestrin
