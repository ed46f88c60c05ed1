/*
 * Checks the drawn pictures by looking at single pixels whose colour is known beforehand. For the
 * wheel, a direction and a distance taken from its own geometry functions are turned into a pixel,
 * which is compared with the colour model or with fixed bytes, at several sizes. The gamut picture
 * is probed at the corners of its slices. The remaining tests cover the batch colour conversion,
 * the PNG round trip, and whether the committed pictures still equal what is drawn now.
 */
#include "paint/Picture.hpp"

#include "color/ColorCube.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "paint/GamutPicture.hpp"
#include "paint/PictureColors.hpp"
#include "paint/Png.hpp"
#include "paint/Wheel.hpp"
#include "paint/WheelPicture.hpp"
#include "rtl/Errors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace pigmavel::paint {
namespace {

// The pixel at `distance` from the wheel's centre in the direction `clockwiseFromTop`.
struct Pixel {
    int x, y;
};
// Pixel centres lie on whole coordinates, so the middle of the picture is (size - 1) / 2: 150 for
// size 301, 31.5 for size 64. The cosine is subtracted because rows count downwards. With size
// 301, direction 90 and distance 100 give x = 250, y = 150.
Pixel At(int size, double clockwiseFromTop, double distance) {
    const double centre = (size - 1) / 2.0;
    const double radians = clockwiseFromTop * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround(centre + distance * std::sin(radians))),
            static_cast<int>(std::lround(centre - distance * std::cos(radians)))};
}

struct Corner {
    double hue;
    TColor bytes;
};
// The bytes are written out rather than computed, so a change in the colour model shows up here as
// well as a change in the drawing.
const Corner kCorners[] = {{0, MakeColor(255, 0, 0)},     {60, MakeColor(255, 128, 0)},
                           {120, MakeColor(255, 255, 0)}, {180, MakeColor(0, 168, 51)},
                           {240, MakeColor(42, 95, 153)}, {300, MakeColor(128, 0, 128)}};

TEST(ColorsOf, GivesWhatTheModelGivesForEachAndItsErrors) {
    // One entry has a negative amount: the batch must answer it just as the single call does,
    // without clamping or refusing it on its own.
    const std::vector<RybAmounts> amounts{
        {0, 0, 0}, {1, 0.5, 0}, {0.33, 0.99, 0}, {-1, 1, 0}, {0.5, 0.5, 0.5}};
    std::vector<TColor> colors(amounts.size());
    ColorsOf(amounts, colors);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        EXPECT_EQ(colors[i], RybColorToRgb(amounts[i].red, amounts[i].yellow, amounts[i].blue));
    }
    std::vector<TColor> one(1);
    // The two inputs below make the model fail in different ways, and the batch has to pass on
    // each exception type as it is.
    const RybAmounts overflow[] = {{1e5, 1e5, 1e5}};
    EXPECT_THROW(ColorsOf(overflow, one), EOverflow);
    const RybAmounts invalid[] = {{100, 100, 100}};
    EXPECT_THROW(ColorsOf(invalid, one), EInvalidOp);
    // Five amounts don't fit one colour. The lengths must match, or colours would be written past
    // the end of the output.
    EXPECT_THROW(ColorsOf(amounts, one), std::invalid_argument);
}

// The parameter is the picture's width and height in pixels.
class WheelPicture : public testing::TestWithParam<int> {};

TEST_P(WheelPicture, RimPassesThroughTheSixCorners) {
    const int size = GetParam();
    const TPicture wheel = RenderWheel(size);
    // Aims at the middle of the rim, so that rounding to a whole pixel doesn't slip over either
    // edge of it.
    const double rim = WheelDiscRadius(size) - WheelRimWidth(size) / 2;
    for (const Corner& corner : kCorners) {
        // Red, hue 0, therefore lies at 120 degrees clockwise, and green, hue 180, at -60, the
        // upper left. Negative directions need no wrapping, since only their sine and cosine are
        // used.
        const double direction = 120.0 - corner.hue; // yellow at the top, hue falls clockwise
        const Pixel pixel = At(size, direction, rim);
        EXPECT_EQ(wheel.ColorAt(pixel.x, pixel.y), corner.bytes) << "hue " << corner.hue;
        EXPECT_EQ(wheel.AlphaAt(pixel.x, pixel.y), 255);
    }
}

TEST_P(WheelPicture, TwelveSegmentsRingTheDisc) {
    const int size = GetParam();
    const TPicture wheel = RenderWheel(size);
    const double middle = (WheelRingInner(size) + WheelRingOuter(size)) / 2;
    for (int segment = 0; segment < 12; ++segment) {
        // Segments are centred on multiples of 30 degrees, starting at the top. Segment 4 points
        // to 120 degrees, where the hue is 0 and the colour red.
        const double hue = WheelHueAt(30.0 * segment);
        const RybAmounts amounts = WheelToRyb({hue, 1, 1});
        const Pixel pixel = At(size, 30.0 * segment, middle);
        EXPECT_EQ(wheel.ColorAt(pixel.x, pixel.y),
                  RybColorToRgb(amounts.red, amounts.yellow, amounts.blue))
            << "segment " << segment;
    }
    // The top segment is yellow, the bottom one purple, the right-hand one red.
    const Pixel top = At(size, 0, middle);
    // The loop above takes its hues from WheelHueAt, so these three fixed colours guard the
    // orientation itself. A mirrored wheel would keep yellow and purple in place, but not red on
    // the right.
    const Pixel bottom = At(size, 180, middle);
    const Pixel right = At(size, 120, middle);
    EXPECT_EQ(wheel.ColorAt(top.x, top.y), MakeColor(255, 255, 0));
    EXPECT_EQ(wheel.ColorAt(bottom.x, bottom.y), MakeColor(128, 0, 128));
    EXPECT_EQ(wheel.ColorAt(right.x, right.y), MakeColor(255, 0, 0));
}

TEST_P(WheelPicture, CentreIsDarkBrownAndTheRestTransparent) {
    const int size = GetParam();
    const TPicture wheel = RenderWheel(size);
    // 1 1 1: no saturation. An even size has no pixel at the centre itself.
    const Pixel centre = At(size, 0, 0);
    // At size 65 the centre is exactly pixel 32. At size 64 it is 31.5, which rounds to 32, half a
    // pixel off in both directions, so the colour there may already differ a little.
    if (size % 2 == 1) {
        EXPECT_EQ(wheel.ColorAt(centre.x, centre.y), MakeColor(51, 24, 0));
    }
    for (const Pixel corner :
         {Pixel{0, 0}, Pixel{size - 1, 0}, Pixel{0, size - 1}, Pixel{size - 1, size - 1}}) {
        EXPECT_EQ(wheel.AlphaAt(corner.x, corner.y), 0);
    }
    // Between the disc and the ring.
    const Pixel gap = At(size, 45, (WheelDiscRadius(size) + WheelRingInner(size)) / 2);
    EXPECT_EQ(wheel.AlphaAt(gap.x, gap.y), 0);
    // Half way out towards yellow the saturation is a half: amounts 0.5 1 0.5, give or take
    // the pixel's place.
    const double halfWay = (WheelDiscRadius(size) - WheelRimWidth(size)) / 2;
    // Distance is halved from the inner edge of the rim, not from the edge of the disc, since the
    // rim is a band of full saturation.
    const Pixel half = At(size, 0, halfWay);
    const TColor seen = wheel.ColorAt(half.x, half.y);
    const TColor expected = RybColorToRgb(0.5, 1, 0.5);
    // Channels are compared one at a time because nearness means nothing for the packed number:
    // one step of blue alone changes it by 65536.
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>(seen >> shift & 0xFF),
                    static_cast<int>(expected >> shift & 0xFF), 6);
    }
}

// Even and odd sizes are both drawn, because only odd ones have a pixel at the centre. 64 is the
// smallest size accepted, as the next test refuses 63.
INSTANTIATE_TEST_SUITE_P(Sizes, WheelPicture, testing::Values(64, 65, 300, 301, 512));

// A plain test can share the fixture's name: the parameterised ones run under the suite name
// "Sizes/WheelPicture".
TEST(WheelPicture, RefusesSizesOutOfRange) {
    EXPECT_THROW(RenderWheel(63), std::invalid_argument);
    EXPECT_THROW(RenderWheel(4097), std::invalid_argument);
}

TEST(GamutPicture, KnownColorsAtKnownPlaces) {
    const TPicture gamut = RenderGamut();
    ASSERT_EQ(gamut.width, kGamutSize);
    ASSERT_EQ(gamut.height, kGamutSize);
    // Slices are laid out four to a row with a gap between cells. Slice 5 is in column 1 of row 1,
    // so its cell starts at kGamutCell + kGamutGap both across and down.
    const auto place = [](int slice, int x, int y) {
        return Pixel{slice % 4 * (kGamutCell + kGamutGap) + x,
                     slice / 4 * (kGamutCell + kGamutGap) + y};
    };
    struct Row {
        int slice, x, y;
        TColor color;
        bool reachable;
    };
    // The rows are corners of the colour cube: red grows with x, green falls with y, and blue
    // grows with the slice number.
    const Row rows[] = {
        {15, 63, 0, MakeColor(255, 255, 255), true}, // white: no paint at all
        {0, 63, 63, MakeColor(255, 0, 0), true},     // red
        {0, 63, 0, MakeColor(255, 255, 0), true},    // yellow
        {0, 0, 63, MakeColor(0, 0, 0), false},       // black
        {15, 0, 0, MakeColor(0, 255, 255), false},   // cyan
        {15, 0, 63, MakeColor(0, 0, 255), false},    // the screen's blue
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GamutColorAt(row.slice, row.x, row.y), row.color);
        EXPECT_EQ(gamut::ReachableColors().Contains(row.color), row.reachable);
        const Pixel pixel = place(row.slice, row.x, row.y);
        // A colour no paint mix reaches is covered with one marker colour, yet stays opaque; only
        // the gaps between cells are transparent.
        EXPECT_EQ(gamut.ColorAt(pixel.x, pixel.y), row.reachable ? row.color : kGamutUnreachable);
        EXPECT_EQ(gamut.AlphaAt(pixel.x, pixel.y), 255);
    }
    // One pixel past the first column of the gap to the right of slice 5.
    const Pixel gap = place(5, kGamutCell + 1, 10);
    EXPECT_EQ(gamut.AlphaAt(gap.x, gap.y), 0);
}

TEST(Png, RoundTripKeepsEveryPixel) {
    // Width and height differ, so swapping them would be noticed. The channels 1, 2, 3 do the same
    // for channel order, and the alpha of 17 for transparency.
    TPicture picture(5, 3);
    picture.Set(0, 0, MakeColor(1, 2, 3));
    picture.Set(4, 2, MakeColor(255, 128, 0), 17);
    const TPicture back = DecodePng(EncodePng(picture));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, picture.pixels);
    // Eight bytes, as long as a PNG signature, so the data has to be refused for its content and
    // not merely for being too short.
    const std::vector<unsigned char> notPng{'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_THROW(DecodePng(notPng), std::runtime_error);
}

// The README shows the committed files: they must be what this code draws now
// (cmake --build <dir> --target pictures rewrites them).
TEST(Pictures, CommittedFilesAreCurrent) {
    // PIGMAVEL_DOCS is a string literal joined to the file name at compile time. Decoded pixels
    // are compared rather than file bytes, so a different compression of the same picture still
    // passes.
    const TPicture wheel = ReadPngFile(PIGMAVEL_DOCS "/wheel.png");
    // The size has to be the one the committed file was drawn at; any other gives a pixel list of
    // another length and fails.
    EXPECT_EQ(wheel.pixels, RenderWheel(300).pixels) << "docs/wheel.png is stale";
    const TPicture gamut = ReadPngFile(PIGMAVEL_DOCS "/gamut.png");
    EXPECT_EQ(gamut.pixels, RenderGamut().pixels) << "docs/gamut.png is stale";
}

} // namespace
} // namespace pigmavel::paint
