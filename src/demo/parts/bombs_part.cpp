/*
 * Implements the bombing scene. BombsPartImp holds the camera path, the edit camera that the
 * camera tools may move, the paint renderer and the brush, and listens for parameter-file changes.
 * activate resets the camera path, sets default paint values, overrides them from the "bombs"
 * block and switches the global bomb painter on; deactivate switches it off. render advances both
 * paint canvases by the clock's smoothed delta, samples the camera, gives the bomb painter its
 * drop point, draws the sky through a mirrored view, and then draws the ground canvas and the
 * bombs canvas. The destructor withdraws any global that still points into this part.
 */
#include "demo/parts/bombs_part.h"

#include "app/config_listener.h"
#include "app/parameter_file.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/vorn_texture.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/demo_clock.h"
#include "demo/demo_objects.h"
#include "demo/paint_parameters.h"
#include "demo/parts/bomb_painter.h"
#include "demo/parts/bombs_layer_switches.h"
#include "demo/parts/part_resources.h"
#include "demo/parts/sky_sphere.h"
#include "demo/timeline.h"
#include "paint/paint_canvas.h"
#include "paint/paint_renderer.h"

using namespace corvel::directx;

namespace {

constexpr const char* kBlock = "bombs";
constexpr const char* kCameraFile = "cam/camBombs.xml";
constexpr const char* kBrushFile = "data\\brush4.tga";

// Salvos start 3 units above the camera (y points down) and 1 ahead.
constexpr float kDropAbove = 3.0f;
constexpr float kDropAhead = 1.0f;

constexpr float kFieldOfView = 1.57f;
constexpr float kAspect = 0.8f;
constexpr float kNear = 0.1f;
constexpr float kSkyFar = 2500.0f;

// A null canvas is skipped; otherwise its time advances by the frame's seconds as a float.
void advanceCanvasTime(PaintCanvas* canvas, double seconds)
{
    if (canvas)
        canvas->setTime(canvas->time() + static_cast<float>(seconds));
}

} // namespace

class BombsPart::BombsPartImp : public corvel::util::ConfigListener {
public:
    explicit BombsPartImp(BombsPart& owner) : owner(owner)
    {
        editCamera.color = 0xFFFFFFFFu;
        editCamera.extraColor = 0;
    }

    void configChanged(Serializer::ElementReader* root) override
    {
        // Edits apply only while the scene is on stage; otherwise the next activate reads the
        // block anyway.
        if (!owner.active)
            return;
        readPaintParameters(ParameterFile::find(root, kBlock));
    }

    // One painting pass over a canvas with the technique, if the layer is
    // on.
    void paintLayer(const char* technique, PaintCanvas* canvas, bool shown, bool bombs)
    {
        // beginPaint and endPaint run even when the layer is hidden or has no canvas, so each
        // technique pass is always opened and closed.
        renderer->beginPaint(technique);
        if (shown && canvas) {
            if (bombs) {
                IDirect3DDevice9* device = getDevice();
                // The bombs layer switches the destination blend from render's INVSRCCOLOR to
                // INVSRCALPHA and binds the brush to stage 0 before drawing.
                device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                setTexture(&brush, 0);
            }
            canvas->draw(*renderer, renderer->view);
        }
        renderer->endPaint();
    }

    BombsPart& owner;
    CameraPath cameraPath;
    CameraWaypoint editCamera;
    std::unique_ptr<PaintRenderer> renderer;
    VornTexture brush;
};

BombsPart::BombsPart()
{
    enabled = true;
    imp_ = std::make_unique<BombsPartImp>(*this);
    imp_->renderer = std::make_unique<PaintRenderer>();
    loadPartTexture(imp_->brush, kBrushFile, "BombsPart");
    // Registration happens only with a parameter file present; the destructor asks the listener
    // where it is registered rather than using the global.
    if (g_parameterFile)
        g_parameterFile->addListener(imp_.get());
    imp_->cameraPath.load(kCameraFile);
}

BombsPart::~BombsPart()
{
    if (ParameterFile* file = imp_->registeredWith())
        file->removeListener(imp_.get());
    // Each global is withdrawn only if it still points at this part's edit camera, so a pointer
    // set by another part is left alone.
    if (::editCamera == &imp_->editCamera)
        ::editCamera = nullptr;
    if (currentWaypoint == &imp_->editCamera)
        currentWaypoint = nullptr;
}

void BombsPart::activate(std::int32_t)
{
    active = true;
    Serializer::ElementReader* block = nullptr;
    // Without a parameter file or root, block stays null and only the defaults below apply.
    if (g_parameterFile && g_parameterFile->root())
        withParameterFileNamed([&block] { block = ParameterFile::find(g_parameterFile->root(), kBlock); });
    ::editCamera = &imp_->editCamera;
    imp_->cameraPath.timeOffset = 0.0;
    imp_->cameraPath.segment = 0;

    // The defaults are written first so the block can override them. If a read throws partway
    // through, the values already read stay set.
    g_paintBrightness = 1.2f;
    g_paintColorSaturation = 0.25f;
    g_bumpColorFactor = 0.3f;
    g_paintColorFactor = 2.8f;
    g_blurContrast = 1.1f;
    g_blurFactor = 0.2f;
    if (g_skySphere)
        g_skySphere->uFix = 1.0f;
    if (block) {
        withParameterFileNamed([block] {
            // Both sky values are read before either is stored, so a missing "bri" leaves the sky
            // unchanged.
            const float contrast = ParameterFile::getFloat(block, "cont");
            const float brightness = ParameterFile::getFloat(block, "bri");
            if (g_skySphere) {
                g_skySphere->contrast = contrast;
                g_skySphere->brightness = brightness;
            }
            readPaintParameters(block);
        });
    }
    // The painter is switched on last, so if a read above throws, it stays off.
    if (g_bombPainter)
        g_bombPainter->enabled = true;
}

void BombsPart::deactivate()
{
    active = false;
    if (g_bombPainter)
        g_bombPainter->enabled = false;
}

void BombsPart::render()
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return;
    BombsPartImp& imp = *imp_;

    if (g_demoClock) {
        // Both canvases advance by the same smoothed delta once per rendered frame.
        advanceCanvasTime(g_paintCanvas, g_demoClock->smoothedDeltaSeconds);
        advanceCanvasTime(g_bombsCanvas, g_demoClock->smoothedDeltaSeconds);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);

    // With the end held the camera tool moves the edit camera, and the
    // salvos follow the camera actually used.
    const CameraWaypoint& scripted = imp.cameraPath.sample(static_cast<double>(elapsed) * kBombsCameraSpeed);
    // With no hold flag, or with it off, the scripted camera overwrites the edit camera each
    // frame; while it is held, the edit camera keeps what the tools set.
    if (!(g_holdEnd && *g_holdEnd))
        imp.editCamera = scripted;
    const CameraWaypoint& camera = imp.editCamera;
    if (g_bombPainter)
        g_bombPainter->dropPoint = {camera.p.x, camera.p.y - kDropAbove, camera.p.z + kDropAhead};
    // Published every frame so the camera tools always see this part's edit camera while it
    // renders.
    currentWaypoint = &imp.editCamera;

    PaintRenderer& renderer = *imp.renderer;
    renderer.setCamera(camera.p, camera.d, camera.u);

    // The sky with world y negated before viewing.
    D3DXMATRIX mirroredView = renderer.view;
    for (int c = 0; c < 4; ++c)
        mirroredView.m[1][c] = -mirroredView.m[1][c];
    setTransform(TransformKind::VIEW, &mirroredView);
    D3DXMATRIX projection;
    // The sky gets its own projection, roughly a 90-degree field with a far plane of 2500.
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, kNear, kSkyFar);
    setTransform(TransformKind::PROJECTION, &projection);
    if (g_skySphere)
        g_skySphere->draw();

    // The ground is painted first, so the bombs layer is drawn over it.
    imp.paintLayer("PaintStrokeGround", g_paintCanvas, g_showBombsGroundLayer, false);
    imp.paintLayer("PaintStrokeBombs", g_bombsCanvas, g_showBombsLayer, true);
}

const CameraPath& BombsPart::cameraPath() const
{
    return imp_->cameraPath;
}

CameraWaypoint& BombsPart::editCamera()
{
    return imp_->editCamera;
}

PaintRenderer& BombsPart::renderer()
{
    return *imp_->renderer;
}
