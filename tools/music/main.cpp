// Generates the show's music: renders the score, masters it, encodes it to
// MP3 and prints its timing, levels and loudness.
//
//   music_generator OUTPUT.mp3 [--wav FILE [--from SECONDS] [--to SECONDS]]
//
// --wav also writes the mastered mix (or the stretch between --from and --to)
// as a WAV file, for listening while changing the score.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <exception>
#include <string>

#include "dsp.h"
#include "file_output.h"
#include "generator.h"

namespace {

// Command-line settings; `to` defaults to 1e9 seconds, which main caps at 1e6 seconds before
// turning it into a sample index, so leaving out --to asks for everything after --from.
struct Options {
    std::string output;
    std::string wav;
    double from = 0.0;
    double to = 1e9;
};

// Walks argv once and returns false after printing a message on the first error, which main turns
// into exit code 2. Options may come before or after the output path, --from and --to are accepted
// even without --wav, and a repeated option overwrites the earlier value.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Consumes the next argument by advancing i, so the outer loop skips it; returns null when
        // the option is the last argument.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "music_generator: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        // Accepts only text that strtod reads to its end: "12.5" passes, but "12s" fails because
        // end stops at 's', and "" fails because end equals text.
        auto number = [&](const char* name, double& target) {
            const char* text = value(name);
            if (!text) return false;
            char* end = nullptr;
            target = std::strtod(text, &end);
            if (end == text || *end) {
                std::fprintf(stderr, "music_generator: %s takes seconds, not \"%s\"\n", name, text);
                return false;
            }
            return true;
        };
        if (arg == "--wav") {
            const char* text = value("--wav");
            if (!text) return false;
            options.wav = text;
        } else if (arg == "--from") {
            if (!number("--from", options.from)) return false;
        } else if (arg == "--to") {
            if (!number("--to", options.to)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "music_generator: unknown option %s\n", arg.c_str());
            return false;
        } else if (options.output.empty()) {
            options.output = arg;
        } else {
            std::fprintf(stderr, "music_generator: more than one output file given\n");
            return false;
        }
    }
    if (options.output.empty()) {
        std::fprintf(stderr, "usage: music_generator OUTPUT.mp3 [--wav FILE [--from SECONDS] [--to SECONDS]]\n");
        return false;
    }
    return true;
}

void printReport(const music::Score& score, const music::Rendering& rendering, std::size_t mp3Bytes,
                 double encodeSeconds, double processorSeconds) {
    std::printf("music: %zu sections\n", score.sections.size());
    for (std::size_t i = 0; i < score.sections.size(); ++i) {
        const music::Section& s = score.sections[i];
        std::printf("  %-12s %7.3f s  %3d bars  %6.2f bpm  %6.1f LUFS\n", s.name.c_str(),
                    static_cast<double>(music::sectionStartSample(score, i)) / music::kSampleRate, s.bars,
                    music::sectionTempo(score, i), rendering.sectionLoudness[i]);
    }
    std::printf("music: track levels before mastering, dBFS: peak, then rms in each section\n  %-12s %6s", "", "peak");
    // %9.9s cuts each section name to nine characters so the header lines up with the rms columns
    // below.
    for (const music::Section& s : score.sections) std::printf(" %9.9s", s.name.c_str());
    std::printf("\n");
    for (const music::TrackLevel& level : rendering.levels) {
        // The floor of 1e-6 keeps a silent track from asking for the decibels of zero.
        std::printf("  %-12s %6.1f", level.name.c_str(), music::gainToDb(std::max(level.peak, 1e-6f)));
        for (float rms : level.sectionRms) {
            // An rms under 1e-5 prints as a dot, marking sections where the track is effectively
            // silent.
            if (rms < 1e-5f) std::printf(" %9s", ".");
            else std::printf(" %9.1f", music::gainToDb(rms));
        }
        std::printf("\n");
    }
    const music::MasterReport& m = rendering.master;
    std::printf("music: integrated loudness %.2f LUFS, true peak %.2f dBTP, sample peak %.2f dBFS\n", m.loudness,
                m.truePeak, m.samplePeak);
    // The limiter fractions are multiplied by 100 to print as percentages.
    std::printf("music: make-up gain %.2f dB; limiting: deepest %.2f dB, over 1 dB %.1f %% of the time, over 3 dB %.1f %%\n",
                m.gainDb, m.deepestReduction, 100.0 * m.limitedOver1Db, 100.0 * m.limitedOver3Db);
    std::printf("music: %.2f s long, %zu bytes of MP3\n", static_cast<double>(rendering.audio.frames()) / music::kSampleRate,
                mp3Bytes);
    std::printf("music: wall time: synthesis %.2f s, mastering %.2f s, encoding %.2f s; processor time %.2f s in all\n",
                rendering.renderSeconds, rendering.masterSeconds, encodeSeconds, processorSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    try {
        const music::Score& score = music::showScore();
        music::Rendering rendering = music::renderShow(score);
        // Only encoding is timed here; the synthesis and mastering times arrive inside rendering.
        auto encodeStart = std::chrono::steady_clock::now();
        std::vector<std::uint8_t> mp3 = music::encodeMp3(music::alignForMp3(rendering.audio), music::Mp3Settings{});
        double encodeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - encodeStart).count();
        music::writeFileAtomically(options.output, mp3);
        if (!options.wav.empty()) {
            // A negative sample index is clamped to 0 before the size_t cast, which would
            // otherwise wrap it to a huge value.
            auto from = static_cast<std::size_t>(std::max(0LL, music::secondsToSample(options.from)));
            auto to = static_cast<std::size_t>(std::max(0LL, music::secondsToSample(std::min(options.to, 1e6))));
            music::writeFileAtomically(options.wav, music::wavBytes(rendering.audio, from, to));
        }
        // std::clock reports the processor time the program has used so far, covering synthesis,
        // mastering and encoding together.
        printReport(score, rendering, mp3.size(), encodeSeconds, static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "music_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
