// Writes one of the show's video clips: tavlin_videos pommi|kasi OUTPUT.avi
// Motion JPEG in an AVI container through OpenCV's own encoder and muxer
// (no codec library, no time stamps), single-threaded at a fixed quality,
// so the same frames give the same bytes on every run.
#include "clips.h"
#include "output_file.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

void writeClip(const std::string& output, int frames, const std::function<Image(int)>& render)
{
    const std::string temporary = output + ".tmp.avi";
    std::filesystem::create_directories(std::filesystem::path(output).parent_path());
    {
        cv::VideoWriter writer(temporary, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), clipFps,
            cv::Size(clipSize, clipSize), { cv::VIDEOWRITER_PROP_QUALITY, 90 });
        if (!writer.isOpened())
            throw std::runtime_error("cannot open a video writer for " + temporary);
        cv::Mat frame(clipSize, clipSize, CV_8UC3);
        for (int i = 0; i < frames; ++i) {
            const std::vector<std::uint8_t> rgb = render(i).bytes(3);
            for (int y = 0; y < clipSize; ++y)
                for (int x = 0; x < clipSize; ++x) {
                    const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * clipSize + x) * 3];
                    frame.at<cv::Vec3b>(y, x) = { p[2], p[1], p[0] };
                }
            writer.write(frame);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, output, error);
    if (error)
        throw std::runtime_error("cannot rename " + temporary + ": " + error.message());
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s pommi|kasi OUTPUT.avi\n", argv[0]);
        return 2;
    }
    cv::setNumThreads(0);
    try {
        const std::string clip = argv[1];
        if (clip == "pommi")
            writeClip(argv[2], BombClip::frames, BombClip().renderer());
        else if (clip == "kasi")
            writeClip(argv[2], HandClip::frames, HandClip().renderer());
        else
            throw std::runtime_error("unknown clip " + clip);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "videos: %s\n", error.what());
        return 1;
    }
    return 0;
}
