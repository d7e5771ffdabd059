#include "editors/CharacterPicker.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrin;

namespace {

using Pick = CharacterPicker::Pick;

TEST(CharacterPickerTest, OpensOnTheStoredCodesAndAppendsPickableOnes)
{
    const char prefix[10] = {15, 65, 0, 66, 67};  // bytes behind the end are not codes
    CharacterPicker picker(prefix, CharacterPicker::kGeneralCapacity);
    EXPECT_EQ(picker.Text(), " F1 A");
    EXPECT_EQ(picker.OpeningText(), " F1 A");
    EXPECT_EQ(picker.CurrentCode(), 32);  // "SP": column 2, row 0
    EXPECT_EQ(picker.Column(), 2);
    EXPECT_EQ(picker.Row(), 0);

    EXPECT_EQ(picker.PickCode(27), Pick::Added);
    EXPECT_EQ(picker.Text(), " F1 A ESC");
    EXPECT_EQ(picker.CurrentCode(), 27);
    EXPECT_EQ(picker.PickCode(200), Pick::Added);
    EXPECT_EQ(picker.Text(), " F1 A ESC 200");

    for (int refused : {0, 10, 13, 29, 30, 31}) {
        EXPECT_EQ(picker.PickCode(static_cast<Byte>(refused)), Pick::Ignored) << refused;
        EXPECT_EQ(picker.CurrentCode(), 200) << refused;
    }
    EXPECT_EQ(picker.Text(), " F1 A ESC 200");
    EXPECT_EQ(picker.OpeningText(), " F1 A");
}

TEST(CharacterPickerTest, CapacityOfTenAndOfTwo)
{
    struct Case {
        std::size_t capacity;
        const char* opening;
    };
    for (const Case c : {Case{CharacterPicker::kGeneralCapacity, ""}, Case{CharacterPicker::kCodeIdCapacity, "A"}}) {
        char store[10] = {};
        std::string(c.opening).copy(store, 10);
        CharacterPicker picker(store, c.capacity);
        while (picker.Codes().size() < c.capacity)
            ASSERT_EQ(picker.PickCode('B'), Pick::Added);
        const std::string full = picker.Text();
        EXPECT_EQ(picker.PickCode('C'), Pick::Full) << c.capacity;
        EXPECT_EQ(picker.Text(), full);
        EXPECT_EQ(picker.CurrentCode(), 'C');  // the clicked cell is current all the same
    }
    // A full Code ID slot has no terminator: the picker reads two bytes only.
    const char codeIds[4] = {'A', 'B', 'C', 0};
    EXPECT_EQ(CharacterPicker(codeIds, CharacterPicker::kCodeIdCapacity).Text(), " A B");
}

TEST(CharacterPickerTest, ClearRemoveLastAndWriteBack)
{
    char store[10] = {'X', 'Y', 0, 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q'};
    CharacterPicker picker(store, CharacterPicker::kGeneralCapacity);
    EXPECT_TRUE(picker.RemoveLast());
    EXPECT_EQ(picker.PickCode(9), Pick::Added);
    picker.WriteTo(store);
    EXPECT_EQ(std::string(store, 10), std::string("X\t\0\0\0\0\0\0\0\0", 10));

    picker.Clear();
    EXPECT_EQ(picker.Text(), "");
    EXPECT_FALSE(picker.RemoveLast());
    picker.WriteTo(store);
    EXPECT_EQ(std::string(store, 10), std::string(10, '\0'));

    char codeId[3] = {'A', 'B', 'Z'};
    CharacterPicker two(codeId, CharacterPicker::kCodeIdCapacity);
    two.Clear();
    two.PickCode('C');
    two.WriteTo(codeId);
    EXPECT_EQ(std::string(codeId, 3), std::string("C\0Z", 3));  // the neighbour's byte stays
}

TEST(CharacterPickerTest, KeysMoveTheCurrentCellWithinTheGrid)
{
    const char none[10] = {};
    CharacterPicker picker(none, CharacterPicker::kGeneralCapacity);
    struct Step {
        int columns, rows;
        int code;
    };
    const Step steps[] = {
        {-2, 9, 9},    // HT: column 0, row 9
        {-1, 0, 9},    // the left edge holds
        {0, 10, 15},   // the bottom edge holds
        {1, -20, 16},  // and the top
        {20, 0, 240},  // and the right
        {0, 15, 255},
    };
    for (const Step& s : steps) {
        picker.Move(s.columns, s.rows);
        EXPECT_EQ(picker.CurrentCode(), s.code) << s.columns << "," << s.rows;
    }
    picker.Move(-15, -15);
    EXPECT_EQ(picker.PickCurrent(), Pick::Ignored);  // code 0
    picker.Move(0, 13);
    EXPECT_EQ(picker.PickCurrent(), Pick::Ignored);  // Enter is never picked
    picker.Move(0, 1);
    EXPECT_EQ(picker.PickCurrent(), Pick::Added);
    EXPECT_EQ(picker.Text(), " PgDn");
}

TEST(CharacterPickerTest, GridGeometryAndTips)
{
    // 17 x 17 cells of 10 x 20 pixels (integer division drops the rest).
    struct Case {
        int x, y, width, height;
        int code;  // -1: none
    };
    const Case cases[] = {
        {5, 5, 170, 340, -1},                                // the corner header
        {15, 5, 170, 340, -1},                               // the header row
        {5, 25, 170, 340, -1},                               // the header column
        {10, 20, 170, 340, 0},     {25, 45, 170, 340, 17},   // column 2, row 2
        {35, 20, 170, 340, 32},                              // "SP"
        {169, 339, 170, 340, 255}, {170, 25, 179, 340, -1},  // past the sixteenth column
        {-1, 25, 170, 340, -1},    {20, 20, 16, 16, -1},     // a control too small for cells
    };
    for (const Case& c : cases) {
        const auto code = GridCodeAt(c.x, c.y, c.width, c.height);
        EXPECT_EQ(code ? int(*code) : -1, c.code) << c.x << "," << c.y;
    }
    EXPECT_EQ(CharacterCodeTip(13), "Enter  13  0x0D");
    EXPECT_EQ(CharacterCodeTip(65), "A  65  0x41");
    EXPECT_EQ(CharacterCodeTip(200), "200  200  0xC8");
    EXPECT_EQ(CharacterCodeTip(30), "30  0x1E");
}

}  // namespace
