/*
 * Scores how alike a painting and its source are: both are shrunk to 128 × 128 by area averaging,
 * their grey versions are compared by structural similarity, and their colours by the mean
 * absolute per-channel difference.
 */
#include "resemblance.h"

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kSide = 128;

double structuralSimilarity(const cv::Mat& a8, const cv::Mat& b8)
{
    cv::Mat a, b;
    a8.convertTo(a, CV_64F);
    b8.convertTo(b, CV_64F);
    // These are the structural similarity stabilisers for a 0..255 range: c1 = 6.5025 and c2 =
    // 58.5225. They keep flat, dark windows from dividing by near zero.
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    const cv::Size window(11, 11);
    cv::Mat muA, muB, aa, bb, ab;
    // Gaussian windows of 11 × 11 with sigma 1.5 give the local means, and blurring the products
    // gives the local second moments.
    cv::GaussianBlur(a, muA, window, 1.5);
    cv::GaussianBlur(b, muB, window, 1.5);
    cv::GaussianBlur(a.mul(a), aa, window, 1.5);
    cv::GaussianBlur(b.mul(b), bb, window, 1.5);
    cv::GaussianBlur(a.mul(b), ab, window, 1.5);
    const cv::Mat muAA = muA.mul(muA), muBB = muB.mul(muB), muAB = muA.mul(muB);
    // ab minus muAB is the local covariance.
    const cv::Mat numerator = (2 * muAB + c1).mul(2 * (ab - muAB) + c2);
    const cv::Mat denominator = (muAA + muBB + c1).mul((aa - muAA) + (bb - muBB) + c2);
    cv::Mat map;
    cv::divide(numerator, denominator, map);
    return cv::mean(map)[0];
}

} // namespace

Resemblance compareAtThumbnail(const cv::Mat& painting, const cv::Mat& source)
{
    cv::Mat a, b;
    // Both images are squashed to a square whatever their aspect, so they are compared pixel for
    // pixel.
    cv::resize(painting, a, cv::Size(kSide, kSide), 0, 0, cv::INTER_AREA);
    cv::resize(source, b, cv::Size(kSide, kSide), 0, 0, cv::INTER_AREA);
    Resemblance r;
    cv::Mat greyA, greyB;
    cv::cvtColor(a, greyA, cv::COLOR_BGR2GRAY);
    cv::cvtColor(b, greyB, cv::COLOR_BGR2GRAY);
    r.structuralSimilarity = structuralSimilarity(greyA, greyB);
    cv::Mat difference;
    cv::absdiff(a, b, difference);
    const cv::Scalar mean = cv::mean(difference);
    r.meanColourDifference = (mean[0] + mean[1] + mean[2]) / 3.0;
    return r;
}
