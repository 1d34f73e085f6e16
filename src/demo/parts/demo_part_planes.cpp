/*
 * Runs the opening scene as a DemoPart whose state lives in DemoPartPlanesImp. The constructor
 * turns the fixed waypoint table into the camera path, gives the flight path two keys and
 * publishes the plane sprite as g_planeQuad. activate rewinds the camera and loads the sky's look
 * and the paint parameters from the "intro" block. Each render samples the camera at the elapsed
 * time and draws the sky through a y-mirrored view. It then moves the formation along the flight
 * path and draws both formations through the plain view.
 */
#include "demo/parts/demo_part_planes.h"

#include "app/config_listener.h"
#include "app/parameter_file.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/exception.h"
#include "corvel/directx/render_states.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/camera/path.h"
#include "demo/paint_parameters.h"
#include "demo/parts/part_resources.h"
#include "demo/parts/plane_quad.h"
#include "demo/parts/sky_sphere.h"

#include <cmath>

using namespace corvel::directx;

namespace {

constexpr const char* kBlock = "intro";

// One camera waypoint: t in milliseconds, position p, look direction d and the two colours copied
// into the CameraWaypoint; the constructor gives every waypoint the up vector (0, 1, 0).
struct WaypointRow {
    double t;
    Vector3 p;
    Vector3 d;
    D3DCOLOR color;
    D3DCOLOR extraColor;
};

// Black at the start, white-backed from 9 s with a grey flash around 13 s,
// the camera rising and turning to watch the formation pass, black again
// by 26.2 s.
constexpr D3DCOLOR kBlack = 0x00000000u;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
constexpr D3DCOLOR kHalfWhite = 0xFF7F7F7Fu;
const WaypointRow kWaypoints[] = {
    {0, {0, 0, 0}, {0, -0.2f, 1}, kBlack, kBlack},
    {9000, {0, 0, 0}, {0, -0.2f, 1}, kWhite, kBlack},
    {13000, {0, 0, 0}, {0, -0.2f, 1}, kWhite, kHalfWhite},
    {18000, {0, 0.8f, 0}, {0, -0.6f, 1}, kWhite, kBlack},
    {20000, {0, 0.8f, 0}, {0, -0.6f, 1}, kWhite, kBlack},
    {22000, {0, 0.8f, 0}, {-0.5f, 0.1f, -0.5f}, kWhite, kBlack},
    {24000, {0, 0.8f, 0}, {0, -0.3f, -1}, kWhite, kBlack},
    {26200, {0, 0.8f, 0}, {0, -0.3f, -1}, kBlack, kBlack},
    {30000, {0, 0.8f, 0}, {0, -0.3f, -1}, kBlack, kBlack},
};

// How drawFormation places one formation: the sprite is scaled by 4 x size, blend goes to
// PlaneQuad::draw, and spreadX and spreadZ widen the x and z offsets of the three planes.
struct Formation {
    float size;
    float blend;
    float spreadX;
    float spreadZ;
    // 1: the formation follows the flight path's height, the wings lower;
    // any other value is the height of all three planes (in units of 4 x size).
    float heightMode;
};
// heightMode 3 puts all three planes at y = 3 in scaled units. With size 1.2 (scale 4.8) that is
// world y = 14.4, whatever the flight path does.
constexpr Formation kUpperFormation = {1.2f, 0.7f, 1.6f, 1.8f, 3.0f};
// heightMode 1 gives y = -p.y - 0.7|h|. With the flight path at y = 4 that is -4 for the lead and
// -5.05 for the wings, or -16 and -20.2 in world units at scale 4.
constexpr Formation kMainFormation = {1.0f, 0.8f, 1.0f, 1.0f, 1.0f};

constexpr float kFieldOfView = 1.57f;
constexpr float kAspect = 0.8f;
constexpr float kNear = 0.1f;
constexpr float kSkyFar = 2500.0f;
constexpr float kPlanesFar = 4500.0f;

D3DXVECTOR3 toD3DX(const Vector3& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

} // namespace

class DemoPartPlanes::DemoPartPlanesImp : public corvel::util::ConfigListener {
public:
    explicit DemoPartPlanesImp(DemoPartPlanes& owner) : owner(owner)
    {
        editCamera.color = 0xFFFFFFFFu;
        editCamera.extraColor = 0;
    }

    // Reloads apply only while the part is active, and they re-read only the paint parameters, not
    // the sky's contrast and brightness.
    void configChanged(Serializer::ElementReader* root) override
    {
        if (!owner.active)
            return;
        readPaintParameters(ParameterFile::find(root, kBlock));
    }

    // Draws planes at h = -1.5, 0 and 1.5; steps of 1.5 are exact in float, so the loop runs three
    // times. Example for kMainFormation at p = (0, 4, -45) with h = 1.5: x = 1.95, y = -5.05, z =
    // 46.2, so the plane sits at 4 x that, (7.8, -20.2, 184.8). Because z uses -p.z, the formation
    // moves towards -z as the flight path's z rises.
    void drawFormation(const Formation& formation)
    {
        const Vector3& p = formationPosition;
        const float m = formation.heightMode;
        for (float h = -1.5f; h <= 1.5f; h += 1.5f) {
            D3DXMATRIX world;
            const float scale = 4.0f * formation.size;
            D3DXMatrixScaling(&world, scale, scale, scale);
            const float x = (p.x + h) * 1.3f * formation.spreadX;
            const float y = m != 1.0f ? m : -p.y * m - 0.7f * std::fabs(h);
            const float z = (0.8f * std::fabs(h) - p.z) * formation.spreadZ;
            // Adding the offset through the scaled axes puts the plane at scale x (x, y, z) in
            // world space, so the offsets are in units of the sprite's scale.
            for (int c = 0; c < 4; ++c)
                world.m[3][c] += x * world.m[0][c] + y * world.m[1][c] + z * world.m[2][c];
            setTransform(TransformKind::WORLD, &world);
            planeQuad.draw(formation.blend);
        }
    }

    DemoPartPlanes& owner;
    CameraWaypoint editCamera;
    CameraPath cameraPath;
    PlaneQuad planeQuad;
    Vector3 formationPosition;
    Path<Vector3> flightPath;
};

// Publishes the sprite as g_planeQuad, because DemoPartPlanesTop draws its planes through that
// pointer. Listener registration is skipped when there is no parameter file.
DemoPartPlanes::DemoPartPlanes()
{
    enabled = true;
    imp_ = std::make_unique<DemoPartPlanesImp>(*this);
    if (g_parameterFile)
        g_parameterFile->addListener(imp_.get());
    g_planeQuad = &imp_->planeQuad;
    for (const WaypointRow& row : kWaypoints) {
        CameraWaypoint waypoint;
        waypoint.p = row.p;
        waypoint.d = row.d;
        waypoint.u = {0, 1, 0};
        waypoint.t = row.t;
        waypoint.color = row.color;
        waypoint.extraColor = row.extraColor;
        imp_->cameraPath.addWaypoint(waypoint);
    }
    imp_->flightPath.addKey(0, {0, 4, -45});
    imp_->flightPath.addKey(30000, {0, 4, 20});
}

// Each global is cleared only if it still points into this part. A pointer another part has taken
// over since, such as DemoPartPlanesTop's edit camera, is left alone.
DemoPartPlanes::~DemoPartPlanes()
{
    if (ParameterFile* file = imp_->registeredWith())
        file->removeListener(imp_.get());
    if (g_planeQuad == &imp_->planeQuad)
        g_planeQuad = nullptr;
    if (::editCamera == &imp_->editCamera)
        ::editCamera = nullptr;
    if (currentWaypoint == &imp_->cameraPath.current)
        currentWaypoint = nullptr;
}

void DemoPartPlanes::activate(std::int32_t)
{
    active = true;
    ::editCamera = &imp_->editCamera;
    imp_->formationPosition = {0, 3, 0};

    g_paintColorSaturation = 1.0f;
    g_paintBrightness = 1.0f;
    g_paintColorFactor = 1.8f;
    g_bumpColorFactor = 0.3f;
    g_blurContrast = 1.2f;
    g_blurFactor = 0.3f;
    if (g_skySphere)
        g_skySphere->uFix = 1.1f;
    if (g_parameterFile && g_parameterFile->root()) {
        withParameterFileNamed([] {
            Serializer::ElementReader* block = ParameterFile::find(g_parameterFile->root(), kBlock);
            if (g_skySphere) {
                g_skySphere->contrast = ParameterFile::getFloat(block, "cont");
                g_skySphere->brightness = ParameterFile::getFloat(block, "bri");
            }
            readPaintParameters(block);
        });
    }

    imp_->cameraPath.timeOffset = 0.0;
    imp_->cameraPath.segment = 0;
}

void DemoPartPlanes::deactivate()
{
    active = false;
}

void DemoPartPlanes::render()
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return;
    DemoPartPlanesImp& imp = *imp_;

    resetRenderStates();
    setShader(nullptr);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_CLIPPING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    setTransform(TransformKind::WORLD, nullptr);

    // Publishing the path's current waypoint lets ExplosionSystem::burst flash the picture by
    // writing extraColor through currentWaypoint.
    const CameraWaypoint& camera = imp.cameraPath.sample(static_cast<double>(elapsed));
    currentWaypoint = &imp.cameraPath.current;

    const D3DXVECTOR3 eye = toD3DX(camera.p);
    const D3DXVECTOR3 at = toD3DX(camera.p + camera.d);
    const D3DXVECTOR3 up = toD3DX(camera.u);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // Negating the second row negates world y before viewing.
    D3DXMATRIX mirroredView = view;
    for (int c = 0; c < 4; ++c)
        mirroredView.m[1][c] = -mirroredView.m[1][c];
    setTransform(TransformKind::VIEW, &mirroredView);

    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, kNear, kSkyFar);
    setTransform(TransformKind::PROJECTION, &projection);
    if (g_skySphere)
        g_skySphere->draw();

    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, kAspect, kNear, kPlanesFar);
    setTransform(TransformKind::PROJECTION, &projection);
    // The plain view must be restored here, or the formations would be flipped in y like the sky.
    setTransform(TransformKind::VIEW, &view);

    imp.planeQuad.begin();
    imp.formationPosition = imp.flightPath.value(elapsed);
    // ZERO with INVSRCALPHA ignores the sprite's colour and scales what lies behind by 1 - alpha,
    // so the planes only darken the sky.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    imp.drawFormation(kUpperFormation);
    imp.drawFormation(kMainFormation);
    imp.planeQuad.end();
}

const CameraPath& DemoPartPlanes::cameraPath() const
{
    return imp_->cameraPath;
}

CameraWaypoint& DemoPartPlanes::editCamera()
{
    return imp_->editCamera;
}

PlaneQuad& DemoPartPlanes::planeQuad()
{
    return imp_->planeQuad;
}

const Vector3& DemoPartPlanes::formationPosition() const
{
    return imp_->formationPosition;
}
