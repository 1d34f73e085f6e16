// The video clips, opened and sought the way the video player does it
// (OpenCV capture, position in milliseconds, BGR frames).
#include "stage_files.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace {

struct ClipCase {
    const char* path;
    double minimumSeconds;
};

class VideoClip : public testing::TestWithParam<ClipCase> {};

TEST_P(VideoClip, OpensAt256SquareAnd25FpsForItsLengthAndMoves)
{
    const ClipCase& c = GetParam();
    ASSERT_TRUE(fileExists(c.path)) << c.path << " is missing";
    cv::VideoCapture capture(c.path);
    ASSERT_TRUE(capture.isOpened()) << c.path;
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), 256);
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_HEIGHT), 256);
    EXPECT_NEAR(capture.get(cv::CAP_PROP_FPS), 25.0, 0.01);
    EXPECT_GE(capture.get(cv::CAP_PROP_FRAME_COUNT), c.minimumSeconds * 25.0);
    EXPECT_EQ(static_cast<int>(capture.get(cv::CAP_PROP_FOURCC)), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'));

    // Frames a few seconds apart differ (the clip moves); the last second
    // the scenes ask for still decodes.
    cv::Mat early, late, last;
    capture.set(cv::CAP_PROP_POS_MSEC, 2000.0);
    ASSERT_TRUE(capture.read(early));
    capture.set(cv::CAP_PROP_POS_MSEC, 7000.0);
    ASSERT_TRUE(capture.read(late));
    capture.set(cv::CAP_PROP_POS_MSEC, (c.minimumSeconds - 0.5) * 1000.0);
    ASSERT_TRUE(capture.read(last)) << "no frame near the end";
    ASSERT_EQ(early.type(), CV_8UC3);
    EXPECT_GT(cv::norm(early, late, cv::NORM_L1) / (256.0 * 256.0 * 3.0), 4.0) << "the picture barely changes";
}

INSTANTIATE_TEST_SUITE_P(Content, VideoClip,
    testing::Values(ClipCase { "vid/pommi256.avi", 12.0 }, ClipCase { "vid/kasi256.avi", 36.0 }),
    [](const auto& info) { return std::string(info.param.path).find("pommi") != std::string::npos ? "pommi" : "kasi"; });

}
