// Plays a music file beside the demo clock, as the show does, and prints how
// far the music position is from the clock: right after each control
// (seek, pause, resume, back-seek) and over the stretches between them, so
// the drift of the sound device against the steady clock shows.
//
//   bench_music_drift [music file] [seconds]   (default: the show's music, 30 s)
//
// Run it from the stage folder. With SDL's dummy driver (no sound device)
// the channel follows the steady clock, so only the controls are measured.
#include "demo/demo_clock.h"
#include "demo/music.h"
#include "demo/timeline.h"
#include "demo/timing_controls.h"
#include "demo/timing_inputs.h"
#include "platform/fmod_sound.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

double musicMinusClock(const Music& music, const DemoClock& clock)
{
    unsigned int position = 0;
    music.channel()->getPosition(&position, FMOD_TIMEUNIT_MS);
    return double(position) - double(clock.time);
}

// The differences seen between two controls; the drift is the slope of a
// least-squares line through them.
struct Stretch {
    const char* after;
    double worst = 0.0;
    double n = 0.0, sumT = 0.0, sumD = 0.0, sumTT = 0.0, sumTD = 0.0;

    void add(double seconds, double difference)
    {
        worst = std::max(worst, std::abs(difference));
        n += 1.0;
        sumT += seconds;
        sumD += difference;
        sumTT += seconds * seconds;
        sumTD += seconds * difference;
    }

    double msPerMinute() const
    {
        const double denominator = n * sumTT - sumT * sumT;
        return denominator > 0.0 ? (n * sumTD - sumT * sumD) / denominator * 60.0 : 0.0;
    }
};

void report(const Stretch& stretch)
{
    std::printf("%-11s worst |music - clock| %6.2f ms, drift %+7.2f ms per minute (%.0f samples)\n", stretch.after,
        stretch.worst, stretch.msPerMinute(), stretch.n);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string file = argc > 1 ? argv[1] : kMusicFileName;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 30.0;

    DemoClock clock;
    Music music;
    TimingInputs inputs;
    g_demoClock = &clock;
    g_music = &music;
    g_timingInputs = &inputs;

    const auto opening = SteadyClock::now();
    music.initMusic(false);
    const auto loading = SteadyClock::now();
    music.loadMusic(file.c_str());
    const auto loaded = SteadyClock::now();
    std::printf("opening the device %.0f ms, decoding the music %.0f ms\n",
        std::chrono::duration<double, std::milli>(loading - opening).count(),
        std::chrono::duration<double, std::milli>(loaded - loading).count());
    music.playMusic(false);
    if (music.channel() == nullptr) {
        std::fprintf(stderr, "Cannot play \"%s\".\n", file.c_str());
        return 1;
    }
    clock.reset(0);
    updateClock();
    updateClock();
    const char* driver = SDL_GetCurrentAudioDriver();
    std::printf("music \"%s\", audio driver %s, %.0f s\n", file.c_str(), driver != nullptr ? driver : "none", seconds);

    // Controls at fixed fractions of the run; the first stretch is the start.
    const char* names[] = {"start", "seek +1000", "pause", "resume", "seek -1000", "seek +2000"};
    const double at[] = {0.0, 0.2, 0.4, 0.45, 0.6, 0.8};
    const int controls = 6;
    int next = 1;
    Stretch stretch{names[0]};
    const auto start = SteadyClock::now();
    for (;;) {
        const double elapsed = std::chrono::duration<double>(SteadyClock::now() - start).count();
        if (elapsed >= seconds)
            break;
        if (next < controls && elapsed >= at[next] * seconds) {
            report(stretch);
            switch (next) {
            case 1: seek(1000); break;
            case 2: togglePause(); break;
            case 3: togglePause(); break;
            case 4: seekBack1000(); break;
            case 5: seek(2000); break;
            }
            stretch = Stretch{names[next]};
            ++next;
        }
        updateClock();
        stretch.add(elapsed, musicMinusClock(music, clock));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    report(stretch);

    music.releaseMusic();
    g_demoClock = nullptr;
    g_music = nullptr;
    g_timingInputs = nullptr;
    return 0;
}
