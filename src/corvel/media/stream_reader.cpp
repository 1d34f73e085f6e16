/*
 * Opens a file, picks its best stream of one type and a decoder for it, then turns packets into
 * frames on demand. next() pulls frames from the decoder. When the decoder asks for more input,
 * sendNextPacket() reads packets, passes only the chosen stream's to the decoder and drops the
 * rest. At end of file it sends the decoder its flush. Errors other than damaged data throw
 * MediaError naming the file.
 */
#include "corvel/media/stream_reader.h"

#include "corvel/media/media_error.h"
#include "corvel/media/media_log.h"
#include "platform/file_path.h"

namespace corvel::media {

namespace {

const char* typeName(AVMediaType type)
{
    return type == AVMEDIA_TYPE_AUDIO ? "audio" : type == AVMEDIA_TYPE_VIDEO ? "video" : "media";
}

} // namespace

StreamReader::StreamReader(const std::string& path, AVMediaType type) : path_(nativePath(path))
{
    routeLibraryLog();
    AVFormatContext* opened = nullptr;
    int result = avformat_open_input(&opened, path_.c_str(), nullptr, nullptr);
    if (result < 0)
        fail("cannot open it", result);
    // The handle is taken over only after a successful open, since a failed avformat_open_input
    // frees the context itself.
    format_.reset(opened);
    result = avformat_find_stream_info(format_.get(), nullptr);
    if (result < 0)
        fail("cannot read its streams", result);

    const AVCodec* codec = nullptr;
    // The chosen stream's index comes back as the result and its decoder in codec; the negative
    // codes tell a missing decoder apart from a missing stream.
    result = av_find_best_stream(format_.get(), type, -1, -1, &codec, 0);
    if (result == AVERROR_DECODER_NOT_FOUND)
        throw MediaError("Cannot read \"" + path_ + "\": no decoder for its " + typeName(type) + " stream");
    if (result < 0)
        throw MediaError("Cannot read \"" + path_ + "\": it holds no " + std::string(typeName(type)) + " stream");
    stream_ = format_->streams[result];

    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_)
        throw MediaError("Cannot read \"" + path_ + "\": out of memory");
    result = avcodec_parameters_to_context(decoder_.get(), stream_->codecpar);
    if (result < 0)
        fail("bad stream parameters", result);
    // Gives the decoder the stream's time base, so that frame timestamps stay in it.
    decoder_->pkt_timebase = stream_->time_base;
    result = avcodec_open2(decoder_.get(), codec, nullptr);
    if (result < 0)
        fail("cannot open its decoder", result);
    packet_ = makePacket();
}

void StreamReader::fail(const std::string& what, int code) const
{
    throw MediaError("Cannot read \"" + path_ + "\": " + what + " (" + errorText(code) + ")");
}

// Feeds the decoder the next packet of the stream, or the end of the stream
// once the file is read; false when there is nothing more to feed.
bool StreamReader::sendNextPacket()
{
    for (;;) {
        const int read = av_read_frame(format_.get(), packet_.get());
        if (read == AVERROR_EOF) {
            // A null packet flushes the decoder so that it returns its buffered frames; flushed_
            // then stops any further reading.
            avcodec_send_packet(decoder_.get(), nullptr);
            flushed_ = true;
            return false;
        }
        if (read < 0)
            fail("read error", read);
        const bool ours = packet_->stream_index == stream_->index;
        // Packets of other streams count as sent (0) and are only unreferenced before the loop
        // reads on.
        const int sent = ours ? avcodec_send_packet(decoder_.get(), packet_.get()) : 0;
        av_packet_unref(packet_.get());
        if (sent == AVERROR_INVALIDDATA) {
            ++damagedPackets_;
            continue;
        }
        if (sent < 0)
            fail("decoding failed", sent);
        if (ours)
            return true;
    }
}

bool StreamReader::next(AVFrame* frame)
{
    for (;;) {
        const int received = avcodec_receive_frame(decoder_.get(), frame);
        if (received == 0)
            return true;
        if (received == AVERROR_EOF)
            return false;
        if (received == AVERROR_INVALIDDATA) {
            ++damagedPackets_;
            continue;
        }
        // EAGAIN means the decoder needs input; once flushed it can get none, so the stream has
        // ended.
        if (received != AVERROR(EAGAIN))
            fail("decoding failed", received);
        if (flushed_)
            return false;
        // The result is not needed here: either the decoder got input, or flushed_ is now set and
        // the next receives give the buffered frames and then EOF.
        sendNextPacket();
    }
}

std::int64_t StreamReader::durationMs() const
{
    // Example: a duration of 90000 in time base 1/90000 gives 1000 ms.
    if (stream_->duration != AV_NOPTS_VALUE && stream_->duration > 0)
        return av_rescale_q(stream_->duration, stream_->time_base, AVRational {1, 1000});
    // The file's duration is in AV_TIME_BASE units (microseconds), so it is rescaled by 1000 over
    // that base.
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        return av_rescale(format_->duration, 1000, AV_TIME_BASE);
    return -1;
}

} // namespace corvel::media
