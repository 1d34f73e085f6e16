/*
 * Paints brush strokes with OpenCV onto a colour canvas and, optionally, paints the same shape
 * onto a single-value mask. A stroke is drawn as a thick open polyline, or as a filled dot when it
 * has a single point. Coordinates go to the drawing calls in fixed point with four fractional
 * bits. resampleCurve respaces a polyline's points evenly by arc length.
 */
#include "brush_stroke.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Coordinates are scaled by 16 before drawing: an x of 10.3 becomes 165 and is drawn at 10.3125.
constexpr int kShift = 4; // sub-pixel bits of the drawing calls

cv::Point fixedPoint(const cv::Point2f& p)
{
    return { static_cast<int>(std::lround(p.x * (1 << kShift))), static_cast<int>(std::lround(p.y * (1 << kShift))) };
}

void drawCurve(cv::Mat& target, const BrushStroke& stroke, const cv::Scalar& value)
{
    // The line thickness is the stroke's diameter, rounded and at least one pixel.
    const int thickness = std::max(1, static_cast<int>(std::lround(stroke.radius * 2)));
    if (stroke.points.size() == 1) {
        // The radius is scaled by the same shift, since OpenCV applies the fractional bits to the
        // radius as well as to the centre.
        cv::circle(target, fixedPoint(stroke.points[0]), static_cast<int>(std::lround(stroke.radius * (1 << kShift))),
                   value, cv::FILLED, cv::LINE_8, kShift);
        return;
    }
    std::vector<cv::Point> fixed;
    fixed.reserve(stroke.points.size());
    for (const cv::Point2f& p : stroke.points)
        fixed.push_back(fixedPoint(p));
    // An open curve: the last point is not joined back to the first.
    cv::polylines(target, fixed, false, value, thickness, cv::LINE_8, kShift);
}

} // namespace

void paintStroke(cv::Mat& canvas, cv::Mat* painted, const BrushStroke& stroke)
{
    if (stroke.points.empty())
        return;
    drawCurve(canvas, stroke, cv::Scalar(stroke.colour[0], stroke.colour[1], stroke.colour[2]));
    // The mask gets the same drawing calls with value 255, so it marks the shape the colour
    // covers.
    if (painted)
        drawCurve(*painted, stroke, cv::Scalar(255));
}

std::vector<cv::Point2f> resampleCurve(const std::vector<cv::Point2f>& points, int count)
{
    if (points.empty() || count < 1)
        return {};
    // along holds the cumulative arc length up to each point.
    std::vector<double> along(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    const double total = along.back();
    std::vector<cv::Point2f> out;
    out.reserve(static_cast<std::size_t>(count));
    std::size_t segment = 1;
    for (int k = 0; k < count; ++k) {
        // Targets are evenly spaced by arc length, first and last point included: a count of 3
        // over a length of 10 gives 0, 5 and 10.
        const double at = count == 1 ? 0.0 : total * k / (count - 1);
        // The segment index only moves forward, because the targets increase.
        while (segment + 1 < points.size() && along[segment] < at)
            ++segment;
        // With a single point or a zero total length, every output repeats the first point.
        if (points.size() == 1 || total <= 0) {
            out.push_back(points.front());
            continue;
        }
        const double span = along[segment] - along[segment - 1];
        // A zero-length segment yields its start point, and the clamp keeps the weight within
        // 0..1.
        const double w = span > 0 ? std::clamp((at - along[segment - 1]) / span, 0.0, 1.0) : 0.0;
        const cv::Point2f& a = points[segment - 1];
        const cv::Point2f& b = points[segment];
        out.emplace_back(static_cast<float>(a.x + (b.x - a.x) * w), static_cast<float>(a.y + (b.y - a.y) * w));
    }
    return out;
}
