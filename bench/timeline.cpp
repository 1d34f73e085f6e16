// Per-frame work of the timeline: the clock update, a physics catch-up with
// the part schedule, and camera sampling (against a plain linear blend of
// the same waypoints as the baseline).
#include "demo/camera/camera_path.h"
#include "demo/demo_clock.h"
#include "demo/demo_part.h"
#include "demo/demo_part_manager.h"
#include "demo/physics_world.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

namespace {

// A deterministic tick source: each call advances 16 and returns the new value, so the first call
// gives 1'000'016.
struct StepTicks final : TickSource {
    std::int64_t now = 1'000'000;
    std::int64_t ticks() override { return now += 16; }
};

// A part that does nothing, so only the manager's and the world's own work is timed.
struct IdlePart final : DemoPart {
    void activate(std::int32_t) override {}
    void deactivate() override {}
    void render() override {}
};

// Nine waypoints 3000 ms apart, from 0 to 24000, with positions, directions and colours that vary
// by index.
CameraPath nineWaypoints()
{
    CameraPath path;
    for (int i = 0; i < 9; ++i) {
        CameraWaypoint waypoint;
        waypoint.t = 3000.0 * i;
        waypoint.p = {float(i), 0.8f, float(i % 3)};
        waypoint.d = {0.0f, -0.3f, float(i % 2) - 0.5f};
        waypoint.u = {0.0f, 1.0f, 0.0f};
        waypoint.color = 0xFF000000u | static_cast<D3DCOLOR>(i * 0x1F1F1F);
        path.addWaypoint(waypoint);
    }
    return path;
}

void BM_DemoClockUpdate(benchmark::State& state)
{
    StepTicks ticks;
    DemoClock clock{ticks};
    for (auto _ : state) {
        clock.update(false, 0, 0);
        benchmark::DoNotOptimize(clock.smoothedDeltaSeconds);
    }
}
BENCHMARK(BM_DemoClockUpdate);

// One second of steps (100) with the part manager registered.
void BM_PhysicsCatchUpOneSecond(benchmark::State& state)
{
    StepTicks ticks;
    DemoClock clock{ticks};
    DemoPartManager manager{clock};
    manager.addPart(0, boost::make_shared<IdlePart>(), 0, 1'000'000'000);
    manager.activateCurrent(0);
    PhysicsWorld world{clock};
    world.add(&manager);
    for (auto _ : state) {
        // Each iteration restarts the world at 0 and sets the clock to 990 ms, so the single step
        // call has to catch up the whole span.
        world.restart(0);
        clock.time = 990;
        world.step();
        benchmark::DoNotOptimize(world.stepCount);
    }
}
BENCHMARK(BM_PhysicsCatchUpOneSecond);

void BM_CameraPathSample(benchmark::State& state)
{
    CameraPath path = nineWaypoints();
    double time = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(path.sample(time).p);
        // Time wraps once it passes 26000, which lies beyond the last waypoint, so times past the
        // end are sampled too.
        time = time > 26000.0 ? 0.0 : time + 16.6;
    }
}
BENCHMARK(BM_CameraPathSample);

// Baseline: find the segment the same way and blend two positions linearly.
void BM_LinearBlendBaseline(benchmark::State& state)
{
    CameraPath path = nineWaypoints();
    double time = 0.0;
    for (auto _ : state) {
        std::size_t i = 0;
        // A linear search for a.t <= time < b.t: at 4500 it stops at 1, giving f = 0.5; past 24000
        // no segment matches, so i ends at 8, b is waypoint 8 as well, and f is 0.
        while (i + 1 < path.waypoints.size() && !(path.waypoints[i].t <= time && time < path.waypoints[i + 1].t))
            ++i;
        const CameraWaypoint& a = path.waypoints[i];
        const CameraWaypoint& b = path.waypoints[std::min(i + 1, path.waypoints.size() - 1)];
        const auto f = static_cast<float>(b.t > a.t ? (time - a.t) / (b.t - a.t) : 0.0);
        benchmark::DoNotOptimize(a.p + (b.p - a.p) * f);
        time = time > 26000.0 ? 0.0 : time + 16.6;
    }
}
BENCHMARK(BM_LinearBlendBaseline);

} // namespace

BENCHMARK_MAIN();
