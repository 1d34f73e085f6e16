#include "corvel/video/video_source.h"

#include "app/debug_log.h"
#include "corvel/directx/exception.h"
#include "corvel/video/video_output.h"
#include "platform/file_path.h"

#include <opencv2/imgproc.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <opencv2/videoio.hpp>

namespace corvel::video {

namespace {

// The frame on screen at `timeMs`: frame i shows from i / fps up to
// (i + 1) / fps. (Seeking by milliseconds would round to the nearest frame
// and show each frame half a frame early.)
std::int64_t frameIndexAt(std::int64_t timeMs, double fps)
{
    const double time = static_cast<double>(std::max<std::int64_t>(timeMs, 0));
    return static_cast<std::int64_t>(std::floor(time * fps / 1000.0 + 1e-6));
}

} // namespace

struct VideoSource::Record {
    std::string fileName;
    cv::VideoCapture capture;
    std::vector<VideoOutput*> outputs;
    cv::Mat frame;
    cv::Mat converted;
    std::int64_t conversions = 0;
    // Frames per second and frame count of the clip; 0 when the clip does
    // not say.
    double fps = 0.0;
    double frameCount = 0.0;
    // A frame that could not be decoded has been reported for this clip.
    bool failureReported = false;
    // Index of the frame last delivered, and of the frame the capture reads
    // next without seeking; -1 when unknown.
    std::int64_t deliveredIndex = -1;
    std::int64_t nextIndex = -1;
    // Outputs added since the last delivery have not seen the frame.
    bool outputsChanged = false;

    // Positions the capture so that the next read gives the frame at
    // `timeMs`; false when that frame was delivered already.
    bool positionFor(std::int64_t timeMs);
    // Whether the clip has a frame at `timeMs` (false past its end).
    bool hasFrameAt(std::int64_t timeMs) const;
    // The first frame of the clip that cannot be decoded goes to the debug
    // log: the picture keeps the previous frame, which would go unnoticed.
    void reportFailure(std::int64_t timeMs, const char* reason);
};

bool VideoSource::Record::hasFrameAt(std::int64_t timeMs) const
{
    return fps > 0.0 && frameCount > 0.0 && static_cast<double>(frameIndexAt(timeMs, fps)) < frameCount;
}

void VideoSource::Record::reportFailure(std::int64_t timeMs, const char* reason)
{
    if (failureReported)
        return;
    failureReported = true;
    debugLog("Video \"%s\": the frame at %lld ms cannot be decoded (%s); the previous frame stays.\n",
             nativePath(fileName).c_str(), static_cast<long long>(timeMs), reason);
}

bool VideoSource::Record::positionFor(std::int64_t timeMs)
{
    if (fps <= 0.0) {
        capture.set(cv::CAP_PROP_POS_MSEC, static_cast<double>(std::max<std::int64_t>(timeMs, 0)));
        deliveredIndex = -1;
        nextIndex = -1;
        return true;
    }
    const std::int64_t index = frameIndexAt(timeMs, fps);
    if (index == deliveredIndex && !outputsChanged)
        return false;
    // Playing on needs no seek; seeking costs far more than decoding.
    if (index != nextIndex)
        capture.set(cv::CAP_PROP_POS_FRAMES, static_cast<double>(index));
    deliveredIndex = index;
    nextIndex = index + 1;
    return true;
}

VideoSource::VideoSource() : record_(std::make_unique<Record>()) {}

VideoSource::~VideoSource() = default;

void VideoSource::addOutput(VideoOutput* output)
{
    if (output) {
        record_->outputs.push_back(output);
        record_->outputsChanged = true;
    }
}

void VideoSource::open(const std::string& fileName)
{
    close();
    record_->fileName = fileName;
    const std::string path = nativePath(fileName);
    // A missing file is refused before any decoder sees it.
    bool opened = false;
    try {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            // File decoders only: camera backends would probe devices.
            for (const int backend : {cv::CAP_FFMPEG, cv::CAP_OPENCV_MJPEG}) {
                opened = record_->capture.open(path, backend) && record_->capture.isOpened();
                if (opened)
                    break;
            }
        }
    } catch (const cv::Exception&) {
        opened = false;
    }
    if (!opened) {
        record_->capture.release();
        throw corvel::Exception("Could not open video for capture: \n" + fileName, "VideoPlayer");
    }
    record_->fps = record_->capture.get(cv::CAP_PROP_FPS);
    record_->frameCount = record_->capture.get(cv::CAP_PROP_FRAME_COUNT);
}

void VideoSource::close()
{
    record_->capture.release();
    record_->frame.release();
    record_->converted.release();
    record_->fps = 0.0;
    record_->frameCount = 0.0;
    record_->failureReported = false;
    record_->deliveredIndex = -1;
    record_->nextIndex = -1;
}

bool VideoSource::isOpen() const
{
    return record_->capture.isOpened();
}

const std::string& VideoSource::fileName() const
{
    return record_->fileName;
}

std::int64_t VideoSource::conversionCount() const
{
    return record_->conversions;
}

void VideoSource::update(std::int64_t timeMs)
{
    Record& r = *record_;
    if (r.outputs.empty() || !r.capture.isOpened())
        return;
    try {
        if (!r.positionFor(timeMs))
            return;
        if (!r.capture.read(r.frame) || r.frame.empty()) {
            // Past the end or undecodable: the outputs keep what they have.
            if (r.hasFrameAt(timeMs))
                r.reportFailure(timeMs, "no picture in the file there");
            r.deliveredIndex = -1;
            r.nextIndex = -1;
            return;
        }
    } catch (const cv::Exception& error) {
        r.reportFailure(timeMs, error.what());
        r.deliveredIndex = -1;
        r.nextIndex = -1;
        return;
    }
    r.outputsChanged = false;
    bool convertedThisFrame = false;
    for (VideoOutput* output : r.outputs) {
        if (output->format() == VideoOutput::FOUR_CHANNELS) {
            if (!convertedThisFrame) {
                // Reuses the image's storage while the clip's frame size stays.
                cv::cvtColor(r.frame, r.converted, r.frame.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
                convertedThisFrame = true;
                ++r.conversions;
            }
            output->deliver(r.converted.ptr(), r.converted.cols, r.converted.rows, r.converted);
        } else {
            output->deliver(r.frame.ptr(), r.frame.cols, r.frame.rows, r.frame);
        }
    }
}

} // namespace corvel::video
