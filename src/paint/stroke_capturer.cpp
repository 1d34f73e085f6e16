/*
 * Turns pointer movement into strokes on a canvas. StrokeCapturerImp is a pointer listener for its
 * whole life, tracking button 0 and the last ten pointer positions. update runs once per frame and
 * decides from those samples whether the pointer is moving. While it moves with the button down,
 * or with the button forced, update opens a stroke from the canvas if none is open and appends the
 * pointer position carried into world space. The first frame without that ends the stroke. Every
 * stroke opened is also held in capturedStrokes, which saveStrokes writes out.
 */
#include "paint/stroke_capturer.h"

#include "app/config.h"
#include "app/debug_log.h"
#include "app/pointer_listener.h"
#include "app/pointer_position.h"
#include "app/pointer_registry.h"
#include "paint/paint_canvas.h"
#include "paint/stroke.h"
#include "serializer/serializer.h"

#include <boost/circular_buffer.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kMotionSamples = 10;
constexpr float kMotionThreshold = 0.03f;
// Pointer x and y are scaled by these reaches and placed at kCaptureDepth along the view's z, and
// the inverse view then carries them into world space.
constexpr float kPointerReachX = 1.1f;
constexpr float kPointerReachY = 1.35f;
constexpr float kCaptureDepth = 1.4f;
constexpr float kMinimumSize = 0.01f;

} // namespace

class StrokeCapturer::StrokeCapturerImp : public PointerListener {
public:
    StrokeCapturerImp()
        : forceMouseButton(Config::instance().getString("force_mouse_button") == "true"),
          recentSamples(kMotionSamples)
    {
        capturedStrokes.reserve(64);
        // Registering here and unregistering in the destructor tie the pointer callbacks to this
        // object's lifetime.
        addPointerListener(this);
    }

    ~StrokeCapturerImp() override { removePointerListener(this); }

    void pointerButton(std::int32_t button, bool pressed) override
    {
        if (button == 0)
            buttonDown = pressed ? 1 : 0;
    }

    // The net movement over the last ten samples: the summed steps from the
    // newest back to the oldest.
    bool motionTest() const
    {
        // With fewer than ten samples there is no motion, so nothing is captured during the first
        // nine frames after construction.
        if (recentSamples.size() < kMotionSamples)
            return false;
        Vector3 total{0.0f, 0.0f, 0.0f};
        // The steps telescope, so the total equals the oldest sample minus the newest. A pointer
        // that moves away and comes back within ten frames therefore counts as still.
        for (std::size_t i = recentSamples.size() - 1; i > 0; --i) {
            total.x += recentSamples[i - 1].x - recentSamples[i].x;
            total.y += recentSamples[i - 1].y - recentSamples[i].y;
            total.z += recentSamples[i - 1].z - recentSamples[i].z;
        }
        return std::sqrt(total.x * total.x + total.y * total.y + total.z * total.z) > kMotionThreshold;
    }

    int buttonDown = 0;
    bool moving = false;
    PaintCanvas* canvas = nullptr;
    Stroke* currentStroke = nullptr;
    corvel::directx::VornTexture* brushTexture = nullptr;
    bool forceMouseButton;
    boost::circular_buffer<Vector3> recentSamples;
    std::vector<boost::shared_ptr<Stroke>> capturedStrokes;
};

StrokeCapturer::StrokeCapturer() : imp(std::make_unique<StrokeCapturerImp>())
{
    g_strokeCapturer = this;
}

StrokeCapturer::~StrokeCapturer()
{
    // The pointer is cleared only if it still points here, so destroying an older capturer after a
    // newer one took over keeps the newer one reachable.
    if (g_strokeCapturer == this)
        g_strokeCapturer = nullptr;
}

void StrokeCapturer::setCanvas(PaintCanvas* canvas)
{
    imp->canvas = canvas;
}

void StrokeCapturer::setBrushTexture(corvel::directx::VornTexture* brushTexture)
{
    imp->brushTexture = brushTexture;
}

bool StrokeCapturer::update(std::int64_t timeMs, const D3DXMATRIX& view, float sizeParam)
{
    // The ring holds ten samples, so once full each push drops the oldest.
    imp->recentSamples.push_back(g_pointerPosition);
    imp->moving = imp->motionTest();
    if (imp->moving && (imp->forceMouseButton || imp->buttonDown != 0)) {
        if (!imp->currentStroke) {
            // Without a canvas no stroke opens, and the sample is dropped every frame until a
            // canvas is set.
            if (!imp->canvas)
                return false;
            boost::shared_ptr<Stroke> stroke = imp->canvas->newStroke();
            // The stroke is held here as well as by the canvas, so saveStrokes still reaches every
            // stroke captured since start.
            imp->capturedStrokes.push_back(stroke);
            debugLog("New stroke!\n");
            stroke->attributes->brushTexture = imp->brushTexture;
            imp->currentStroke = stroke.get();
        }
        D3DXMATRIX inverseView;
        D3DXMatrixInverse(&inverseView, nullptr, &view);
        const D3DXVECTOR3 inView(g_pointerPosition.x * kPointerReachX, g_pointerPosition.y * kPointerReachY,
                                 kCaptureDepth);
        D3DXVECTOR4 world;
        D3DXVec3Transform(&world, &inView, &inverseView);
        StrokePoint point;
        point.x = world.x;
        point.y = world.y;
        point.z = world.z;
        point.color = g_captureColor;
        // sizeParam is taken as 0 to 255: 51 gives 0.2, and anything below about 2.55 gives the
        // 0.01 floor.
        point.size = std::max(std::max(sizeParam, kMinimumSize) / 255.0f, kMinimumSize);
        point.time = static_cast<double>(timeMs);
        imp->currentStroke->addPoint(point);
        // update returns false while the stroke grows; only the first frame after the stroke ends
        // returns true.
        return false;
    }
    if (!imp->currentStroke)
        return false;
    debugLog(" ------ New stroke ready!\n");
    // Clearing the current stroke means the next qualifying movement opens a new stroke instead of
    // extending this one.
    imp->currentStroke = nullptr;
    return true;
}

void StrokeCapturer::saveStrokes()
{
    // Each call rewrites the whole file, with every captured stroke as a "stroke" child of one
    // "strokes" root, the layout loadStrokeFile reads back.
    Serializer::DocumentFileWriter writer("strokes.xml");
    Serializer::ElementWriter* strokes = writer.createChild("strokes");
    for (const boost::shared_ptr<Stroke>& stroke : imp->capturedStrokes)
        stroke->write(strokes->createChild("stroke"));
}

int StrokeCapturer::capturedCount() const
{
    return static_cast<int>(imp->capturedStrokes.size());
}

bool StrokeCapturer::moving() const
{
    return imp->moving;
}
