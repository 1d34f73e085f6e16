// The stroke pictures of the pictures scenes and the scene-0 camera path.
//   tavlin_stroke_pictures pictures LAYOUT CLIPART_DIR OUT_DIR SOURCES_DIR
//     paints every picture of the layout into OUT_DIR/<name> (stroke files)
//     and writes, for people to look at, SOURCES_DIR/<name>.png (the source
//     over white) and SOURCES_DIR/<name>.painting.png (the generator's own
//     rendering of its strokes); prints how much each resembles its source.
//   tavlin_stroke_pictures camera LAYOUT OUTPUT
//     writes the scene-0 camera path from the layout's camera keys.
#include "camera_path_text.h"
#include "layout.h"
#include "painterly.h"
#include "procedural_marks.h"
#include "resemblance.h"
#include "screen_mapping.h"
#include "stroke_file_text.h"

#include "output_file.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSourceHeight = 256;
// Points of a stroke by layer, coarse to fine: the player starts a stroke
// of n points at 1/n of its window, so coarse strokes start (and lie)
// under the finer ones.
constexpr int kLayerPoints[] = { 9, 8, 7, 6, 5 };
constexpr int kMaxPoints = 64;
// Brush strokes taper a little at both ends.
constexpr float kEndTaper = 0.8f;

struct PaintedPicture {
    std::vector<BrushStroke> strokes;
    SourcePicture source;
    cv::Mat painting; // the generator's rendering, 8-bit BGR over white
};

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

cv::Mat paintingOverWhite(const cv::Mat& canvas, const cv::Mat& painted)
{
    cv::Mat out(canvas.rows, canvas.cols, CV_8UC3, cv::Scalar(255, 255, 255));
    for (int y = 0; y < canvas.rows; ++y)
        for (int x = 0; x < canvas.cols; ++x)
            if (painted.at<unsigned char>(y, x)) {
                const cv::Vec3f c = canvas.at<cv::Vec3f>(y, x);
                out.at<cv::Vec3b>(y, x) = { cv::saturate_cast<unsigned char>(c[2] * 255.0f),
                                            cv::saturate_cast<unsigned char>(c[1] * 255.0f),
                                            cv::saturate_cast<unsigned char>(c[0] * 255.0f) };
            }
    return out;
}

PaintedPicture paintSource(const PictureSpec& spec, const std::string& ownFolder, const std::string& clipartFolder)
{
    PaintedPicture result;
    const std::string& source = spec.source;
    if (source.rfind("procedural:", 0) == 0) {
        ProceduralMarks marks = makeProceduralMarks(source.substr(11), spec.maxStrokes, spec.seed);
        result.strokes = std::move(marks.strokes);
        result.source = std::move(marks.picture);
        result.painting = overBackground(result.source, { 1, 1, 1 });
        return result;
    }
    std::string path;
    if (source.rfind("own:", 0) == 0)
        path = ownFolder + "/" + source.substr(4);
    else if (source.rfind("clipart:", 0) == 0)
        path = clipartFolder + "/" + source.substr(8);
    else
        throw std::runtime_error("picture " + spec.name + ": unknown source " + source);
    result.source = rasteriseSvg(path, kSourceHeight);
    PainterlyResult painted = paintPicture(result.source, spec.maxStrokes, spec.seed);
    for (BrushStroke& stroke : painted.strokes) {
        const int layer = std::min<int>(stroke.layer, static_cast<int>(std::size(kLayerPoints)) - 1);
        stroke.points = resampleCurve(stroke.points, kLayerPoints[layer]);
    }
    result.strokes = std::move(painted.strokes);
    result.painting = paintingOverWhite(painted.canvas, painted.painted);
    return result;
}

std::uint32_t argb(const cv::Vec3f& rgb)
{
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

// World strokes of a picture, in painting order, before the part's scale.
// Time stamps ascend in painting order over the picture's window: each
// stroke starts a little after the one before and grows over a quarter of
// the window.
std::vector<FileStroke> placeStrokes(const Layout& layout, const PictureSpec& spec, const PaintedPicture& picture)
{
    const ScreenMapping mapping(layout, spec, picture.source.aspect());
    const double width = picture.source.width(), height = picture.source.height();
    const double span = static_cast<double>(spec.windowEnd - spec.windowStart);
    const std::size_t count = picture.strokes.size();
    std::vector<FileStroke> out;
    out.reserve(count);
    for (std::size_t j = 0; j < count; ++j) {
        const BrushStroke& stroke = picture.strokes[j];
        if (stroke.points.size() > static_cast<std::size_t>(kMaxPoints))
            throw std::runtime_error("picture " + spec.name + ": a stroke has more than 64 points");
        const double start = static_cast<double>(spec.windowStart) + span * 0.75 * static_cast<double>(j) / static_cast<double>(count);
        const std::size_t n = stroke.points.size();
        FileStroke file;
        for (std::size_t k = 0; k < n; ++k) {
            const cv::Point2f& p = stroke.points[k];
            const WorldSpot spot = mapping.place(p.x / width, p.y / height);
            const double radius = stroke.radius / height * spec.boxHeight * spot.unitsPerBoxUnit;
            const bool end = k == 0 || k + 1 == n;
            FilePoint point;
            point.x = static_cast<float>(spot.position.x / spec.scaleX);
            point.y = static_cast<float>(spot.position.y / spec.scaleY);
            point.z = static_cast<float>(spot.position.z / spec.scaleZ);
            point.size = static_cast<float>(radius * layout.dabScale * (end ? kEndTaper : 1.0f) / spec.scaleSize);
            point.time = start + (n > 1 ? span * 0.25 * static_cast<double>(k) / static_cast<double>(n - 1) : 0.0);
            point.colour = argb(stroke.colour);
            file.push_back(point);
        }
        out.push_back(std::move(file));
    }
    return out;
}

int makePictures(const std::string& layoutPath, const std::string& clipartFolder, const std::string& outFolder,
                 const std::string& sourcesFolder)
{
    const Layout layout = readLayout(layoutPath);
    const std::string ownFolder = folderOf(layoutPath) + "/pictures";
    for (const PictureSpec& spec : layout.pictures) {
        const PaintedPicture picture = paintSource(spec, ownFolder, clipartFolder);
        const std::vector<FileStroke> strokes = placeStrokes(layout, spec, picture);
        writeFileAtomically(outFolder + "/" + spec.name, strokeFileText(strokes, spec.ink));
        const cv::Mat source = overBackground(picture.source, { 1, 1, 1 });
        writePng(sourcesFolder + "/" + spec.name + ".png", source);
        writePng(sourcesFolder + "/" + spec.name + ".painting.png", picture.painting);
        std::size_t points = 0;
        for (const FileStroke& s : strokes)
            points += s.size();
        std::printf("%-8s %4zu strokes %5zu points", spec.name.c_str(), strokes.size(), points);
        if (spec.source.rfind("procedural:", 0) == 0) {
            std::printf("  procedural marks\n");
        } else {
            const Resemblance r = compareAtThumbnail(picture.painting, source);
            std::printf("  SSIM %.3f  mean colour difference %5.1f\n", r.structuralSimilarity, r.meanColourDifference);
        }
    }
    return 0;
}

int makeCamera(const std::string& layoutPath, const std::string& output)
{
    writeFileAtomically(output, cameraPathText(readLayout(layoutPath)));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "pictures" && argc == 6)
            return makePictures(argv[2], argv[3], argv[4], argv[5]);
        if (mode == "camera" && argc == 4)
            return makeCamera(argv[2], argv[3]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlin_stroke_pictures: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: %s pictures LAYOUT CLIPART_DIR OUT_DIR SOURCES_DIR\n"
                 "       %s camera LAYOUT OUTPUT\n",
                 argv[0], argv[0]);
    return 2;
}
