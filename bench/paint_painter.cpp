// paintToBuffer throughput: the quads of a full 64-point stroke (1261 quads
// at the default step) against a plain copy of the same number of bytes in
// the same run. Target: painting costs at most three copies.
#include "corvel/directx/display_device.h"
#include "paint/paint_vertex.h"
#include "paint/stroke_painter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Creates the record-only device for the scope of one benchmark function and releases it on
// destruction; declared first in paintToBuffer, it outlives the painter built after it.
struct RecordOnlyDevice {
    RecordOnlyDevice()
    {
        D3DDISPLAYMODE mode {};
        mode.Width = 64;
        mode.Height = 64;
        mode.Format = D3DFMT_X8R8G8B8;
        corvel::directx::initRecordOnlyDevice(mode);
    }
    ~RecordOnlyDevice() { corvel::directx::releaseDevice(); }
};

// A 64-point stroke built once: the static keeps it between runs, and the empty-point check fills
// it only on the first call. Points step 0.1 in x, cycle y through seven heights and size through
// five, all at z 3, with colours forced opaque.
Stroke& fullStroke()
{
    static Stroke stroke(64);
    if (stroke.pointCount() == 0) {
        for (int i = 0; i < 64; ++i) {
            StrokePoint p;
            p.x = 0.1f * static_cast<float>(i);
            p.y = 0.05f * static_cast<float>(i % 7);
            p.z = 3.0f;
            p.color = 0xFF000000u | static_cast<D3DCOLOR>(i * 0x030507);
            p.size = 0.2f + 0.01f * static_cast<float>(i % 5);
            stroke.addPoint(p);
        }
    }
    return stroke;
}

void paintToBuffer(benchmark::State& state)
{
    RecordOnlyDevice device;
    PaintStrokePainter painter;
    D3DXMATRIX view;
    D3DXMatrixTranslation(&view, 0.5f, -1.0f, 2.0f);
    Stroke& stroke = fullStroke();
    std::int64_t quads = 0;
    for (auto _ : state) {
        painter.paintToBuffer(&view, &stroke, 1.0f);
        // The quad count after each call is summed, so the rate counter reports quads painted per
        // second.
        quads += painter.quadCount;
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kIsRate);
    // Four vertices per quad is the same formula as in plainCopy, so the two byte rates compare
    // directly.
    state.SetBytesProcessed(quads * 4 * static_cast<std::int64_t>(sizeof(PaintVertex)));
}

// The same bytes, copied.
void plainCopy(benchmark::State& state)
{
    // The byte count of the 1261 quads of the full stroke; the destination is sized like the
    // painter's vertex buffer.
    const std::size_t bytes = 1261u * 4u * sizeof(PaintVertex);
    std::vector<unsigned char> source(bytes, 1);
    std::vector<unsigned char> destination(StrokePainter::kBufferVertices * sizeof(PaintVertex));
    std::int64_t quads = 0;
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::ClobberMemory();
        quads += 1261;
    }
    state.counters["quads"] = benchmark::Counter(static_cast<double>(quads), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(quads * 4 * static_cast<std::int64_t>(sizeof(PaintVertex)));
}

} // namespace

BENCHMARK(plainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(paintToBuffer)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
