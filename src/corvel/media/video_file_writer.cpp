/*
 * Ties the video encoder, picture converter, file writer and optional music decoder and sound
 * encoder together in Parts. The members are built so that the file gets all its streams before
 * start() writes the header. Each picture is converted, stamped with its index as time, encoded
 * and drained into the file. Sound is then fed up to the end of the pictures so far, in whole
 * encoder frames only. finish() flushes the video, sends the last partial sound frame, flushes the
 * audio and then finishes the file.
 */
#include "corvel/media/video_file_writer.h"

#include "corvel/media/audio_decoder.h"
#include "corvel/media/media_error.h"
#include "corvel/media/media_file_writer.h"
#include "corvel/media/picture_converter.h"

#include <algorithm>
#include <vector>

namespace corvel::media {

struct VideoFileWriter::Parts {
    explicit Parts(const VideoFileSettings& s)
        : settings(s),
          file(s.path),
          video(s.video, true),
          converter(s.video.width, s.video.height),
          packet(makePacket())
    {
        videoStream = file.addStream(video);
        // A sound stream is added only when there is a music path; otherwise audioStream stays -1
        // and audio stays null.
        if (!s.musicPath.empty())
            openSound();
        file.start();
    }

    void openSound()
    {
        music = std::make_unique<AudioDecoder>(settings.musicPath, settings.audio.sampleRate,
                                               settings.audio.channels);
        audio = std::make_unique<Encoder>(settings.audio, true);
        audioStream = file.addStream(*audio);
        // Example: a start of 1500 ms at 48000 Hz skips 72000 samples. Music shorter than that
        // marks the sound incomplete, so feedSound sends none.
        const std::int64_t skip = av_rescale(settings.musicStartMs, settings.audio.sampleRate, 1000);
        if (skip > 0 && music->skip(static_cast<std::size_t>(skip)) < static_cast<std::size_t>(skip))
            soundComplete = false;
        // An encoder frame size of 0 falls back to 1024 samples a frame.
        const int frameSize = audio->frameSize() > 0 ? audio->frameSize() : 1024;
        // samples holds one frame of interleaved samples for all channels.
        samples.resize(static_cast<std::size_t>(frameSize) * static_cast<std::size_t>(settings.audio.channels));
        soundFrame = makeFrame();
        soundFrame->format = audio->context()->sample_fmt;
        soundFrame->nb_samples = frameSize;
        soundFrame->sample_rate = settings.audio.sampleRate;
        check(av_channel_layout_copy(&soundFrame->ch_layout, &audio->context()->ch_layout), "No memory for sound");
        check(av_frame_get_buffer(soundFrame.get(), 0), "No memory for sound");
    }

    void drain(Encoder& encoder, int stream)
    {
        while (encoder.receive(packet.get()))
            file.write(packet.get(), stream, encoder.context()->time_base);
    }

    // Sound frames of the music until the sound reaches the end of the
    // pictures written so far (at the end, up to exactly there).
    void feedSound(bool last)
    {
        if (!audio)
            return;
        const AVRational rate = settings.video.frameRate;
        // Example: 30 pictures at 30/1 and 48000 Hz give a target of 30 * 48000 * 1 / 30 = 48000
        // samples.
        const std::int64_t target =
            av_rescale(pictures, std::int64_t {settings.audio.sampleRate} * rate.den, rate.num);
        const int frameSize = static_cast<int>(samples.size()) / settings.audio.channels;
        while (soundComplete && soundSent < target) {
            const std::int64_t wanted = std::min<std::int64_t>(frameSize, target - soundSent);
            // Before the end, only whole encoder frames go out; the remainder waits for a later
            // picture or for finish().
            if (wanted < frameSize && !last)
                break;
            const std::size_t got = music->read(samples.data(), static_cast<std::size_t>(wanted));
            if (got < static_cast<std::size_t>(wanted))
                soundComplete = false;
            if (got == 0)
                break;
            sendSound(static_cast<int>(got));
        }
    }

    void sendSound(int count)
    {
        check(av_frame_make_writable(soundFrame.get()), "No memory for sound");
        soundFrame->nb_samples = count;
        const int channels = settings.audio.channels;
        for (int c = 0; c < channels; ++c) {
            // Sample i of channel c sits at i * channels + c in samples; the frame takes one float
            // plane per channel.
            auto* plane = reinterpret_cast<float*>(soundFrame->extended_data[c]);
            for (int i = 0; i < count; ++i)
                plane[i] = samples[static_cast<std::size_t>(i * channels + c)];
        }
        // Sound time is counted in samples, so pts is the number of samples already sent.
        soundFrame->pts = soundSent;
        audio->send(soundFrame.get());
        soundSent += count;
        drain(*audio, audioStream);
    }

    VideoFileSettings settings;
    MediaFileWriter file;
    Encoder video;
    PictureConverter converter;
    PacketPtr packet;
    int videoStream = 0;
    std::unique_ptr<AudioDecoder> music;
    std::unique_ptr<Encoder> audio;
    int audioStream = -1;
    FramePtr soundFrame;
    std::vector<float> samples;
    std::int64_t pictures = 0;
    std::int64_t soundSent = 0;
    bool soundComplete = true;
};

VideoFileWriter::VideoFileWriter(const VideoFileSettings& settings) : parts_(std::make_unique<Parts>(settings)) {}

VideoFileWriter::~VideoFileWriter() = default;

void VideoFileWriter::writePicture(const unsigned char* bgrx, int pitch)
{
    Parts& p = *parts_;
    AVFrame* picture = p.converter.convert(bgrx, pitch);
    picture->pts = p.pictures;
    p.video.send(picture);
    ++p.pictures;
    p.drain(p.video, p.videoStream);
    p.feedSound(false);
}

void VideoFileWriter::finish()
{
    Parts& p = *parts_;
    // A second call returns at once.
    if (p.file.finished())
        return;
    // A null frame flushes the encoder, so the drain writes its delayed packets.
    p.video.send(nullptr);
    p.drain(p.video, p.videoStream);
    if (p.audio) {
        p.feedSound(true);
        p.audio->send(nullptr);
        p.drain(*p.audio, p.audioStream);
    }
    p.file.finish();
}

std::int64_t VideoFileWriter::pictures() const
{
    return parts_->pictures;
}

double VideoFileWriter::seconds() const
{
    const AVRational rate = parts_->settings.video.frameRate;
    // Example: 90 pictures at 30/1 give 90 * 1 / 30 = 3.0 seconds.
    return static_cast<double>(parts_->pictures) * rate.den / rate.num;
}

bool VideoFileWriter::soundComplete() const
{
    return parts_->soundComplete;
}

const std::string& VideoFileWriter::path() const
{
    return parts_->file.path();
}

} // namespace corvel::media
