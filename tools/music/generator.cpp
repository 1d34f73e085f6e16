#include "generator.h"

#include <chrono>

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
    result.master = master(mix.audio, settings);
    result.audio = std::move(mix.audio);
    result.levels = std::move(mix.levels);
    auto mastered = Clock::now();
    result.renderSeconds = std::chrono::duration<double>(rendered - started).count();
    result.masterSeconds = std::chrono::duration<double>(mastered - rendered).count();
    return result;
}

StereoBuffer alignForMp3(const StereoBuffer& audio) {
    const std::size_t shift = std::min<std::size_t>(kMp3DecodedDelay, audio.frames());
    StereoBuffer aligned;
    aligned.left.assign(audio.left.begin() + static_cast<std::ptrdiff_t>(shift), audio.left.end());
    aligned.right.assign(audio.right.begin() + static_cast<std::ptrdiff_t>(shift), audio.right.end());
    return aligned;
}

}  // namespace music
