// The layered painterly method on small pictures made in the test: budget,
// strokes inside the figure with the colours under them, coarse before
// fine, strokes running along thin shapes, and the same strokes every run.
#include "painterly.h"
#include "resemblance.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A red disc and a thin blue horizontal bar on nothing (transparent).
SourcePicture discAndBar()
{
    SourcePicture picture;
    picture.colour = cv::Mat(128, 160, CV_32FC3, cv::Scalar(1, 1, 1));
    picture.alpha = cv::Mat(128, 160, CV_32FC1, cv::Scalar(0));
    cv::circle(picture.colour, { 50, 50 }, 34, cv::Scalar(0.85, 0.1, 0.1), cv::FILLED);
    cv::circle(picture.alpha, { 50, 50 }, 34, cv::Scalar(1), cv::FILLED);
    cv::rectangle(picture.colour, cv::Rect(20, 104, 130, 9), cv::Scalar(0.1, 0.2, 0.9), cv::FILLED);
    cv::rectangle(picture.alpha, cv::Rect(20, 104, 130, 9), cv::Scalar(1), cv::FILLED);
    return picture;
}

// Euclidean distance between two colours. For example, the disc (0.85, 0.1, 0.1) against the white
// (1, 1, 1) under the transparent area is about 1.28, far above the 0.35 allowed below.
float distance(const cv::Vec3f& a, const cv::Vec3f& b)
{
    const cv::Vec3f d = a - b;
    return std::sqrt(d.dot(d));
}

TEST(Painterly, StrokesStayWithinBudgetInsideTheFigureInTheColourUnderThem)
{
    const SourcePicture source = discAndBar();
    // The arguments are the stroke budget of 40 and seed 1 (the last test reruns with a fixed
    // seed).
    const PainterlyResult result = paintPicture(source, 40, 1);
    ASSERT_FALSE(result.strokes.empty());
    EXPECT_LE(result.strokes.size(), 40u);
    for (const BrushStroke& stroke : result.strokes) {
        ASSERT_GE(stroke.points.size(), 2u);
        for (const cv::Point2f& p : stroke.points) {
            // Points are rounded to the nearest pixel, and alpha above 0.5 counts as inside the
            // figure.
            const int x = static_cast<int>(std::lround(p.x)), y = static_cast<int>(std::lround(p.y));
            ASSERT_GT(source.alpha.at<float>(y, x), 0.5f) << "a stroke point off the figure at " << x << "," << y;
        }
        // The stroke's colour is the source's where it starts (blurred a
        // little by its layer).
        const cv::Point2f start = stroke.points.front();
        const cv::Vec3f under = source.colour.at<cv::Vec3f>(static_cast<int>(std::lround(start.y)), static_cast<int>(std::lround(start.x)));
        EXPECT_LT(distance(stroke.colour, under), 0.35f);
    }
    // The painting covers most of the figure and of the background only a
    // rim (a brush may overlap the edge by part of its radius).
    int figure = 0, covered = 0, outside = 0;
    // Walks every pixel, where painted is a nonzero entry in the result's mask.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const bool in = source.alpha.at<float>(y, x) > 0.5f;
            const bool painted = result.painted.at<unsigned char>(y, x) != 0;
            figure += in;
            covered += in && painted;
            outside += !in && painted;
        }
    // Integer arithmetic: with a figure of 4800 pixels, more than 3840 must be painted and fewer
    // than 960 background pixels may be.
    EXPECT_GT(covered, figure * 8 / 10);
    EXPECT_LT(outside, figure / 5);
}

TEST(Painterly, CoarseLayersComeFirstAndBrushesShrink)
{
    // Seed 2, budget 60. Strokes must come sorted by layer, and the radius must drop strictly at
    // each layer change. Radii within one layer are not checked.
    const PainterlyResult result = paintPicture(discAndBar(), 60, 2);
    for (std::size_t i = 1; i < result.strokes.size(); ++i) {
        EXPECT_GE(result.strokes[i].layer, result.strokes[i - 1].layer);
        if (result.strokes[i].layer > result.strokes[i - 1].layer) {
            EXPECT_LT(result.strokes[i].radius, result.strokes[i - 1].radius);
        }
    }
    EXPECT_GT(result.strokes.back().layer, result.strokes.front().layer) << "no finer layer painted";
}

TEST(Painterly, StrokesRunAlongAThinShape)
{
    const SourcePicture source = discAndBar();
    const PainterlyResult result = paintPicture(source, 40, 3);
    // Strokes in the bar (rows 104-112) follow it: mostly sideways.
    double along = 0, across = 0;
    for (const BrushStroke& stroke : result.strokes) {
        // The disc ends at row 84, so a start below row 100 means the stroke is in the bar.
        if (stroke.points.front().y < 100)
            continue;
        // For example, a stroke from (30, 108) to (60, 109) adds 30 along and 1 across.
        const cv::Point2f span = stroke.points.back() - stroke.points.front();
        along += std::abs(span.x);
        across += std::abs(span.y);
    }
    EXPECT_GT(along, 20.0) << "no stroke runs along the bar";
    // The test compares sums over all bar strokes, not each stroke. A ratio above 4 keeps the
    // overall direction within about 14 degrees of horizontal.
    EXPECT_GT(along, 4.0 * across);
}

TEST(Painterly, SameSourceAndSeedGiveTheSameStrokes)
{
    const SourcePicture source = discAndBar();
    // EXPECT_EQ on floats demands bit-identical points and colours, not just close ones.
    const PainterlyResult a = paintPicture(source, 30, 5), b = paintPicture(source, 30, 5);
    ASSERT_EQ(a.strokes.size(), b.strokes.size());
    for (std::size_t i = 0; i < a.strokes.size(); ++i) {
        ASSERT_EQ(a.strokes[i].points.size(), b.strokes[i].points.size());
        for (std::size_t k = 0; k < a.strokes[i].points.size(); ++k)
            EXPECT_EQ(a.strokes[i].points[k], b.strokes[i].points[k]);
        EXPECT_EQ(a.strokes[i].colour, b.strokes[i].colour);
    }
}

TEST(Painterly, ResemblanceRanksThePaintingAboveABlankPage)
{
    const SourcePicture source = discAndBar();
    const cv::Mat original = overBackground(source, { 1, 1, 1 });
    const PainterlyResult rich = paintPicture(source, 60, 1);
    // Unpainted pixels stay white. Painted ones are scaled by 255, saturated, and written in
    // reversed channel order.
    auto painting = [](const PainterlyResult& r) {
        cv::Mat out(r.canvas.rows, r.canvas.cols, CV_8UC3, cv::Scalar(255, 255, 255));
        for (int y = 0; y < r.canvas.rows; ++y)
            for (int x = 0; x < r.canvas.cols; ++x)
                if (r.painted.at<unsigned char>(y, x)) {
                    const cv::Vec3f c = r.canvas.at<cv::Vec3f>(y, x) * 255.0f;
                    out.at<cv::Vec3b>(y, x) = { cv::saturate_cast<uchar>(c[2]), cv::saturate_cast<uchar>(c[1]), cv::saturate_cast<uchar>(c[0]) };
                }
        return out;
    };
    // Comparing the original with itself fixes the scale's ends: similarity 1 and colour
    // difference 0.
    const Resemblance same = compareAtThumbnail(original, original);
    EXPECT_NEAR(same.structuralSimilarity, 1.0, 1e-9);
    EXPECT_NEAR(same.meanColourDifference, 0.0, 1e-9);
    const Resemblance good = compareAtThumbnail(painting(rich), original);
    const cv::Mat blank(original.rows, original.cols, CV_8UC3, cv::Scalar(255, 255, 255));
    const Resemblance bad = compareAtThumbnail(blank, original);
    // The painting must beat a blank white page on both measures.
    EXPECT_GT(good.structuralSimilarity, bad.structuralSimilarity);
    EXPECT_LT(good.meanColourDifference, bad.meanColourDifference);
}

} // namespace
