/*
 * Writes a media container to the path plus ".part" and renames it to the real path only when
 * finish succeeds. A writer destroyed before that removes the partial file. Calls go: constructor,
 * addStream for each encoder, start, write for each packet, then finish, which starts the file
 * itself if start was never called. Every library failure is thrown as a MediaError naming the
 * final path.
 */
#include "corvel/media/media_file_writer.h"

#include "corvel/media/encoder.h"
#include "corvel/media/media_error.h"
#include "corvel/media/media_log.h"
#include "platform/file_path.h"

#include <filesystem>
#include <system_error>

namespace corvel::media {

MediaFileWriter::MediaFileWriter(const std::string& path, const std::string& format)
    : path_(nativePath(path)), temporaryPath_(path_ + ".part")
{
    routeLibraryLog();
    AVFormatContext* context = nullptr;
    const int result = avformat_alloc_output_context2(&context, nullptr, format.c_str(), temporaryPath_.c_str());
    if (result < 0 || context == nullptr)
        throw MediaError("Cannot write \"" + path_ + "\": no \"" + format + "\" container (" + errorText(result) +
                         ")");
    context_.reset(context);
    const int opened = avio_open(&context_->pb, temporaryPath_.c_str(), AVIO_FLAG_WRITE);
    if (opened < 0)
        fail("cannot create the file", opened);
}

MediaFileWriter::~MediaFileWriter()
{
    if (finished_)
        return;
    // The container and its file are closed before the partial file is removed; a failed removal
    // is ignored.
    context_.reset();
    std::error_code ignored;
    std::filesystem::remove(temporaryPath_, ignored);
}

void MediaFileWriter::fail(const std::string& what, int code) const
{
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    // ENOENT adds a folder hint: for "out/a.mp4" it asks whether the folder "out" is there, and a
    // bare file name gives ".".
    throw MediaError("Cannot write \"" + path_ + "\": " + what + " (" + errorText(code) + ")" +
                     (code == AVERROR(ENOENT) ? " - is the folder \"" + (folder.empty() ? "." : folder) + "\" there?"
                                              : ""));
}

int MediaFileWriter::addStream(const Encoder& encoder)
{
    AVStream* stream = avformat_new_stream(context_.get(), nullptr);
    if (stream == nullptr)
        throw MediaError("Cannot write \"" + path_ + "\": out of memory");
    check(avcodec_parameters_from_context(stream->codecpar, encoder.context()), "Cannot write \"" + path_ + "\"");
    // The muxer may change this time base when the header is written, which is why write rescales
    // to the stream's own value.
    stream->time_base = encoder.context()->time_base;
    if (encoder.context()->codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = encoder.context()->framerate;
        stream->sample_aspect_ratio = encoder.context()->sample_aspect_ratio;
    }
    return stream->index;
}

void MediaFileWriter::start()
{
    AVDictionary* options = nullptr;
    // The index goes to the front once the file is complete.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int result = avformat_write_header(context_.get(), &options);
    // The dictionary is freed whether or not the muxer used the option.
    av_dict_free(&options);
    if (result < 0)
        fail("cannot write the header", result);
    started_ = true;
}

void MediaFileWriter::write(AVPacket* packet, int stream, AVRational encoderTimeBase)
{
    packet->stream_index = stream;
    // Packets arrive stamped in the encoder's time base; a video pts of 60 at 1/60 becomes 15360
    // in a 1/15360 stream.
    av_packet_rescale_ts(packet, encoderTimeBase, context_->streams[stream]->time_base);
    const int result = av_interleaved_write_frame(context_.get(), packet);
    if (result < 0)
        fail("writing failed", result);
}

void MediaFileWriter::finish()
{
    if (finished_)
        return;
    // A file that received no packets still gets a header and a trailer.
    if (!started_)
        start();
    int result = av_write_trailer(context_.get());
    if (result < 0)
        fail("cannot finish the file", result);
    // The file is closed here rather than by the deleter, so a failed close is reported.
    result = avio_closep(&context_->pb);
    if (result < 0)
        fail("cannot finish the file", result);
    std::error_code error;
    std::filesystem::rename(temporaryPath_, path_, error);
    if (error)
        throw MediaError("Cannot write \"" + path_ + "\": cannot rename \"" + temporaryPath_ + "\" to it (" +
                         error.message() + ")");
    // Set only after the rename, so any failure above leaves the destructor to remove the partial
    // file.
    finished_ = true;
}

} // namespace corvel::media
