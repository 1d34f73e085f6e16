// The per-frame visibility walk of a paint canvas over a full ring of 1000
// strokes: bounds (cached, or recomputed for strokes that moved) and the
// frustum test. Budget: 0.2 ms per frame.
#include "app/lcg_random.h"
#include "paint/stroke_ring.h"

#include <benchmark/benchmark.h>

namespace {

// Fills every stroke of the ring to its point capacity from a generator with its default seed, so
// the layout is the same on each run: each stroke starts at x in [-40, 40] and z in [-10, 50] and
// climbs slowly in both. The camera at the origin looks along +z with a far plane of 25, so only
// part of the ring can be visible.
struct FullRing {
    StrokeRing ring;
    ViewFrustum frustum;
    std::vector<Stroke*> visible;

    FullRing()
    {
        LcgRandom random;
        for (int s = 0; s < StrokeRing::kCapacity; ++s) {
            auto stroke = ring.newStroke();
            const float x = random.next() * 80.0f - 40.0f;
            const float z = random.next() * 60.0f - 10.0f;
            for (int i = 0; i < StrokeRing::kStrokeCapacity; ++i) {
                StrokePoint p;
                p.x = x + 0.02f * static_cast<float>(i);
                p.y = random.next() - 0.5f;
                p.z = z + 0.01f * static_cast<float>(i);
                stroke->addPoint(p);
            }
        }
        D3DXMATRIX view;
        D3DXMATRIX projection;
        const D3DXVECTOR3 eye(0, 0, 0);
        const D3DXVECTOR3 at(0, 0, 1);
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 0.8f, 0.1f, 25.0f);
        frustum.build(projection, view, 0.1f, 25.0f);
        visible.reserve(2000);
    }
};

void visibilityWalk(benchmark::State& state)
{
    FullRing ring;
    // Argument 1 marks every stroke's bounds dirty before each walk, so all bounds are recomputed;
    // 0 keeps the cached bounds.
    const bool moving = state.range(0) != 0;
    for (auto _ : state) {
        if (moving)
            for (const auto& stroke : ring.ring)
                stroke->attributes->boundsDirty = true;
        ring.ring.collectVisible(ring.frustum, ring.visible);
        benchmark::DoNotOptimize(ring.visible.data());
    }
    // The count left by the last walk.
    state.counters["visible"] = static_cast<double>(ring.visible.size());
}

} // namespace

BENCHMARK(visibilityWalk)->Arg(0)->Arg(1)->ArgName("bounds_recomputed")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
