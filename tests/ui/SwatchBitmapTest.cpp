#include "ui/SwatchBitmap.hpp"

#include <gtest/gtest.h>

namespace pigmavel {
namespace {

// The low byte is red: 0x0040FF is red 255, green 64, blue 0.
constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF, kOrange = 0x0040FF;

// Counts the pixels that are not `expected` in the rectangle [left, right) x [top, bottom).
int Off(const SwatchBitmap& bitmap, int left, int top, int right, int bottom, TColor expected) {
    int off = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            off += bitmap.Pixel(x, y) != expected;
        }
    }
    return off;
}

TEST(SwatchBitmap, EmptyUntilFirstDrawing) {
    const SwatchBitmap bitmap(70, 70);
    EXPECT_TRUE(bitmap.IsEmpty());
    // A bitmap not yet drawn on can still be read, and gives white.
    EXPECT_EQ(bitmap.Pixel(35, 35), kWhite);
}

// The rectangle (0,0)-(69,69): frame at 0 and 68, brush from 1 to 67, row and column 69 white.
TEST(SwatchBitmap, RectangleExcludesRightAndBottomEdges) {
    SwatchBitmap bitmap(70, 70);
    bitmap.SetBrushColor(kOrange);
    bitmap.Rectangle(0, 0, 69, 69);
    EXPECT_EQ(Off(bitmap, 1, 1, 68, 68, kOrange), 0);
    EXPECT_EQ(Off(bitmap, 0, 0, 69, 1, kBlack), 0);   // top
    EXPECT_EQ(Off(bitmap, 0, 68, 69, 69, kBlack), 0); // bottom
    EXPECT_EQ(Off(bitmap, 0, 0, 1, 69, kBlack), 0);   // left
    EXPECT_EQ(Off(bitmap, 68, 0, 69, 69, kBlack), 0); // right
    EXPECT_EQ(Off(bitmap, 69, 0, 70, 70, kWhite), 0); // column 69
    EXPECT_EQ(Off(bitmap, 0, 69, 70, 70, kWhite), 0); // row 69
}

TEST(SwatchBitmap, LargerBitmapStaysWhiteBeyond) {
    SwatchBitmap bitmap(86, 86); // a scaled window
    bitmap.SetBrushColor(kOrange);
    bitmap.Rectangle(0, 0, 69, 69);
    EXPECT_EQ(Off(bitmap, 69, 0, 86, 86, kWhite), 0);
    EXPECT_EQ(Off(bitmap, 0, 69, 86, 86, kWhite), 0);
    EXPECT_EQ(bitmap.Pixel(68, 68), kBlack);
}

TEST(SwatchBitmap, RedrawKeepsFrameAndReplacesFill) {
    SwatchBitmap bitmap(70, 70);
    bitmap.SetBrushColor(kOrange);
    bitmap.Rectangle(0, 0, 69, 69);
    bitmap.SetBrushColor(kWhite);
    bitmap.Rectangle(0, 0, 69, 69);
    EXPECT_EQ(Off(bitmap, 1, 1, 68, 68, kWhite), 0);
    EXPECT_EQ(bitmap.Pixel(0, 0), kBlack);
}

TEST(SwatchBitmap, BytesAreRedGreenBlueRows) {
    SwatchBitmap bitmap(70, 70);
    bitmap.SetBrushColor(0x332211); // red 0x11, green 0x22, blue 0x33
    bitmap.Rectangle(0, 0, 69, 69);
    // Pixel (2, 2) lies inside the frame. Its row is found through BytesPerLine and not 70 * 3, so
    // the test holds for padded rows too.
    const std::uint8_t* pixel = bitmap.Bits() + 2 * bitmap.BytesPerLine() + 2 * 3;
    EXPECT_EQ(pixel[0], 0x11);
    EXPECT_EQ(pixel[1], 0x22);
    EXPECT_EQ(pixel[2], 0x33);
}

TEST(SwatchBitmap, ClipsToSmallBitmap) {
    SwatchBitmap bitmap(20, 10);
    bitmap.SetBrushColor(kOrange);
    bitmap.Rectangle(0, 0, 69, 69);
    EXPECT_EQ(bitmap.Pixel(0, 0), kBlack);
    // The right and bottom frame lines would fall at 68, outside the 20 x 10 bitmap, so the fill
    // runs to its last column and row.
    EXPECT_EQ(Off(bitmap, 1, 1, 20, 10, kOrange), 0);
}

// Anywhere on the bitmap, partly outside it or a pixel or two wide, every pixel is the frame's,
// the brush's or still white, as the rectangle's place says.
TEST(SwatchBitmap, EveryPixelWhereTheRectanglePutsIt) {
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {3, 5, 40, 30},   // inside, away from the corner
        {-5, -7, 12, 9},  // cut by the left and top edges
        {60, 55, 90, 95}, // cut by the right and bottom edges
        {-3, 20, 75, 24}, // wider than the bitmap
        {10, 10, 11, 11}, // one pixel: frame only
        {10, 10, 12, 13}, // two wide: frame only
        {20, -1, 23, 71}, // three wide, taller than the bitmap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.left << ',' << c.top << ',' << c.right << ',' << c.bottom);
        SwatchBitmap bitmap(70, 60);
        bitmap.SetBrushColor(kOrange);
        bitmap.Rectangle(c.left, c.top, c.right, c.bottom);
        int wrong = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 70; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                const bool frame =
                    inside && (x == c.left || x == c.right - 1 || y == c.top || y == c.bottom - 1);
                const TColor expected = frame ? kBlack : inside ? kOrange : kWhite;
                wrong += bitmap.Pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace pigmavel
