// A brush stroke in picture space: a curve of points (pixels of the source
// picture), one radius and one colour, and the layer it was painted in.
#pragma once

#include <opencv2/core.hpp>

#include <vector>

struct BrushStroke {
    std::vector<cv::Point2f> points;
    float radius = 1;
    cv::Vec3f colour { 0, 0, 0 }; // RGB 0..1
    int layer = 0;
};

// Paints strokes as round-capped lines onto a float RGB canvas (and marks
// the painted pixels in an 8-bit mask when one is given).
void paintStroke(cv::Mat& canvas, cv::Mat* painted, const BrushStroke& stroke);
// The same curve through `count` points evenly spaced along its length.
std::vector<cv::Point2f> resampleCurve(const std::vector<cv::Point2f>& points, int count);
