/*
 * Turns a file's audio stream into interleaved float frames. StreamReader delivers decoded frames,
 * a resampler converts each one to the chosen rate and layout, and the result waits in pending_
 * until read or skip takes it. pendingStart_ marks how much of pending_ has been taken, and
 * decodeMore drops that prefix before appending more. At the end of the stream the resampler is
 * flushed until it gives nothing, after which ended_ stops further decoding.
 */
#include "corvel/media/audio_decoder.h"

#include "corvel/media/media_error.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace corvel::media {

AudioDecoder::AudioDecoder(const std::string& path, int sampleRate, int channels)
    : reader_(path, AVMEDIA_TYPE_AUDIO), channels_(channels), frame_(makeFrame())
{
    AVCodecContext* decoder = reader_.decoder();
    // Zero or a negative rate keeps the decoder's own rate; the check below also refuses a file
    // that reports no rate.
    sampleRate_ = sampleRate > 0 ? sampleRate : decoder->sample_rate;
    if (sampleRate_ <= 0 || (channels != 1 && channels != 2))
        throw MediaError("Cannot read \"" + reader_.path() + "\": no usable sample rate or channel count");
    // A stream with no channel count is treated as stereo so the resampler has an input layout.
    if (decoder->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&decoder->ch_layout, 2);

    AVChannelLayout outputLayout;
    av_channel_layout_default(&outputLayout, channels_);
    SwrContext* resampler = nullptr;
    const int result =
        swr_alloc_set_opts2(&resampler, &outputLayout, AV_SAMPLE_FMT_FLT, sampleRate_, &decoder->ch_layout,
                            decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    // Owned before the check, so the handle frees whatever was allocated if the check throws.
    resampler_.reset(resampler);
    check(result, "Cannot read \"" + reader_.path() + "\": no resampler for its audio");
    check(swr_init(resampler_.get()), "Cannot read \"" + reader_.path() + "\": no resampler for its audio");
}

int AudioDecoder::sourceRate() const
{
    return reader_.decoder()->sample_rate;
}

// Converts the next decoded frame (or, at the end, what the resampler
// still holds) into the pending samples; false when nothing more comes.
bool AudioDecoder::decodeMore()
{
    if (ended_)
        return false;
    const bool decoded = reader_.next(frame_.get());
    // Zero input frames at the end make swr_convert flush what the resampler still holds.
    const int inputFrames = decoded ? frame_->nb_samples : 0;
    const int capacity = swr_get_out_samples(resampler_.get(), inputFrames);
    if (capacity < 0)
        check(capacity, "Cannot read \"" + reader_.path() + "\": resampling failed");
    // Drop what was taken before making room.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
    pendingStart_ = 0;
    const std::size_t before = pending_.size();
    // Room for capacity frames: stereo with a capacity of 1152 appends 2304 floats, and the buffer
    // is cut back below to what was actually converted.
    pending_.resize(before + static_cast<std::size_t>(capacity) * channels_);
    auto* output = reinterpret_cast<std::uint8_t*>(pending_.data() + before);
    const int converted =
        swr_convert(resampler_.get(), &output, capacity,
                    decoded ? const_cast<const std::uint8_t**>(frame_->extended_data) : nullptr, inputFrames);
    if (converted < 0) {
        pending_.resize(before);
        check(converted, "Cannot read \"" + reader_.path() + "\": resampling failed");
    }
    pending_.resize(before + static_cast<std::size_t>(converted) * channels_);
    // A flush that still yields samples returns true and is tried again on the next call. Only a
    // flush that yields none sets ended_, and the call after that returns false.
    if (decoded)
        av_frame_unref(frame_.get());
    else if (converted == 0)
        ended_ = true;
    return true;
}

std::size_t AudioDecoder::take(float* out, std::size_t frames)
{
    std::size_t done = 0;
    while (done < frames) {
        // Counted in whole frames, because pending_ grows and shrinks only by multiples of
        // channels_.
        const std::size_t available = (pending_.size() - pendingStart_) / static_cast<std::size_t>(channels_);
        if (available == 0) {
            if (!decodeMore())
                break;
            continue;
        }
        const std::size_t count = std::min(available, frames - done);
        const std::size_t values = count * static_cast<std::size_t>(channels_);
        // A null out, as skip passes, drops the frames without copying them.
        if (out != nullptr)
            std::memcpy(out + done * static_cast<std::size_t>(channels_), pending_.data() + pendingStart_,
                        values * sizeof(float));
        pendingStart_ += values;
        done += count;
    }
    return done;
}

std::size_t AudioDecoder::read(float* out, std::size_t frames)
{
    return take(out, frames);
}

std::size_t AudioDecoder::skip(std::size_t frames)
{
    return take(nullptr, frames);
}

DecodedAudio decodeAudioFile(const std::string& path, int sampleRate, int channels)
{
    AudioDecoder decoder(path, sampleRate, channels);
    DecodedAudio audio;
    audio.sampleRate = decoder.sampleRate();
    audio.channels = decoder.channels();
    constexpr std::size_t kBlock = 16384;
    // Reserves the length rounded up by one second: 2500 ms at 44100 Hz stereo gives 3 * 44100 * 2
    // = 264600 floats.
    if (decoder.durationMs() > 0)
        audio.samples.reserve(static_cast<std::size_t>(decoder.durationMs() / 1000 + 1) *
                              static_cast<std::size_t>(audio.sampleRate) * static_cast<std::size_t>(channels));
    for (;;) {
        const std::size_t start = audio.samples.size();
        // Grows by a full block, reads into it, then shrinks to what was read; a short read marks
        // the end.
        audio.samples.resize(start + kBlock * static_cast<std::size_t>(channels));
        const std::size_t got = decoder.read(audio.samples.data() + start, kBlock);
        audio.samples.resize(start + got * static_cast<std::size_t>(channels));
        if (got < kBlock)
            break;
    }
    return audio;
}

} // namespace corvel::media
