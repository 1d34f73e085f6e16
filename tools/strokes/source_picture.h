// A source picture as float colour and coverage, rasterised from SVG with
// librsvg at a given height (the width follows the drawing's aspect).
#pragma once

#include <opencv2/core.hpp>

#include <string>

struct SourcePicture {
    cv::Mat colour; // CV_32FC3, RGB 0..1, not premultiplied
    cv::Mat alpha;  // CV_32FC1, 0..1

    int width() const { return colour.cols; }
    int height() const { return colour.rows; }
    double aspect() const { return static_cast<double>(colour.cols) / colour.rows; }
};

// Throws std::runtime_error naming the file when it cannot be read.
SourcePicture rasteriseSvg(const std::string& path, int height);
// The picture over a plain background, as 8-bit BGR (for sheets and files).
cv::Mat overBackground(const SourcePicture& picture, const cv::Vec3f& backgroundRgb);
// Writes an 8-bit BGR image as PNG, atomically. Throws naming the file.
void writePng(const std::string& path, const cv::Mat& image);
