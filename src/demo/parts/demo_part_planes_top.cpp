/*
 * Draws the top-down view of the bombing run. The constructor loads the map and cloud textures and
 * the camera path from file and builds one ground grid, which is used for both layers. activate
 * rewinds the camera and reads the "top" block. Each render samples the camera unless playback is
 * paused and fades its colour. It then draws the map, sets the formation from the camera's
 * position and heading, and draws shadows and bombers through the opening part's g_planeQuad. The
 * clouds are drawn over everything last.
 */
#include "demo/parts/demo_part_planes_top.h"

#include "app/config_listener.h"
#include "app/parameter_file.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/exception.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/vorn_texture.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/paint_parameters.h"
#include "demo/parts/ground_grid.h"
#include "demo/parts/part_resources.h"
#include "demo/parts/plane_quad.h"
#include "demo/parts/ramp_progress.h"
#include "demo/timeline.h"
#include "demo/timing_inputs.h"
#include "serializer/element_reader.h"
#include "paint/scale_color.h"

#include <cmath>

using namespace corvel::directx;

namespace {

constexpr const char* kBlock = "top";
// Scales the planes' opacity: they are small on screen from up here.
constexpr const char* kPlaneOpacity = "planeOpacity";
constexpr const char* kCameraFile = "cam\\topview.xml";
constexpr const char* kMapFile = "data\\map.jpg";
constexpr const char* kCloudsFile = "data\\clouds2.tga";
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;

// Map and clouds share one grid, scaled 40 and 30. With y down, the clouds at -24 lie above the
// planes at -18, which lie above the map at 0.
constexpr float kMapScale = 40.0f;
constexpr float kCloudsScale = 30.0f;
constexpr float kCloudsY = -24.0f;
constexpr float kPlanesY = -18.0f;
// The formation runs ahead of the camera: 1.3 times its position.
constexpr float kFormationLead = 1.3f;
constexpr std::int64_t kFadeInMs = 4000;
constexpr std::int64_t kFadeOutMs = 1000;

constexpr float kFieldOfView = 1.57f;
constexpr float kAspect = 0.8f;
constexpr float kNear = 0.1f;
constexpr float kFar = 2500.0f;

struct Formation {
    float size;
    // 0 lays the formation flat on the map (the shadows), 1 at its height.
    float heightFactor;
    float blend;
};
// Shadows are smaller (3) and pressed onto the map by heightFactor 0; bombers are size 4 at full
// height.
constexpr Formation kShadows = {3.0f, 0.0f, 0.2f};
constexpr Formation kBombers = {4.0f, 1.0f, 0.2f};

D3DXVECTOR3 toD3DX(const Vector3& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

} // namespace

// Worked values, before adding 0.39269909262657166: a move along +x gives 90, along +z 180, along
// -x 270 and along -z 0.
float formationHeading(const Vector3& delta)
{
    // A frame with no x or z movement yields 0 rather than the previous heading.
    if (delta.x == 0.0f && delta.z == 0.0f)
        return 0.0f;
    const double degrees = std::atan2(delta.z, delta.x) * 57.29577791868205 + 90.0;
    // floor keeps the wrap right for negatives. A move along -x and -z gives atan2 = -135 degrees,
    // so degrees = -45, and -45 - 360 x (-1) = 315.
    const double wrapped = degrees - 360.0 * std::floor(degrees / 360.0);
    return static_cast<float>(wrapped + 0.39269909262657166);
}

// scale * turn * move with D3DX's row vectors scales and turns the plane about its own origin
// before moving it, so the lane offset itself is never rotated. Example for lane 1.5 at (0, -18,
// 0) with heightFactor 1: x = 9.45, y = 2 x 0.9975 - 18 = -16.005, z = 7.2. Lane -1.5 gets y =
// -19.995, so the wings sit at different heights. heightFactor 0 puts all three planes at y = 0.
D3DXMATRIX formationPlaneWorld(const Vector3& position, float size, float heightFactor, float heading, float lane)
{
    D3DXMATRIX scale;
    D3DXMATRIX turn;
    D3DXMATRIX move;
    D3DXMatrixScaling(&scale, size, size, size);
    D3DXMatrixRotationY(&turn, heading);
    D3DXMatrixTranslation(&move, lane * 6.3f + position.x, (2.0f * std::sin(lane) + position.y) * heightFactor,
                          std::fabs(lane) * 4.8f + position.z);
    return scale * turn * move;
}

class DemoPartPlanesTop::DemoPartPlanesTopImp : public corvel::util::ConfigListener {
public:
    explicit DemoPartPlanesTopImp(DemoPartPlanesTop& owner) : owner(owner)
    {
        editCamera.color = kOpaqueWhite;
        editCamera.extraColor = 0;
    }

    void configChanged(Serializer::ElementReader* root) override
    {
        if (!owner.active)
            return;
        readBlock(ParameterFile::find(root, kBlock));
    }

    // The paint parameters and the planes' opacity scale (optional, 1 when
    // the block has none).
    void readBlock(Serializer::ElementReader* block)
    {
        readPaintParameters(block);
        double scale = 1.0;
        // With no planeOpacity child the scale stays at 1.
        if (Serializer::ElementReader* value = block->child(kPlaneOpacity))
            value->readDouble(&scale);
        planeOpacity = static_cast<float>(scale);
    }

    // Three planes in a V opening along +z; each turns by the heading, the
    // V itself does not.
    void drawFormation(const Formation& formation)
    {
        for (float h = -1.5f; h <= 1.5f; h += 1.5f) {
            const D3DXMATRIX world =
                formationPlaneWorld(formationPosition, formation.size, formation.heightFactor, heading, h);
            setTransform(TransformKind::WORLD, &world);
            g_planeQuad->draw(formation.blend);
        }
    }

    DemoPartPlanesTop& owner;
    CameraWaypoint editCamera;
    CameraPath cameraPath;
    VornTexture map;
    VornTexture clouds;
    // Holds the previous frame's target; render measures the heading from it before overwriting
    // it.
    Vector3 formationPosition;
    std::unique_ptr<GroundGrid> grid;
    float heading = 0.0f;
    float planeOpacity = 1.0f;
};

// Unlike the opening part, this part publishes ::editCamera already at construction. The grid is
// built before the textures and the camera path are loaded.
DemoPartPlanesTop::DemoPartPlanesTop()
{
    enabled = true;
    imp_ = std::make_unique<DemoPartPlanesTopImp>(*this);
    if (g_parameterFile)
        g_parameterFile->addListener(imp_.get());
    imp_->grid = std::make_unique<GroundGrid>(4.0f, 4.0f, 4, 4, kOpaqueWhite);
    loadPartTexture(imp_->map, kMapFile, "DemoPartPlanesTop");
    loadPartTexture(imp_->clouds, kCloudsFile, "DemoPartPlanesTop");
    ::editCamera = &imp_->editCamera;
    imp_->cameraPath.load(kCameraFile);
}

DemoPartPlanesTop::~DemoPartPlanesTop()
{
    if (ParameterFile* file = imp_->registeredWith())
        file->removeListener(imp_.get());
    if (::editCamera == &imp_->editCamera)
        ::editCamera = nullptr;
    // render publishes the edit camera itself as currentWaypoint, so that is the pointer compared
    // here.
    if (currentWaypoint == &imp_->editCamera)
        currentWaypoint = nullptr;
}

void DemoPartPlanesTop::activate(std::int32_t)
{
    active = true;
    ::editCamera = &imp_->editCamera;
    // Starting at (0, 3, 0) means the first frame's heading is measured from this point; only x
    // and z count.
    imp_->formationPosition = {0, 3, 0};
    imp_->cameraPath.timeOffset = 0.0;
    imp_->cameraPath.segment = 0;

    g_paintBrightness = 1.0f;
    g_paintColorSaturation = 6.0f;
    g_paintColorFactor = 2.1f;
    g_bumpColorFactor = 0.3f;
    g_blurContrast = 1.2f;
    g_blurFactor = 0.3f;
    if (g_parameterFile && g_parameterFile->root())
        withParameterFileNamed([this] { imp_->readBlock(ParameterFile::find(g_parameterFile->root(), kBlock)); });
}

void DemoPartPlanesTop::deactivate()
{
    active = false;
}

void DemoPartPlanesTop::render()
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return;
    DemoPartPlanesTopImp& imp = *imp_;

    resetRenderStates();
    setShader(nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_CLIPPING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    setBlendMode(BlendMode::DISABLED);

    setTexture(&imp.map, 0);
    D3DXMATRIX world;
    D3DXMatrixScaling(&world, kMapScale, kMapScale, kMapScale);
    setTransform(TransformKind::WORLD, &world);

    // While paused the camera tool moves the edit camera.
    CameraWaypoint& camera = imp.editCamera;
    // When not paused, each frame overwrites the edit camera with the sampled waypoint, so edits
    // made with the camera tool last only while paused.
    if (!(g_timingInputs && g_timingInputs->paused))
        camera = imp.cameraPath.sample(static_cast<double>(elapsed));
    // Both ramps multiply the colour: the fade-in uses elapsed against 4000 ms and the fade-out
    // uses remaining against 1000 ms.
    camera.color = scaleColor(scaleColor(camera.color, rampProgress(elapsed, kFadeInMs)),
                              rampProgress(remaining, kFadeOutMs));
    currentWaypoint = &camera;

    const D3DXVECTOR3 eye = toD3DX(camera.p);
    const D3DXVECTOR3 at = toD3DX(camera.p + camera.d);
    const D3DXVECTOR3 up = toD3DX(camera.u);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    setTransform(TransformKind::VIEW, &view);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, kNear, kFar);
    setTransform(TransformKind::PROJECTION, &projection);

    imp.grid->draw();

    // Example: a camera at (10, y, 20) gives the target (13, -18, 26); the camera's height is
    // ignored.
    const Vector3 target {camera.p.x * kFormationLead, kPlanesY, camera.p.z * kFormationLead};
    imp.heading = formationHeading(target - imp.formationPosition);
    imp.formationPosition = target;
    // Without the opening part's sprite the planes are skipped, while the map and the clouds are
    // still drawn.
    if (g_planeQuad) {
        g_planeQuad->begin();
        // ZERO with INVSRCALPHA discards the sprite's colour and scales what lies behind by 1 -
        // alpha, so planes and shadows darken the map.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        setBlendMode(BlendMode::ALPHA);
        ID3DXEffect* effect = g_planeQuad->effect().effect();
        // The effect belongs to the shared sprite, so the opacity scale is reset to 1 after both
        // formations and the opening part draws unscaled.
        if (effect)
            effect->SetFloat("g_opacityScale", imp.planeOpacity);
        imp.drawFormation(kShadows);
        imp.drawFormation(kBombers);
        if (effect)
            effect->SetFloat("g_opacityScale", 1.0f);
        g_planeQuad->end();
    }

    // m[3][1] of a pure scaling matrix is the y translation, so the clouds sit at y = -24
    // unscaled. Drawn last with alpha blending, they lie over the map and the planes.
    D3DXMatrixScaling(&world, kCloudsScale, kCloudsScale, kCloudsScale);
    world.m[3][1] = kCloudsY;
    setTransform(TransformKind::WORLD, &world);
    setBlendMode(BlendMode::ALPHA);
    setTexture(&imp.clouds, 0);
    imp.grid->draw();
}

const CameraPath& DemoPartPlanesTop::cameraPath() const
{
    return imp_->cameraPath;
}

CameraWaypoint& DemoPartPlanesTop::editCamera()
{
    return imp_->editCamera;
}

const Vector3& DemoPartPlanesTop::formationPosition() const
{
    return imp_->formationPosition;
}

float DemoPartPlanesTop::heading() const
{
    return imp_->heading;
}

float DemoPartPlanesTop::planeOpacity() const
{
    return imp_->planeOpacity;
}
