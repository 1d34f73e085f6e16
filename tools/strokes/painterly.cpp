#include "painterly.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

// Brush radii of the layers as fractions of the picture's height.
constexpr float kLayerRadii[] = { 0.085f, 0.05f, 0.028f, 0.016f, 0.009f };
constexpr float kBlurFactor = 0.5f;      // blur sigma per unit of radius
constexpr float kCurvatureFilter = 0.55f; // weight of the new direction
constexpr int kMinSteps = 2;
constexpr int kMaxSteps = 16;
constexpr float kColourChange = 0.22f;   // colour distance that ends a stroke
constexpr float kUnpainted = 10.0f;      // the difference of bare figure
constexpr float kFigureAlpha = 0.5f;

float colourDistance(const cv::Vec3f& a, const cv::Vec3f& b)
{
    const cv::Vec3f d = a - b;
    return std::sqrt(d.dot(d));
}

struct Layer {
    float radius = 1;
    cv::Mat reference; // blurred source colour, RGB
    // Unit direction along the contours (perpendicular to the dominant
    // gradient, from the smoothed structure tensor, so that it holds in the
    // middle of thin shapes too) and the gradient's strength.
    cv::Mat alongX, alongY, strength;
};

Layer makeLayer(const SourcePicture& source, float radius)
{
    Layer layer;
    layer.radius = radius;
    const double sigma = std::max(0.5, static_cast<double>(kBlurFactor * radius));
    // Blur colour weighted by coverage, so that the figure's colours do not
    // run into the empty background.
    std::vector<cv::Mat> channels;
    cv::split(source.colour, channels);
    cv::Mat alphaBlur;
    cv::GaussianBlur(source.alpha, alphaBlur, cv::Size(), sigma);
    for (cv::Mat& c : channels) {
        cv::Mat weighted = c.mul(source.alpha);
        cv::GaussianBlur(weighted, weighted, cv::Size(), sigma);
        c = weighted / cv::max(alphaBlur, 1e-4);
    }
    cv::merge(channels, layer.reference);
    // Contours from the picture over mid grey: colour edges and the
    // figure's outline alike.
    cv::Mat lum = (0.299 * channels[0] + 0.587 * channels[1] + 0.114 * channels[2]);
    lum = lum.mul(alphaBlur) + 0.5 * (1.0 - alphaBlur);
    cv::GaussianBlur(lum, lum, cv::Size(), std::max(1.0, sigma * 0.5));
    cv::Mat gx, gy;
    cv::Sobel(lum, gx, CV_32F, 1, 0, 3);
    cv::Sobel(lum, gy, CV_32F, 0, 1, 3);
    const double tensorSigma = std::max(1.0, static_cast<double>(radius) * 0.75);
    cv::Mat jxx = gx.mul(gx), jxy = gx.mul(gy), jyy = gy.mul(gy);
    cv::GaussianBlur(jxx, jxx, cv::Size(), tensorSigma);
    cv::GaussianBlur(jxy, jxy, cv::Size(), tensorSigma);
    cv::GaussianBlur(jyy, jyy, cv::Size(), tensorSigma);
    layer.alongX.create(lum.size(), CV_32F);
    layer.alongY.create(lum.size(), CV_32F);
    layer.strength.create(lum.size(), CV_32F);
    for (int y = 0; y < lum.rows; ++y)
        for (int x = 0; x < lum.cols; ++x) {
            const float a = jxx.at<float>(y, x), b = jxy.at<float>(y, x), c = jyy.at<float>(y, x);
            // The gradient's orientation, turned a quarter.
            const float angle = 0.5f * std::atan2(2.0f * b, a - c) + 1.5707963f;
            layer.alongX.at<float>(y, x) = std::cos(angle);
            layer.alongY.at<float>(y, x) = std::sin(angle);
            layer.strength.at<float>(y, x) = std::sqrt(std::max(0.0f, a + c));
        }
    return layer;
}

struct Painting {
    const SourcePicture& source;
    cv::Mat inside;   // distance (pixels) to the outside of the figure
    cv::Mat canvas;   // RGB float
    cv::Mat painted;  // 8-bit
    std::vector<BrushStroke> strokes;

    float difference(const Layer& layer, int x, int y) const
    {
        if (!painted.at<unsigned char>(y, x))
            return kUnpainted;
        return colourDistance(layer.reference.at<cv::Vec3f>(y, x), canvas.at<cv::Vec3f>(y, x));
    }

    float depthInside(float x, float y) const
    {
        const int ix = static_cast<int>(std::lround(x));
        const int iy = static_cast<int>(std::lround(y));
        if (ix < 0 || iy < 0 || ix >= inside.cols || iy >= inside.rows)
            return -1;
        return inside.at<float>(iy, ix);
    }

    bool within(float x, float y, float margin) const { return depthInside(x, y) >= margin; }

    // Moves a point that left the figure's inner part sideways (across
    // `direction`, at most `reach`) to where it lies deepest, so that a
    // stroke keeps to the middle of a thin shape. False when none is deep
    // enough.
    bool recentre(cv::Point2f& point, const cv::Point2f& direction, float reach, float margin) const
    {
        const cv::Point2f across(-direction.y, direction.x);
        cv::Point2f best = point;
        float deepest = depthInside(point.x, point.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(reach)));
        for (int i = -steps; i <= steps; ++i) {
            const cv::Point2f candidate = point + across * (reach * static_cast<float>(i) / static_cast<float>(steps));
            const float depth = depthInside(candidate.x, candidate.y);
            if (depth > deepest) {
                deepest = depth;
                best = candidate;
            }
        }
        point = best;
        return deepest >= margin;
    }
};

BrushStroke traceStroke(const Painting& painting, const Layer& layer, int x0, int y0, float margin)
{
    BrushStroke stroke;
    stroke.radius = layer.radius;
    stroke.colour = layer.reference.at<cv::Vec3f>(y0, x0);
    stroke.points.emplace_back(static_cast<float>(x0), static_cast<float>(y0));
    cv::Point2f last(0, 0);
    for (int step = 1; step <= kMaxSteps; ++step) {
        const cv::Point2f at = stroke.points.back();
        const int ix = std::clamp(static_cast<int>(std::lround(at.x)), 0, layer.reference.cols - 1);
        const int iy = std::clamp(static_cast<int>(std::lround(at.y)), 0, layer.reference.rows - 1);
        const cv::Vec3f wanted = layer.reference.at<cv::Vec3f>(iy, ix);
        if (step > kMinSteps
            && painting.difference(layer, ix, iy) < colourDistance(wanted, stroke.colour))
            break;
        cv::Point2f direction;
        if (layer.strength.at<float>(iy, ix) < 1e-4f) {
            if (last.x == 0 && last.y == 0)
                break;
            direction = last;
        } else {
            direction = { layer.alongX.at<float>(iy, ix), layer.alongY.at<float>(iy, ix) };
            if (direction.dot(last) < 0)
                direction = -direction;
        }
        if (last.x != 0 || last.y != 0) {
            direction = direction * kCurvatureFilter + last * (1.0f - kCurvatureFilter);
            const float length = std::hypot(direction.x, direction.y);
            if (length < 1e-4f)
                break;
            direction /= length;
        }
        cv::Point2f next = at + direction * layer.radius;
        if (!painting.within(next.x, next.y, margin) && !painting.recentre(next, direction, layer.radius * 0.5f, margin))
            break;
        const int nx = static_cast<int>(std::lround(next.x));
        const int ny = static_cast<int>(std::lround(next.y));
        if (colourDistance(layer.reference.at<cv::Vec3f>(ny, nx), stroke.colour) > kColourChange)
            break;
        stroke.points.push_back(next);
        last = direction;
    }
    if (stroke.points.size() == 1) {
        // A dab: a short mark along the contour so that it has a direction.
        const cv::Point2f along = layer.strength.at<float>(y0, x0) > 1e-4f
            ? cv::Point2f(layer.alongX.at<float>(y0, x0), layer.alongY.at<float>(y0, x0))
            : cv::Point2f(1, 0);
        stroke.points.push_back(stroke.points[0] + along * (layer.radius * 0.5f));
    }
    return stroke;
}

void paintLayer(Painting& painting, const Layer& layer, float threshold, int layerIndex, bool finest,
                std::mt19937& random)
{
    const int grid = std::max(1, static_cast<int>(std::lround(layer.radius)));
    const int width = painting.canvas.cols, height = painting.canvas.rows;
    std::vector<cv::Point> cells;
    for (int y = 0; y < height; y += grid)
        for (int x = 0; x < width; x += grid)
            cells.emplace_back(x, y);
    std::shuffle(cells.begin(), cells.end(), random);
    // Coarse brushes keep most of their width inside the figure; the finest may
    // reach its very edge.
    const float margin = finest ? std::max(0.5f, layer.radius * 0.6f) : layer.radius * 0.7f;
    for (const cv::Point& cell : cells) {
        float sum = 0, worst = -1;
        int count = 0, worstX = 0, worstY = 0;
        for (int y = cell.y; y < std::min(cell.y + grid, height); ++y)
            for (int x = cell.x; x < std::min(cell.x + grid, width); ++x) {
                if (painting.inside.at<float>(y, x) < margin)
                    continue;
                const float d = painting.difference(layer, x, y);
                sum += d;
                ++count;
                if (d > worst) {
                    worst = d;
                    worstX = x;
                    worstY = y;
                }
            }
        if (count * 4 < grid * grid && !(finest && count > 0))
            continue;
        if (count == 0 || sum / static_cast<float>(count) <= threshold)
            continue;
        BrushStroke stroke = traceStroke(painting, layer, worstX, worstY, margin);
        stroke.layer = layerIndex;
        paintStroke(painting.canvas, &painting.painted, stroke);
        painting.strokes.push_back(std::move(stroke));
    }
}

PainterlyResult paintWith(const SourcePicture& source, const std::vector<Layer>& layers, const cv::Mat& inside,
                          float threshold, std::uint32_t seed)
{
    Painting painting { source, inside, cv::Mat(source.height(), source.width(), CV_32FC3, cv::Scalar(1, 1, 1)),
                        cv::Mat(source.height(), source.width(), CV_8UC1, cv::Scalar(0)), {} };
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < layers.size(); ++i)
        paintLayer(painting, layers[i], threshold, static_cast<int>(i), i + 1 == layers.size(), random);
    PainterlyResult result;
    result.strokes = std::move(painting.strokes);
    result.canvas = painting.canvas;
    result.painted = painting.painted;
    result.threshold = threshold;
    return result;
}

} // namespace

PainterlyResult paintPicture(const SourcePicture& source, int maxStrokes, std::uint32_t seed)
{
    cv::Mat figure = source.alpha > kFigureAlpha;
    cv::Mat inside;
    cv::distanceTransform(figure, inside, cv::DIST_L2, 3);
    // Brushes grow until the coarsest threshold leaves room in the budget.
    PainterlyResult coarsest;
    for (float brushScale = 1.0f; brushScale < 8.0f; brushScale *= 1.2f) {
        std::vector<Layer> layers;
        for (float fraction : kLayerRadii)
            layers.push_back(makeLayer(source, std::max(1.0f, fraction * brushScale * static_cast<float>(source.height()))));
        // The finest threshold within the budget: the count falls as the
        // threshold rises (bisection over a fixed number of steps).
        float low = 0.02f, high = 1.5f;
        PainterlyResult best = paintWith(source, layers, inside, high, seed);
        if (static_cast<int>(best.strokes.size()) > maxStrokes * 3 / 4) {
            coarsest = std::move(best);
            continue;
        }
        for (int i = 0; i < 12; ++i) {
            const float middle = 0.5f * (low + high);
            PainterlyResult attempt = paintWith(source, layers, inside, middle, seed);
            if (static_cast<int>(attempt.strokes.size()) <= maxStrokes) {
                best = std::move(attempt);
                high = middle;
            } else {
                low = middle;
            }
        }
        return best;
    }
    // A picture of many small parts: the largest brushes' first strokes,
    // as many as the budget holds, painted afresh.
    if (coarsest.strokes.size() > static_cast<std::size_t>(maxStrokes))
        coarsest.strokes.resize(static_cast<std::size_t>(maxStrokes));
    coarsest.canvas.setTo(cv::Scalar(1, 1, 1));
    coarsest.painted.setTo(cv::Scalar(0));
    for (const BrushStroke& stroke : coarsest.strokes)
        paintStroke(coarsest.canvas, &coarsest.painted, stroke);
    return coarsest;
}
