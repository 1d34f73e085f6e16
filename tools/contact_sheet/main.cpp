// Lays the show's images (and a few frames of each video) side by side in
// one small PNG for people to look at: tavlin_contact_sheet OUTPUT CELL FILE...
// Images with alpha are shown over a checkerboard so their alpha shows.
#include "image.h"

#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace {

Image overChecker(const Image& image)
{
    Image out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Squares of 8 pixels alternate: when x / 8 + y / 8 is even the square is the darker
            // 0.22, when odd the lighter 0.34.
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            const float back = dark ? 0.22f : 0.34f;
            const Rgba& p = image.at(x, y);
            // Each channel goes to mixValue with the checker value and the pixel's alpha; the
            // result is built without an alpha argument.
            out.at(x, y) = rgb(mixValue(back, p.r, p.a), mixValue(back, p.g, p.a), mixValue(back, p.b, p.a));
        }
    return out;
}

Image loadStill(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes stb_image return RGBA whatever the file holds; channels receives
    // the file's own count.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        throw std::runtime_error("cannot read " + path);
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
            image.at(x, y) = rgb(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
    stbi_image_free(pixels);
    return image;
}

std::vector<Image> videoFrames(const std::string& path)
{
    cv::VideoCapture capture(path);
    if (!capture.isOpened())
        throw std::runtime_error("cannot open " + path);
    const double count = capture.get(cv::CAP_PROP_FRAME_COUNT);
    std::vector<Image> frames;
    // Frames at 10, 35, 60 and 85 percent of the count; with 200 frames these are frames 20, 70,
    // 120 and 170.
    for (const double at : { 0.1, 0.35, 0.6, 0.85 }) {
        capture.set(cv::CAP_PROP_POS_FRAMES, static_cast<int>(count * at));
        cv::Mat frame;
        // Any frame that cannot be read aborts the whole sheet with an error.
        if (!capture.read(frame) || frame.empty())
            throw std::runtime_error("cannot decode a frame of " + path);
        Image image(frame.cols, frame.rows);
        for (int y = 0; y < frame.rows; ++y)
            for (int x = 0; x < frame.cols; ++x) {
                const cv::Vec3b p = frame.at<cv::Vec3b>(y, x);
                // OpenCV frames are BGR, so channel 2 is red.
                image.at(x, y) = rgb(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f);
            }
        frames.push_back(image);
    }
    return frames;
}

}

int main(int argc, char** argv)
{
    // An output, a cell size and at least one file are needed; a usage error exits with 2.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT CELL FILE...\n", argv[0]);
        return 2;
    }
    try {
        // A non-numeric cell makes stoi throw, which is caught below and exits with 1.
        const int cell = std::stoi(argv[2]);
        std::vector<Image> tiles;
        for (int i = 3; i < argc; ++i) {
            const std::string path = argv[i];
            // Only the .avi suffix selects the video path; every other file is read as a still.
            if (path.size() > 4 && path.substr(path.size() - 4) == ".avi") {
                // Video frames are squeezed to cell by cell whatever their aspect.
                for (const Image& frame : videoFrames(path))
                    tiles.push_back(frame.resized(cell, cell));
            } else {
                const Image image = loadStill(path);
                // The longer side becomes cell: with cell 128, a 400 by 200 image becomes 128 by
                // 64.
                const int width = image.width() >= image.height() ? cell : cell * image.width() / image.height();
                const int height = image.width() >= image.height() ? cell * image.height() / image.width() : cell;
                tiles.push_back(overChecker(image).resized(width, height));
            }
        }
        // There is at least one tile, since each file adds tiles or throws, so columns is never 0.
        const int columns = std::min(6, static_cast<int>(tiles.size())), gap = 4;
        // Rows round up: 7 tiles in 6 columns need 2 rows.
        const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
        Image sheet(columns * (cell + gap) + gap, rows * (cell + gap) + gap, rgb(0.2f, 0.2f, 0.2f));
        for (size_t i = 0; i < tiles.size(); ++i) {
            // Each tile sits at the top left of its cell, with gap pixels between cells and around
            // the edge.
            const int left = gap + static_cast<int>(i % columns) * (cell + gap);
            const int top = gap + static_cast<int>(i / columns) * (cell + gap);
            for (int y = 0; y < tiles[i].height(); ++y)
                for (int x = 0; x < tiles[i].width(); ++x)
                    sheet.at(left + x, top + y) = tiles[i].at(x, y);
        }
        savePng(argv[1], sheet, false);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "contact sheet: %s\n", error.what());
        return 1;
    }
    return 0;
}
