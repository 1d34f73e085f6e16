// The frame pipeline drawing with OpenGL: what reaches the screen for a
// known scene under the background tint and the paint parameters, the
// offline frames on disk with the progress line, and the reload key.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/vertex_buffer.h"
#include "demo/camera/camera_path.h"
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "demo/demo_objects.h"
#include "demo/demo_part.h"
#include "demo/paint_parameters.h"
#include "frame/show_folder.h"
#include "support/graphics_device.h"
#include "support/quad.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace tavlin::test;
using namespace corvel::directx;

namespace {

// Most tests use this screen size. meanLight and meanChroma index pixels as y * kWidth + x, so
// they only fit buffers of this width.
constexpr UINT kWidth = 64;
constexpr UINT kHeight = 48;

// A scene of one colour over the left half of the picture and white (bare
// paper after painting) over the right half; it publishes its own pose for
// the background tint.
struct HalfScene : DemoPart {
    // Clears currentWaypoint only while it still points at this scene's pose. A destroyed scene
    // then leaves no dangling pointer, and a pose published by something else is left alone.
    ~HalfScene() override
    {
        if (currentWaypoint == &pose)
            currentWaypoint = nullptr;
    }
    // The int argument is ignored. Activation republishes the pose, and deactivate clears the
    // pointer whatever it holds; the tint test uses this to see frames with no pose.
    void activate(std::int32_t) override { currentWaypoint = &pose; }
    void deactivate() override { currentWaypoint = nullptr; }
    // Texture off, colour only, projection set to null, then two quads that split the x range
    // -1..1 at 0. The left one takes `color` and the right one white, so at width 64 the split
    // falls between columns 31 and 32.
    void render() override
    {
        setTexture(nullptr, 0);
        setTextureMode(TextureMode::COLOR_ONLY, 0);
        setTransform(TransformKind::PROJECTION, nullptr);
        drawClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, color);
        drawClipQuad(0.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    }
    // Tests set pose.color and pose.extraColor to drive the background tint.
    CameraWaypoint pose;
    // Mid grey by default; tests overwrite it before measuring.
    std::uint32_t color = 0xFF808080u;
};

// Averages red, green and blue over the middle half of the rows (12 to 35 at height 48) and
// columns x0 to x1-1, on a 0..255 scale. An area of 0xFF808080 gives (128+128+128)/3 = 128.
float meanLight(const std::vector<std::uint32_t>& pixels, UINT x0, UINT x1)
{
    double sum = 0.0;
    int count = 0;
    for (UINT y = kHeight / 4; y < kHeight * 3 / 4; ++y)
        for (UINT x = x0; x < x1; ++x) {
            const std::uint32_t p = pixels[y * kWidth + x];
            // Only bits 0..23 are summed, so alpha never counts.
            sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            ++count;
        }
    return static_cast<float>(sum / count / 3.0);
}

// Members are built in declaration order: the folder, which becomes the working directory, then
// the device, the scene and finally imp in build(). They are destroyed in reverse, imp first.
struct PaintedShow {
    explicit PaintedShow(UINT width = kWidth, UINT height = kHeight) : device(width, height) {}

    ShowFolder folder;
    HeadlessGlDevice device;
    boost::shared_ptr<HalfScene> scene = boost::make_shared<HalfScene>();
    std::unique_ptr<DemoMain::DemoMainImp> imp;

    void build()
    {
        // The HalfScene replaces planes after construction and before build(1) and start(), in
        // that order.
        imp = std::make_unique<DemoMain::DemoMainImp>(1, true);
        imp->planes = scene;
        imp->build(1);
        imp->start();
    }

    // Enough frames to fill the history strip; the screen of the last one.
    std::vector<std::uint32_t> settle(int frames = 16)
    {
        // Every frame is drawn, but the back buffer is read once, after the last one.
        for (int i = 0; i < frames; ++i)
            imp->frame(true);
        return readBackBuffer(device.device());
    }

    // Columns 4..27 keep 4 pixels off the left edge and the split. paperLight reads columns
    // 42..59, 10 pixels right of the split. Each call settles again, so it costs 16 more frames.
    float sceneLight() { return meanLight(settle(), 4, kWidth / 2 - 4); }
    float paperLight() { return meanLight(settle(), kWidth / 2 + 10, kWidth - 4); }
};

TEST(FramePixels, BackgroundTintFadesFlashesOrShowsThePicture)
{
    PaintedShow show;
    if (!show.device.ok())
        GTEST_SKIP() << show.device.reason();
    show.build();

    // With a black tint the whole screen must stay below a mean of 3.
    show.scene->pose.color = 0xFF000000u;
    const float black = meanLight(show.settle(), 0, kWidth);
    // With a white tint the scene half and the paper half are measured on separate runs of 16
    // frames.
    show.scene->pose.color = 0xFFFFFFFFu;
    const float scene = show.sceneLight();
    const float paper = show.paperLight();
    // The extra colour is added on top of the white tint and must lift the scene half by more than
    // 20 %.
    show.scene->pose.extraColor = 0xFF606060u;
    const float flashed = show.sceneLight();
    // currentWaypoint is cleared, so the frames that follow run without a pose and are expected to
    // be as dark as the black tint.
    show.scene->deactivate();
    const float noPose = meanLight(show.settle(), 0, kWidth);

    EXPECT_LT(black, 3.0f);
    EXPECT_LT(noPose, 3.0f);
    // Grey paint on near-white paper.
    EXPECT_GT(paper, 200.0f);
    EXPECT_GT(scene, 60.0f);
    // The grey paint must sit at least 40 below the paper it is on.
    EXPECT_LT(scene, paper - 40.0f);
    EXPECT_GT(flashed, scene * 1.2f);
}

// How colourful the scene's half is: the mean spread between the strongest
// and the weakest channel.
float meanChroma(const std::vector<std::uint32_t>& pixels)
{
    double sum = 0.0;
    int count = 0;
    for (UINT y = kHeight / 4; y < kHeight * 3 / 4; ++y)
        for (UINT x = 4; x < kWidth / 2 - 4; ++x) {
            const std::uint32_t p = pixels[y * kWidth + x];
            // 0xFFA06060 splits into 160, 96 and 96, which is a chroma of 64. A grey has 0.
            const int c[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>(p & 0xFF)};
            sum += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
            ++count;
        }
    return static_cast<float>(sum / count);
}

// Matches the Measure signature and reads the same area as PaintedShow::sceneLight, but from a
// buffer already read instead of settling again.
float sceneHalfLight(const std::vector<std::uint32_t>& pixels)
{
    return meanLight(pixels, 4, kWidth / 2 - 4);
}

TEST(FramePixels, PaintParametersChangeThePictureTheWayTheyAreNamed)
{
    PaintedShow show;
    if (!show.device.ok())
        GTEST_SKIP() << show.device.reason();
    show.build();
    // A white tint keeps the background from darkening what each case measures.
    show.scene->pose.color = 0xFFFFFFFFu;

    using Measure = float (*)(const std::vector<std::uint32_t>&);
    // One global paint parameter, the two values it is set to, the scene colour used, what is
    // measured and the smallest change required.
    struct Case {
        const char* what;
        float* parameter;
        float low;
        float high;
        std::uint32_t sceneColor;
        Measure measure;
        // How much more (positive) or less (negative) the measure is at
        // the high value.
        float change;
    };
    // In the first case, the grey measured with g_paintColorFactor at 3 must be more than 30
    // darker than at 1.
    const Case cases[] = {
        {"denser pigment darkens the grey", &g_paintColorFactor, 1.0f, 3.0f, 0xFF808080u, sceneHalfLight, -30.0f},
        {"a brighter blur lightens the grey", &g_paintBrightness, 0.6f, 1.4f, 0xFF808080u, sceneHalfLight, 30.0f},
        {"contrast darkens a dark grey", &g_blurContrast, 0.5f, 2.0f, 0xFF404040u, sceneHalfLight, -25.0f},
        {"saturation makes a muted red vivid", &g_paintColorSaturation, 0.0f, 3.0f, 0xFFA06060u, meanChroma, 40.0f},
    };
    for (const Case& c : cases) {
        // The global is restored before the checks, so no case leaves its value to later cases or
        // tests.
        const float saved = *c.parameter;
        show.scene->color = c.sceneColor;
        *c.parameter = c.low;
        const float low = c.measure(show.settle());
        *c.parameter = c.high;
        const float high = c.measure(show.settle());
        *c.parameter = saved;
        // The sign of `change` picks the direction. -30 demands high - low < -30, a drop of more
        // than 30; 40 demands a rise of more than 40.
        if (c.change > 0.0f)
            EXPECT_GT(high - low, c.change) << c.what << ": " << low << " -> " << high;
        else
            EXPECT_LT(high - low, c.change) << c.what << ": " << low << " -> " << high;
    }
}

TEST(FramePixels, BumpFactorLiftsTheReliefOfThePaint)
{
    // Relief is a fine detail: looked at on a screen near the paint's own
    // size, along the border of the grey half, where the paint steps down.
    constexpr UINT width = 512;
    constexpr UINT height = 384;
    // Roughness indexes with this local width, because meanLight assumes a kWidth-wide buffer.
    PaintedShow show(width, height);
    if (!show.device.ok())
        GTEST_SKIP() << show.device.reason();
    show.build();
    show.scene->pose.color = 0xFFFFFFFFu;
    // Sums the green differences of each pixel to its right and lower neighbours over rows 96..287
    // and columns 8..503. The divisor 192 * 496 = 95232 is that pixel count, so the result is a
    // mean per pixel.
    auto roughness = [&] {
        const auto pixels = show.settle();
        double sum = 0.0;
        for (UINT y = height / 4; y < height * 3 / 4; ++y)
            for (UINT x = 8; x < width - 8; ++x) {
                const int a = static_cast<int>((pixels[y * width + x] >> 8) & 0xFF);
                const int b = static_cast<int>((pixels[y * width + x + 1] >> 8) & 0xFF);
                const int c = static_cast<int>((pixels[(y + 1) * width + x] >> 8) & 0xFF);
                sum += std::abs(a - b) + std::abs(a - c);
            }
        return static_cast<float>(sum / ((height / 2) * (width - 16)));
    };
    // Relief off gives the flat reading, 1.5 gives the raised one, and the saved value goes back
    // before the check.
    const float saved = g_bumpColorFactor;
    g_bumpColorFactor = 0.0f;
    const float flat = roughness();
    g_bumpColorFactor = 1.5f;
    const float raised = roughness();
    g_bumpColorFactor = saved;
    EXPECT_GT(raised, flat * 1.3f) << flat << " -> " << raised;
}

TEST(FramePixels, BlurFactorLeavesTrailsOfWhatMoved)
{
    PaintedShow show;
    if (!show.device.ok())
        GTEST_SKIP() << show.device.reason();
    show.build();
    show.scene->pose.color = 0xFFFFFFFFu;
    // Restored after the checks, which do not return early.
    const float saved = g_blurFactor;

    // Grey on the left for a while, then nothing: the left half keeps a
    // trace of it for some frames only when older cells count.
    auto traceAfterTheSceneLeft = [&](float blurFactor) {
        g_blurFactor = blurFactor;
        show.scene->color = 0xFF808080u;
        // The grey half is shown long enough to fill the strip, then the paper is measured after
        // 16 more frames.
        show.settle();
        const float paper = show.paperLight();
        // Once the scene turns white, only 2 frames run. The result is how much darker the left
        // half still is than the paper.
        show.scene->color = 0xFFFFFFFFu;
        const float trace = meanLight(show.settle(2), 4, kWidth / 2 - 4);
        return paper - trace;
    };
    // With no blur the trace must stay under 12; with full blur it must be over 20 more.
    const float none = traceAfterTheSceneLeft(0.0f);
    const float long_ = traceAfterTheSceneLeft(1.0f);
    EXPECT_LT(none, 12.0f);
    EXPECT_GT(long_, none + 20.0f);
    g_blurFactor = saved;
}

TEST(FramePixels, OpeningIsBlackThenWhiteBackedThenBlackAgain)
{
    // This test drives the whole DemoMain with its own scenes, not the HalfScene fixture.
    ShowFolder folder;
    HeadlessGlDevice device(kWidth, kHeight);
    if (!device.ok())
        GTEST_SKIP() << device.reason();
    DemoMain demo(1, true);
    demo.start();
    auto& imp = demo.implementation();
    // Frames from `time` on until the strip has filled; the mean light.
    auto lightAt = [&](std::int64_t time) {
        // Adds the gap between the requested time and the clock to seekForward. Earlier times are
        // clamped to 0, so the clock never moves back.
        imp.timing.seekForward += static_cast<std::uint32_t>(std::max<std::int64_t>(time - imp.clock.time, 0));
        for (int i = 0; i < 16; ++i)
            demo.frame(true);
        return meanLight(readBackBuffer(device.device()), 0, kWidth);
    };
    EXPECT_LT(lightAt(0), 8.0f) << "dark, the tint only starting to rise";
    EXPECT_GT(lightAt(10000), 120.0f);
    EXPECT_GT(lightAt(20000), 100.0f);
    // The 16 frames end at 26 s, where the view from above takes over, fading
    // in from black.
    EXPECT_LT(lightAt(25360), 4.0f);
}

TEST(FramePixels, OfflineRunWritesEveryFrameTwiceAndReportsProgress)
{
    ShowFolder folder;
    HeadlessGlDevice device(kWidth, kHeight);
    if (!device.ok())
        GTEST_SKIP() << device.reason();
    // The scratch folder never stages "frames" or "frames2", so both must come from this run.
    ASSERT_FALSE(std::filesystem::exists("frames"));
    ::testing::internal::CaptureStderr();
    {
        // The demo is destroyed inside the scope, so what it writes on destruction is in the
        // capture.
        DemoMain demo(1, true);
        demo.start();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(demo.frame(true));
    }
    const std::string progress = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(folder.scratch().list("frames"),
              (std::vector<std::string> {"frame0000.jpg", "frame0001.jpg", "frame0002.jpg"}));
    EXPECT_EQ(folder.scratch().list("frames2"), (std::vector<std::string> {"frame0.jpg", "frame1.jpg", "frame2.jpg"}));
    EXPECT_GT(std::filesystem::file_size("frames/frame0002.jpg"), 0u);
    EXPECT_EQ(folder.scratch().read("frames/frame0002.jpg"), folder.scratch().read("frames2/frame2.jpg"));
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(progress.find('\r'), std::string::npos) << progress;
    EXPECT_EQ(progress.back(), '\n');
    EXPECT_NE(progress.find("3 frames"), std::string::npos) << progress;
    // The line shows the show's length of 175.0 s.
    EXPECT_NE(progress.find("175.0 s"), std::string::npos) << progress;
}

// An effect whose composition is plain red, to see a reload take effect.
const char* const kRedEffect = R"(
uniform mat4 g_mWorldViewProjection;
vertex VS { void main() { gl_Position = g_mWorldViewProjection * vec4(in_position, 1.0); } }
fragment Red { void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); } }
technique Blur { pass { fragment = Red; } }
technique LodBlur { pass { fragment = Red; } }
technique Paint { pass { vertex = VS; fragment = Red; } }
)";

TEST(FramePixels, ReloadTakesAGoodEffectAndKeepsTheRunningOneForABadOne)
{
    PaintedShow show;
    if (!show.device.ok())
        GTEST_SKIP() << show.device.reason();
    show.build();
    show.scene->pose.color = 0xFFFFFFFFu;
    const float before = show.paperLight();

    // This technique names a fragment block that the file does not define.
    show.folder.write("fx/shader01.fx", "technique Paint { pass { fragment = Missing; } }\n");
    ::testing::internal::CaptureStderr();
    show.imp->reloadAssets();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("shader01.fx"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Missing"), std::string::npos) << errors;
    EXPECT_TRUE(std::filesystem::exists("test.dds"));
    // The running effect stays in use, so the paper keeps its light within 5.
    EXPECT_NEAR(show.paperLight(), before, 5.0f);
    // Kept for the overlay until a reload succeeds.
    EXPECT_NE(show.imp->lastReloadError.find("shader01.fx"), std::string::npos) << show.imp->lastReloadError;
    EXPECT_NE(show.imp->lastReloadError.find("Missing"), std::string::npos) << show.imp->lastReloadError;

    show.folder.write("fx/shader01.fx", kRedEffect);
    show.imp->reloadAssets();
    EXPECT_EQ(show.imp->lastReloadError, "");
    // After one frame the centre pixel, index 24 * 64 + 32 = 1568, must be red within 2 per
    // channel.
    const auto pixels = show.settle(1);
    EXPECT_TRUE(colorsNear(pixels[kHeight / 2 * kWidth + kWidth / 2], 0xFFFF0000u, 2))
        << hexColor(pixels[kHeight / 2 * kWidth + kWidth / 2]);
}

TEST(FramePixels, TheTitleIsPaintedAsDarkStrokesWhereItsLettersAre)
{
    constexpr UINT width = 160;
    constexpr UINT height = 120;
    PaintedShow show(width, height);
    if (!show.device.ok())
        GTEST_SKIP() << show.device.reason();
    show.build();
    show.scene->pose.color = 0xFFFFFFFFu;
    show.scene->color = 0xFFFFFFFFu;
    // Counts pixels whose channel sum is under 330, a mean under 110, in rows top..bottom-1 and
    // columns left..right-1, as a share of the rectangle.
    auto darkShare = [&](const std::vector<std::uint32_t>& pixels, UINT top, UINT bottom, UINT left, UINT right) {
        int dark = 0;
        for (UINT y = top; y < bottom; ++y)
            for (UINT x = left; x < right; ++x) {
                const std::uint32_t p = pixels[y * width + x];
                dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110 ? 1 : 0;
            }
        return static_cast<float>(dark) / static_cast<float>((bottom - top) * (right - left));
    };
    // Without trails the newest frame is the whole picture.
    const float blurFactor = g_blurFactor;
    // Blur goes off only for these frames and is restored before the checks.
    g_blurFactor = 0.0f;
    show.imp->titleState = ShowTitle::kFadingIn;
    show.imp->words->title.fade = 1.0f;
    const auto titled = show.settle(3);
    g_blurFactor = blurFactor;

    // The title's capitals stand between about 0.38 and 0.02 of the scene's
    // height above its middle: screen rows 37 to 59 of 120.
    const float letters = darkShare(titled, 40, 56, 30, 130);
    EXPECT_GT(letters, 0.15f) << "dark strokes where the letters are";
    EXPECT_LT(letters, 0.8f) << "strokes, not a dark block";
    // Rows 4..27 lie wholly above the letters.
    EXPECT_LT(darkShare(titled, 4, 28, 4, 156), 0.01f) << "above the title the paper stays white";
}

} // namespace
