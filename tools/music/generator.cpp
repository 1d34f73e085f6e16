/*
 * Drives a whole render: renderShow renders the mix, fades it at the score's end, masters it with
 * the score's target and ceiling, then measures each section and times both stages. The other two
 * functions copy a clamped range of frames into a new buffer.
 */
#include "generator.h"

#include <algorithm>
#include <chrono>

#include "loudness.h"

namespace music {

Rendering renderShow(const Score& score) {
    using Clock = std::chrono::steady_clock;
    Rendering result;
    auto started = Clock::now();
    Mix mix = renderMix(score);
    fadeOutAt(mix.audio, secondsToSample(score.end), score.fadeOut);
    auto rendered = Clock::now();
    MasterSettings settings;
    settings.targetLufs = score.targetLufs;
    settings.ceilingDbtp = score.ceilingDbtp;
    // master reads mix.audio before the next line moves it out; swapping the two lines would pass
    // it a moved-from buffer.
    result.master = master(mix.audio, settings);
    result.audio = std::move(mix.audio);
    for (std::size_t i = 0; i < score.sections.size(); ++i)
        result.sectionLoudness.push_back(
            loudnessBetween(result.audio, sectionStartSample(score, i), sectionStartSample(score, i + 1)));
    result.levels = std::move(mix.levels);
    auto mastered = Clock::now();
    result.renderSeconds = std::chrono::duration<double>(rendered - started).count();
    result.masterSeconds = std::chrono::duration<double>(mastered - rendered).count();
    return result;
}

double loudnessBetween(const StereoBuffer& audio, long long from, long long to) {
    // Clamping keeps 0 <= from <= to <= frames: from -100 and to 50 become 0 and 50.
    from = std::clamp<long long>(from, 0, static_cast<long long>(audio.frames()));
    to = std::clamp<long long>(to, from, static_cast<long long>(audio.frames()));
    StereoBuffer part;
    part.left.assign(audio.left.begin() + from, audio.left.begin() + to);
    part.right.assign(audio.right.begin() + from, audio.right.begin() + to);
    return integratedLoudness(part);
}

StereoBuffer alignForMp3(const StereoBuffer& audio) {
    const std::size_t shift = std::min<std::size_t>(kMp3DecodedDelay, audio.frames());
    StereoBuffer aligned;
    aligned.left.assign(audio.left.begin() + static_cast<std::ptrdiff_t>(shift), audio.left.end());
    aligned.right.assign(audio.right.begin() + static_cast<std::ptrdiff_t>(shift), audio.right.end());
    return aligned;
}

}  // namespace music
