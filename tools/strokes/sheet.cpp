// The picture sheet: every stroke file painted complete through the show's
// own player, canvas, painter and paint effect, as seen from its view on a
// screen of the show's shape, beside its source picture; and the walk:
// scene 0's files played together on one canvas at the offline step, seen
// through the scene-0 camera path at moments of the scene (strokes only,
// no ground). Run from the stage folder (it loads "fx\\paint.fx",
// "data\\brush4.tga", the strokes and "cam/campics.xml"):
//   tavlin_stroke_sheet LAYOUT SOURCES_DIR SHEET.png WALK.png
#include "layout.h"
#include "source_picture.h"

#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "corvel/directx/vorn_texture.h"
#include "demo/camera/camera_path.h"
#include "paint/paint_canvas.h"
#include "paint/paint_renderer.h"
#include "paint/stroke_player.h"
#include "platform/window_record.h"

#include <SDL.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvel::directx;

// The source fills a square cell of this height, and the painting sits beside it at the same
// height and the screen's aspect.
constexpr int kCellHeight = 270;
constexpr int kPairsPerRow = 2;
// This strip under each row holds the text label.
constexpr int kLabelHeight = 22;

// What the pictures are painted over in the show, roughly: earth, the hand
// video, the violet bombing video.
D3DCOLOR backgroundOf(const PictureSpec& spec)
{
    // Any view other than these two gets the last colour.
    if (spec.viewName == "pyorii")
        return 0xFF4B3D7Au;
    if (spec.viewName == "kasi")
        return 0xFF6D5A50u;
    return 0xFF7A6246u;
}

// The hand scene paints its marks as blood; the others as pictures.
const char* techniqueOf(const PictureSpec& spec)
{
    return spec.viewName == "kasi" ? "PaintStrokeBlood" : "PaintStrokePics";
}

// Copies level 0 of the target's texture into an 8-bit three-channel image. The low byte goes to
// channel 0 and the next two bytes to channels 1 and 2; the top byte is dropped. Rows are stepped
// by Pitch, not by width.
cv::Mat readTarget(RenderTarget& target)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(target.texture()->GetSurfaceLevel(0, &surface)))
        throw std::runtime_error("the render target cannot be read");
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    surface->GetDesc(&desc);
    // The surface is released on both paths, so a failed lock does not leak it.
    if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        surface->Release();
        throw std::runtime_error("the render target cannot be locked");
    }
    cv::Mat image(static_cast<int>(desc.Height), static_cast<int>(desc.Width), CV_8UC3);
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) + std::size_t(y) * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x)
            image.at<cv::Vec3b>(static_cast<int>(y), static_cast<int>(x))
                = { static_cast<unsigned char>(row[x] & 0xFF), static_cast<unsigned char>((row[x] >> 8) & 0xFF),
                    static_cast<unsigned char>((row[x] >> 16) & 0xFF) };
    }
    surface->UnlockRect();
    surface->Release();
    return image;
}

// A player of a file as the pictures part makes it: re-timed unless it
// plays its own time stamps, then scaled.
std::unique_ptr<StrokePlayer> playerOf(const PictureSpec& spec, PaintCanvas& canvas, VornTexture& brush)
{
    // The path is relative to the working folder, which is why the tool must run from the stage
    // folder.
    const std::string path = "strokes\\" + spec.name;
    auto player = std::make_unique<StrokePlayer>(&canvas, path.c_str(), &brush);
    // Files without stored times are squeezed into their spec's window before scaling.
    if (!spec.storedTimes)
        player->retime(spec.windowStart, spec.windowEnd);
    player->scale(static_cast<float>(spec.scaleX), static_cast<float>(spec.scaleY), static_cast<float>(spec.scaleZ),
                  static_cast<float>(spec.scaleSize));
    return player;
}

// Each call renders into a fresh target of the given size. The order is: clear to the background,
// set the camera, begin the technique, bind the brush with alpha blending, draw the canvas, end,
// then read the pixels back.
cv::Mat paintCanvas(PaintCanvas& canvas, VornTexture& brush, const Vector3& eye, const Vector3& direction, const Vector3& up,
                    const char* technique, D3DCOLOR background, int width, int height)
{
    PaintRenderer renderer;
    RenderTarget target(width, height, 1);
    target.beginRender();
    clearWithColor(background, 1);
    renderer.setCamera(eye, direction, up);
    renderer.beginPaint(technique);
    setTexture(&brush, 0);
    setBlendMode(BlendMode::ALPHA);
    canvas.draw(renderer, renderer.view);
    renderer.endPaint();
    target.endRender();
    return readTarget(target);
}

// The file painted complete: every point revealed, as the player would
// after its window.
cv::Mat paintFile(const Layout& layout, const PictureSpec& spec, VornTexture& brush, int width, int height)
{
    PaintCanvas canvas;
    canvas.setTime(1.5f);
    const auto player = playerOf(spec, canvas, brush);
    // Each update passes a time far beyond any window, so the player reveals every point it holds.
    for (int i = 0; i < 64; ++i)
        player->update(1e12);
    const CameraPose view = layout.viewOf(spec);
    const Vector3 eye { static_cast<float>(view.eye.x), static_cast<float>(view.eye.y), static_cast<float>(view.eye.z) };
    // The direction is target minus eye, unnormalised, and up is world y.
    const Vector3 direction { static_cast<float>(view.target.x - view.eye.x), static_cast<float>(view.target.y - view.eye.y),
                              static_cast<float>(view.target.z - view.eye.z) };
    return paintCanvas(canvas, brush, eye, direction, { 0, 1, 0 }, techniqueOf(spec), backgroundOf(spec), width, height);
}

// Scene 0 as its camera sees it: every scene-0 file on one canvas, updated
// every 40 ms of scene time as the offline show does, at several moments.
cv::Mat walkSceneZero(const Layout& layout, VornTexture& brush, int width, int height)
{
    // Scene times in milliseconds, in ascending order: time only moves forward between moments, so
    // a smaller value later would be painted at the previous state.
    const double moments[] = { 2000, 4500, 6500, 8500, 10000, 14000, 17000, 18800, 21500, 24000, 26000, 26680 };
    constexpr int kColumns = 3;
    constexpr double kStep = 40;
    CameraPath path;
    path.load("cam/campics.xml");
    const double count = static_cast<double>(path.waypoints.size());
    for (std::size_t i = 0; i < path.waypoints.size(); ++i)
        path.waypoints[i].t = static_cast<double>(i) * 100000.0 / count;
    PaintCanvas canvas;
    std::vector<std::unique_ptr<StrokePlayer>> players;
    for (const PictureSpec& spec : layout.pictures)
        if (spec.scene == 0)
            players.push_back(playerOf(spec, canvas, brush));
    // Ceiling division: 12 moments in 3 columns make 4 rows.
    const int rows = (static_cast<int>(std::size(moments)) + kColumns - 1) / kColumns;
    cv::Mat walk(rows * (height + kLabelHeight), kColumns * width, CV_8UC3, cv::Scalar(200, 200, 200));
    double time = 0;
    for (std::size_t m = 0; m < std::size(moments); ++m) {
        // Updates continue from where the previous moment stopped. The first moment updates at 0,
        // 40, ..., 2000 (51 steps), and the next starts at 2040.
        for (; time <= moments[m]; time += kStep) {
            canvas.setTime(static_cast<float>(time / 1000.0));
            for (const auto& player : players)
                player->update(time);
        }
        const CameraWaypoint& camera = path.sample(moments[m]);
        const int x = static_cast<int>(m % kColumns) * width, y = static_cast<int>(m / kColumns) * (height + kLabelHeight);
        paintCanvas(canvas, brush, camera.p, camera.d, camera.u, "PaintStrokePics", 0xFF7A6246u, width, height)
            .copyTo(walk(cv::Rect(x, y, width, height)));
        char label[64];
        // The show time in the label is the scene time plus 86 s.
        std::snprintf(label, sizeof label, "scene 0 at %.1f s (show %.1f s)", moments[m] / 1000.0, 86.0 + moments[m] / 1000.0);
        cv::putText(walk, label, cv::Point(x + 4, y + height + 16), cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(0, 0, 0), 1, cv::LINE_AA);
    }
    return walk;
}

// Letterboxes the image onto white without distortion. A 400 × 300 image in a 270 square scales by
// 0.675 to 270 × 202 and is placed 34 pixels down. max(1, ...) keeps tiny results at least one
// pixel wide.
cv::Mat fitted(const cv::Mat& image, int width, int height)
{
    cv::Mat cell(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    const double scale = std::min(static_cast<double>(width) / image.cols, static_cast<double>(height) / image.rows);
    cv::Mat resized;
    cv::resize(image, resized, cv::Size(std::max(1, static_cast<int>(image.cols * scale)), std::max(1, static_cast<int>(image.rows * scale))),
               0, 0, cv::INTER_AREA);
    resized.copyTo(cell(cv::Rect((width - resized.cols) / 2, (height - resized.rows) / 2, resized.cols, resized.rows)));
    return cell;
}

int makeSheets(const std::string& layoutPath, const std::string& sourcesFolder, const std::string& sheetPath,
               const std::string& walkPath)
{
    const Layout layout = readLayout(layoutPath);
    // The offscreen driver is chosen only when the caller set none.
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    WindowRecord window;
    // The window is only there to create the device; all drawing goes into render targets of their
    // own size.
    window.sdl = SDL_CreateWindow("sheet", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    createDirect3D();
    if (!window.sdl || FAILED(initDevice(&window, { 64, 64, 60, D3DFMT_X8R8G8B8 }, false)))
        throw std::runtime_error("no OpenGL 3.3 device");

    const int paintWidth = static_cast<int>(std::lround(kCellHeight * layout.screenAspect));
    const int pairWidth = paintWidth + kCellHeight;
    const int count = static_cast<int>(layout.pictures.size());
    // Ceiling division: five pictures at two per row need three rows.
    const int rows = (count + kPairsPerRow - 1) / kPairsPerRow;
    cv::Mat sheet(rows * (kCellHeight + kLabelHeight), kPairsPerRow * pairWidth, CV_8UC3, cv::Scalar(200, 200, 200));
    cv::Mat walk;
    {
        VornTexture brush("data\\brush4.tga");
        if (!brush.texture())
            throw std::runtime_error("data\\brush4.tga cannot be loaded");
        for (int i = 0; i < count; ++i) {
            const PictureSpec& spec = layout.pictures[static_cast<std::size_t>(i)];
            const int x = (i % kPairsPerRow) * pairWidth, y = (i / kPairsPerRow) * (kCellHeight + kLabelHeight);
            const cv::Mat source = cv::imread(sourcesFolder + "/" + spec.name + ".png");
            // One unreadable source aborts the whole sheet; nothing is written.
            if (source.empty())
                throw std::runtime_error(sourcesFolder + "/" + spec.name + ".png cannot be read");
            fitted(source, kCellHeight, kCellHeight).copyTo(sheet(cv::Rect(x, y, kCellHeight, kCellHeight)));
            paintFile(layout, spec, brush, paintWidth, kCellHeight).copyTo(sheet(cv::Rect(x + kCellHeight, y, paintWidth, kCellHeight)));
            cv::putText(sheet, spec.name + "  (" + spec.source + ")", cv::Point(x + 4, y + kCellHeight + 16), cv::FONT_HERSHEY_SIMPLEX,
                        0.45, cv::Scalar(0, 0, 0), 1, cv::LINE_AA);
        }
        // The walk reuses the brush and the painting cell's size.
        walk = walkSceneZero(layout, brush, paintWidth, kCellHeight);
    }
    releaseDevice();
    SDL_DestroyWindow(window.sdl);
    // Both images are written only after the device is released.
    writePng(sheetPath, sheet);
    writePng(walkPath, walk);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit codes are 2 for wrong usage, 1 for any exception, and otherwise what makeSheets
    // returns.
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s LAYOUT SOURCES_DIR SHEET.png WALK.png\n", argv[0]);
        return 2;
    }
    try {
        return makeSheets(argv[1], argv[2], argv[3], argv[4]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlin_stroke_sheet: %s\n", error.what());
        return 1;
    }
}
