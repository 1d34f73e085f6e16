/*
 * Wraps one media-library encoder. find looks the codec up by name and allocates its context, each
 * constructor fills that context with video or audio settings, and open applies them, so a
 * constructed Encoder is always open. After that, send and receive move frames in and packets out.
 * name_ is used only to name the codec in error messages.
 */
#include "corvel/media/encoder.h"

#include "corvel/media/media_error.h"
#include "corvel/media/media_log.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

namespace corvel::media {

namespace {

// Options handed to an encoder; what it does not take is freed here.
struct Options {
    AVDictionary* entries = nullptr;
    Options() = default;
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    // avcodec_open2 removes the options it uses from the dictionary; whatever is left is freed
    // here.
    ~Options() { av_dict_free(&entries); }
};

} // namespace

const AVCodec* Encoder::find(const std::string& name, AVMediaType type)
{
    routeLibraryLog();
    name_ = name;
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    // A name that exists but belongs to the other media type is refused as missing.
    if (codec == nullptr || codec->type != type)
        throw MediaError("No encoder \"" + name + "\" in this build of the media libraries");
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_)
        throw MediaError("Out of memory for the encoder \"" + name + "\"");
    return codec;
}

void Encoder::open(const AVCodec* codec, AVDictionary** options)
{
    check(avcodec_open2(context_.get(), codec, options), "The encoder \"" + name_ + "\" refuses its settings");
}

Encoder::Encoder(const VideoEncoderSettings& settings, bool globalHeader)
{
    const AVCodec* codec = find(settings.codec, AVMEDIA_TYPE_VIDEO);
    AVCodecContext* c = context_.get();
    c->width = settings.width;
    c->height = settings.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A time base of one frame makes pts count frames.
    c->time_base = av_inv_q(settings.frameRate);
    c->framerate = settings.frameRate;
    c->sample_aspect_ratio = AVRational {1, 1};
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    c->thread_count = settings.threads;
    // A keyframe at least every two seconds, for seeking in players.
    c->gop_size = static_cast<int>(2 * av_q2d(settings.frameRate) + 0.5);
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    Options options;
    av_dict_set(&options.entries, "preset", settings.preset.c_str(), 0);
    av_dict_set_int(&options.entries, "crf", settings.quality, 0);
    open(codec, &options.entries);
}

Encoder::Encoder(const AudioEncoderSettings& settings, bool globalHeader)
{
    const AVCodec* codec = find(settings.codec, AVMEDIA_TYPE_AUDIO);
    AVCodecContext* c = context_.get();
    // Planar float input; a time base of one sample makes pts count samples.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = settings.sampleRate;
    av_channel_layout_default(&c->ch_layout, settings.channels);
    c->bit_rate = settings.bitRate;
    c->time_base = AVRational {1, settings.sampleRate};
    if (globalHeader)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    open(codec, nullptr);
}

void Encoder::send(const AVFrame* frame)
{
    check(avcodec_send_frame(context_.get(), frame), "The encoder \"" + name_ + "\" failed");
}

bool Encoder::receive(AVPacket* packet)
{
    const int result = avcodec_receive_packet(context_.get(), packet);
    // EAGAIN (the encoder wants input) and EOF (fully drained) are the normal stops; any other
    // negative code throws.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
        return false;
    check(result, "The encoder \"" + name_ + "\" failed");
    return true;
}

} // namespace corvel::media
