// How much a painting looks like its source: both over white, at 128 x 128,
// compared by structural similarity (of the grey values, 1 = identical)
// and by the mean colour difference (per channel, 0-255).
#pragma once

#include <opencv2/core.hpp>

struct Resemblance {
    double structuralSimilarity = 0;
    double meanColourDifference = 0;
};

// Both 8-bit BGR of the same size.
Resemblance compareAtThumbnail(const cv::Mat& painting, const cv::Mat& source);
