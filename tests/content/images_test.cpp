// The show's images: present, decodable, of the sizes and kinds the scenes
// expect, and with the properties their use depends on.
#include "stage_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// One row per staged image: its expected size in pixels and which of the two optional checks below
// apply.
struct ImageCase {
    const char* path;
    int width, height;
    bool alpha;   // stored with an alpha channel that varies
    bool tiles;   // repeats without a visible seam
};

// Each entry becomes its own test case through INSTANTIATE_TEST_SUITE_P below.
const ImageCase kImages[] = {
    { "data/canvas3.jpg", 1024, 1024, false, true },
    { "data/paint_noise.jpg", 512, 512, false, true },
    { "data/brush3b.tga", 128, 128, true, false },
    { "data/brush4.tga", 128, 128, true, false },
    { "data/sky2.jpg", 1024, 512, false, false },
    { "data/sky_noise.jpg", 512, 512, false, true },
    { "data/blur_noise.jpg", 256, 256, false, true },
    { "data/plane_b52.tga", 512, 512, true, false },
    { "data/map.jpg", 1024, 1024, false, false },
    { "data/clouds2.tga", 512, 512, true, false },
    { "data/ground1.jpg", 512, 512, false, true },
    { "data/ground2.tga", 512, 512, true, false },
    { "font/kartika000.tga", 512, 512, true, false },
};

// Weighted sum of red, green and blue scaled to 0..1, so white (255,255,255) gives 1.0 and alpha
// is ignored.
float luminance(const std::uint8_t* p) { return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.0f; }

// Mean colour step between neighbours: across the wrap edge versus inside.
// A tile that does not wrap shows a much larger step at its edge.
void seamSteps(const DecodedImage& image, float& edge, float& inside)
{
    // Both are totals rather than means, and each gets height plus width terms, so they compare
    // like with like.
    edge = inside = 0.0f;
    auto step = [&](int x0, int y0, int x1, int y1) {
        const std::uint8_t *a = image.pixel(x0, y0), *b = image.pixel(x1, y1);
        // The mean absolute difference of the three colour channels. For example, (10,20,30)
        // against (13,20,24) gives (3+0+6)/3 = 3.
        return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 3.0f;
    };
    for (int y = 0; y < image.height; ++y) {
        // The last column is compared with the first on the same row, against the pair straddling
        // the vertical middle.
        edge += step(image.width - 1, y, 0, y);
        inside += step(image.width / 2 - 1, y, image.width / 2, y);
    }
    for (int x = 0; x < image.width; ++x) {
        // Likewise, the bottom row is compared with the top row, against the pair straddling the
        // horizontal middle.
        edge += step(x, image.height - 1, x, 0);
        inside += step(x, image.height / 2 - 1, x, image.height / 2);
    }
}

// An empty fixture whose only role is to carry the ImageCase parameter.
class ImageFile : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageFile, DecodesAtItsSizeWithTheAlphaItsUseNeeds)
{
    const ImageCase& c = GetParam();
    ASSERT_TRUE(fileExists(c.path)) << c.path << " is missing";
    const DecodedImage image = decodeImage(c.path);
    ASSERT_GT(image.width, 0) << c.path << " does not decode";
    EXPECT_EQ(image.width, c.width) << c.path;
    EXPECT_EQ(image.height, c.height) << c.path;
    int minAlpha = 255, maxAlpha = 0;
    // Starting at index 3 and stepping by 4 visits the alpha byte of each RGBA pixel. The extremes
    // are checked only when c.alpha is set.
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        minAlpha = std::min<int>(minAlpha, image.rgba[i]);
        maxAlpha = std::max<int>(maxAlpha, image.rgba[i]);
    }
    if (c.alpha) {
        EXPECT_EQ(image.channels, 4) << c.path << " has no alpha channel";
        // Both ends must occur: some pixel with alpha 2 or less, and some with 200 or more.
        EXPECT_LE(minAlpha, 2) << c.path << " is nowhere transparent";
        EXPECT_GE(maxAlpha, 200) << c.path << " is nowhere opaque";
    }
    if (c.tiles) {
        float edge = 0, inside = 0;
        seamSteps(image, edge, inside);
        // Edge steps may exceed 1.6 times the inside steps plus 2 per pixel of width. For a
        // 512-wide tile with an inside total of 1000, the edge must stay below 2624. The added
        // term covers tiles whose inside total is near zero.
        EXPECT_LT(edge, inside * 1.6f + image.width * 2.0f) << c.path << " shows a seam when tiled";
    }
}

INSTANTIATE_TEST_SUITE_P(Content, ImageFile, testing::ValuesIn(kImages), [](const auto& info) {
    std::string name = info.param.path;
    // Each character that is not a letter or digit becomes "_", so "data/canvas3.jpg" names its
    // case "data_canvas3_jpg".
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
});

TEST(PaperTexture, IsNearWhiteWithTooth)
{
    const DecodedImage paper = decodeImage("data/canvas3.jpg");
    ASSERT_GT(paper.width, 0);
    double sum = 0, sumSquares = 0;
    // The width is cast to size_t before multiplying, so the pixel count is computed in size_t; i
    // * 4 then indexes the pixel's red byte.
    const size_t count = static_cast<size_t>(paper.width) * paper.height;
    for (size_t i = 0; i < count; ++i) {
        const float l = luminance(&paper.rgba[i * 4]);
        sum += l;
        sumSquares += l * l;
    }
    // The variance is the mean of squares minus the squared mean, and its root is the standard
    // deviation of luminance on the 0..1 scale.
    const double mean = sum / count, deviation = std::sqrt(sumSquares / count - mean * mean);
    EXPECT_GT(mean, 0.86) << "paper too dark";
    EXPECT_GT(deviation, 0.008) << "paper without texture";
    EXPECT_LT(deviation, 0.08) << "paper too rough";
}

// Soft, uneven alpha: a real share of partly transparent pixels, and no
// perfect disc (the alpha along a ring around the centre varies).
TEST(BrushDabs, HaveSoftUnevenAlpha)
{
    for (const char* path : { "data/brush3b.tga", "data/brush4.tga" }) {
        const DecodedImage brush = decodeImage(path);
        ASSERT_GT(brush.width, 0) << path;
        // Partial pixels are counted only among covered ones (alpha above 8), so partial never
        // exceeds covered.
        int partial = 0, covered = 0;
        for (size_t i = 3; i < brush.rgba.size(); i += 4) {
            covered += brush.rgba[i] > 8;
            partial += brush.rgba[i] > 8 && brush.rgba[i] < 200;
        }
        // More than a sixth of the pixels must be covered, which for a 128x128 dab means more than
        // 2730.
        EXPECT_GT(covered, brush.width * brush.height / 6) << path << " covers too little";
        EXPECT_GT(partial, covered / 3) << path << " is too hard-edged or too flat";
        float ringMin = 1, ringMax = 0;
        // 64 samples lie on a ring of a quarter width around the centre; for 128 pixels that is 32
        // pixels from (64,64).
        const float radius = brush.width * 0.25f;
        for (int k = 0; k < 64; ++k) {
            const float angle = k * 6.2831853f / 64;
            // The int cast truncates, and a radius of a quarter width keeps every sample inside
            // the image.
            const int x = static_cast<int>(brush.width / 2 + std::cos(angle) * radius);
            const int y = static_cast<int>(brush.height / 2 + std::sin(angle) * radius);
            const float a = brush.pixel(x, y)[3] / 255.0f;
            ringMin = std::min(ringMin, a);
            ringMax = std::max(ringMax, a);
        }
        EXPECT_GT(ringMax - ringMin, 0.2f) << path << " looks like a perfect disc";
    }
}

// The bomber's nose is at the top rows (v = 0): the silhouette's first
// opaque row is near the top and narrow (the nose), its widest row (the
// wings) lies in the middle.
TEST(BomberSilhouette, IsDarkWithTheNoseAtVZero)
{
    const DecodedImage plane = decodeImage("data/plane_b52.tga");
    ASSERT_GT(plane.width, 0);
    // left starts at the width and right at -1, so the first opaque pixel sets both.
    int firstRow = -1, widestRow = -1, widest = 0, firstRowWidth = 0, left = plane.width, right = -1;
    double darkness = 0;
    int opaque = 0;
    for (int y = 0; y < plane.height; ++y) {
        int width = 0;
        for (int x = 0; x < plane.width; ++x)
            if (plane.pixel(x, y)[3] > 128) {
                ++width;
                left = std::min(left, x);
                right = std::max(right, x);
                darkness += luminance(plane.pixel(x, y));
                ++opaque;
            }
        // The first row with any opaque pixel is taken as the nose.
        if (width > 0 && firstRow < 0) {
            firstRow = y;
            firstRowWidth = width;
        }
        // The strict comparison keeps the earliest of several equally wide rows.
        if (width > widest) {
            widest = width;
            widestRow = y;
        }
    }
    ASSERT_GE(firstRow, 0);
    // For a 512-pixel image, the nose row must lie above row 64 and be under 32 pixels wide, and
    // the widest row must lie strictly between rows 192 and 384.
    EXPECT_LT(firstRow, plane.height / 8);
    EXPECT_LT(firstRowWidth, plane.width / 16);
    EXPECT_GT(widestRow, plane.height * 3 / 8);
    EXPECT_LT(widestRow, plane.height * 3 / 4);
    // The opaque columns must span more than 409 of 512 pixels.
    EXPECT_GT(right - left, plane.width * 8 / 10) << "wing span";
    // Dividing the summed luminance by the opaque count gives the mean brightness; the firstRow
    // assertion ensures opaque is not zero.
    EXPECT_LT(darkness / opaque, 0.25) << "not a dark silhouette";
}

// Sky: light near the horizon (middle rows), deeper blue at the zenith, and
// the left and right edges meet (u wraps around the dome).
TEST(SkyPicture, IsLightNearTheHorizonAndWrapsAround)
{
    const DecodedImage sky = decodeImage("data/sky2.jpg");
    ASSERT_GT(sky.width, 0);
    auto rowLuminance = [&](int y) {
        double sum = 0;
        for (int x = 0; x < sky.width; ++x)
            sum += luminance(sky.pixel(x, y));
        return sum / sky.width;
    };
    // The middle row's mean luminance must be more than 0.2 above that of row 4 near the top.
    EXPECT_GT(rowLuminance(sky.height / 2), rowLuminance(4) + 0.2);
    const std::uint8_t* zenith = sky.pixel(sky.width / 2, 2);
    // At the top centre, blue must exceed red by more than 40.
    EXPECT_GT(zenith[2], zenith[0] + 40) << "zenith is not blue";
    float edge = 0, inside = 0;
    for (int y = 0; y < sky.height; ++y) {
        const std::uint8_t *a = sky.pixel(sky.width - 1, y), *b = sky.pixel(0, y);
        const std::uint8_t *c = sky.pixel(sky.width / 2 - 1, y), *d = sky.pixel(sky.width / 2, y);
        // Unlike seamSteps, these sums are not divided by 3, and the threshold of twice the inside
        // total plus 3 per row is set for that scale.
        edge += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        inside += std::abs(c[0] - d[0]) + std::abs(c[1] - d[1]) + std::abs(c[2] - d[2]);
    }
    EXPECT_LT(edge, inside * 2.0f + sky.height * 3.0f);
}

}
