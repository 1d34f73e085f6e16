// The CPU side of drawing the generated ground from a camera flying over it:
// the visibility walk, the painting of the visible strokes and the draw
// calls with their uploads, on a device that records calls and executes
// none. Reports quads and draws per frame.
#include "corvel/directx/display_device.h"
#include "paint/brush_set.h"
#include "paint/paint_canvas.h"
#include "paint/paint_renderer.h"
#include "paint/stroke_painter.h"
#include "platform/d3d9_call_log.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void groundFrame(benchmark::State& state)
{
    D3DDISPLAYMODE mode {};
    mode.Width = 64;
    mode.Height = 64;
    mode.Format = D3DFMT_X8R8G8B8;
    corvel::directx::initRecordOnlyDevice(mode);
    {
        D3DCallLog log(corvel::directx::getDevice());
        PaintCanvas canvas;
        const auto brushes = generateGround(&canvas);
        PaintRenderer renderer;
        float z = -290.0f;
        std::int64_t quads = 0;
        std::int64_t draws = 0;
        std::int64_t frames = 0;
        for (auto _ : state) {
            // Low over the ground (y grows downwards), looking ahead and down.
            renderer.setCamera({0.0f, 6.0f, z}, {0.0f, 0.45f, 1.0f}, {0.0f, -1.0f, 0.0f});
            canvas.setTime(canvas.time() + 0.016f);
            log.clear();
            canvas.draw(renderer, renderer.view);
            for (const D3DCall& call : log.calls())
                if (call.kind == D3DCallKind::DrawIndexedPrimitive) {
                    quads += call.c / 2;
                    ++draws;
                }
            ++frames;
            z = z < 280.0f ? z + 0.5f : -290.0f;
        }
        state.counters["quads_per_frame"] = static_cast<double>(quads) / static_cast<double>(frames);
        state.counters["draws_per_frame"] = static_cast<double>(draws) / static_cast<double>(frames);
    }
    corvel::directx::releaseDevice();
}

} // namespace

BENCHMARK(groundFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
