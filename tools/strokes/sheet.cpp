// The picture sheet: every stroke file painted complete through the show's
// own player, canvas, painter and paint effect, as seen from its view on a
// screen of the show's shape, beside its source picture. Run from the stage
// folder (it loads "fx\\paint.fx", "data\\brush4.tga" and the strokes):
//   tavlin_stroke_sheet LAYOUT SOURCES_DIR OUTPUT.png
#include "layout.h"
#include "output_file.h"

#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "corvel/directx/vorn_texture.h"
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
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvel::directx;

constexpr int kCellHeight = 270;
constexpr int kPairsPerRow = 2;
constexpr int kLabelHeight = 22;

// What the pictures are painted over in the show, roughly: earth, the hand
// video, the violet bombing video.
D3DCOLOR backgroundOf(const PictureSpec& spec)
{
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

cv::Mat readTarget(RenderTarget& target)
{
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(target.texture()->GetSurfaceLevel(0, &surface)))
        throw std::runtime_error("the render target cannot be read");
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    surface->GetDesc(&desc);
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

// The file painted complete: every point revealed, as the player would
// after its window.
cv::Mat paintFile(const Layout& layout, const PictureSpec& spec, VornTexture& brush, int width, int height)
{
    PaintCanvas canvas;
    canvas.setTime(1.5f);
    const std::string path = "strokes\\" + spec.name;
    StrokePlayer player(&canvas, path.c_str(), &brush);
    if (!spec.storedTimes)
        player.retime(spec.windowStart, spec.windowEnd);
    player.scale(static_cast<float>(spec.scaleX), static_cast<float>(spec.scaleY), static_cast<float>(spec.scaleZ),
                 static_cast<float>(spec.scaleSize));
    for (int i = 0; i < 64; ++i)
        player.update(1e12);

    const CameraPose view = layout.viewOf(spec);
    PaintRenderer renderer;
    RenderTarget target(width, height, 1);
    target.beginRender();
    clearWithColor(backgroundOf(spec), 1);
    const Vector3 eye { static_cast<float>(view.eye.x), static_cast<float>(view.eye.y), static_cast<float>(view.eye.z) };
    const Vector3 direction { static_cast<float>(view.target.x - view.eye.x), static_cast<float>(view.target.y - view.eye.y),
                              static_cast<float>(view.target.z - view.eye.z) };
    renderer.setCamera(eye, direction, { 0, 1, 0 });
    renderer.beginPaint(techniqueOf(spec));
    setTexture(&brush, 0);
    setBlendMode(BlendMode::ALPHA);
    canvas.draw(renderer, renderer.view);
    renderer.endPaint();
    target.endRender();
    return readTarget(target);
}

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

int makeSheet(const std::string& layoutPath, const std::string& sourcesFolder, const std::string& output)
{
    const Layout layout = readLayout(layoutPath);
    if (!std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("SDL video: ") + SDL_GetError());
    WindowRecord window;
    window.sdl = SDL_CreateWindow("sheet", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    createDirect3D();
    if (!window.sdl || FAILED(initDevice(&window, { 64, 64, 60, D3DFMT_X8R8G8B8 }, false)))
        throw std::runtime_error("no OpenGL 3.3 device");

    const int paintWidth = static_cast<int>(std::lround(kCellHeight * layout.screenAspect));
    const int pairWidth = paintWidth + kCellHeight;
    const int count = static_cast<int>(layout.pictures.size());
    const int rows = (count + kPairsPerRow - 1) / kPairsPerRow;
    cv::Mat sheet(rows * (kCellHeight + kLabelHeight), kPairsPerRow * pairWidth, CV_8UC3, cv::Scalar(200, 200, 200));
    {
        VornTexture brush("data\\brush4.tga");
        if (!brush.texture())
            throw std::runtime_error("data\\brush4.tga cannot be loaded");
        for (int i = 0; i < count; ++i) {
            const PictureSpec& spec = layout.pictures[static_cast<std::size_t>(i)];
            const int x = (i % kPairsPerRow) * pairWidth, y = (i / kPairsPerRow) * (kCellHeight + kLabelHeight);
            const cv::Mat source = cv::imread(sourcesFolder + "/" + spec.name + ".png");
            if (source.empty())
                throw std::runtime_error(sourcesFolder + "/" + spec.name + ".png cannot be read");
            fitted(source, kCellHeight, kCellHeight).copyTo(sheet(cv::Rect(x, y, kCellHeight, kCellHeight)));
            paintFile(layout, spec, brush, paintWidth, kCellHeight).copyTo(sheet(cv::Rect(x + kCellHeight, y, paintWidth, kCellHeight)));
            cv::putText(sheet, spec.name + "  (" + spec.source + ")", cv::Point(x + 4, y + kCellHeight + 16), cv::FONT_HERSHEY_SIMPLEX,
                        0.45, cv::Scalar(0, 0, 0), 1, cv::LINE_AA);
        }
    }
    releaseDevice();
    SDL_DestroyWindow(window.sdl);
    std::vector<unsigned char> bytes;
    cv::imencode(".png", sheet, bytes);
    writeFileAtomically(output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s LAYOUT SOURCES_DIR OUTPUT.png\n", argv[0]);
        return 2;
    }
    try {
        return makeSheet(argv[1], argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlin_stroke_sheet: %s\n", error.what());
        return 1;
    }
}
