/*
 * Runs the show one frame at a time. Construction makes the objects, publishes them through
 * process-wide pointers and schedules the parts; start() then loads music and cues and resets the
 * clock. Each frame() advances the clock and dispatches cues, which onSync turns into the title,
 * fade and end flags. It renders the active part into one cell of a 16-cell history strip and
 * blurs that cell into the mip-mapped blur target. It then smears the blur into the paint target
 * and composes the paint over the canvas texture on the back buffer, followed by the veil, the
 * overlay, the present and the optional offline dump. DemoMain only forwards to DemoMainImp and
 * hands out references to the flags the keys flip.
 */
#include "demo/demo_main.h"

#include "demo/demo_main_imp.h"

#include "app/debug_log.h"
#include "app/status_lines.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/demo_objects.h"
#include "demo/back_buffer_size.h"
#include "demo/empty_part.h"
#include "demo/paint_parameters.h"
#include "demo/parts/bombs_part.h"
#include "demo/parts/demo_part_planes.h"
#include "demo/parts/demo_part_planes_top.h"
#include "demo/sync_event.h"
#include "demo/timeline.h"
#include "paint/color_gain.h"
#include "paint/paint_renderer.h"
#include "paint/scale_color.h"
#include "platform/d3dx9_tex.h"

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

using namespace corvel::directx;

namespace {

constexpr D3DCOLOR kOpaqueBlack = 0xFF000000u;
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
// One history cell's width as a fraction of the strip's texture width: 1/16 = 0.0625, so cell 3
// spans u 0.1875 to 0.25.
constexpr float kCellFraction = 1.0f / static_cast<float>(kHistoryCells);
// The composition overfills the screen by 2.5 % on each side.
constexpr float kSpriteOrigin = -1.05f;
// Matches the origin: -1.05 + 2.1 = 1.05, so the sprite reaches 0.05 beyond each edge of the -1 to
// 1 range.
constexpr float kSpriteSize = 2.1f;

// Orthographic projection over x -1 to 1 and the given y range, with depth -100 to 100; passing
// bottom greater than top flips y.
D3DXMATRIX orthoProjection(float bottom, float top)
{
    D3DXMATRIX matrix;
    D3DXMatrixOrthoOffCenterLH(&matrix, -1.0f, 1.0f, bottom, top, -100.0f, 100.0f);
    return matrix;
}

// y down the screen: what the passes draw with.
const D3DXMATRIX& flippedProjection()
{
    // A function-local static, built once on first use and shared by every pass afterwards.
    static const D3DXMATRIX matrix = orthoProjection(1.0f, -1.0f);
    return matrix;
}

const D3DXMATRIX& screenProjection()
{
    static const D3DXMATRIX matrix = orthoProjection(-1.0f, 1.0f);
    return matrix;
}

// One 8-bit channel of an ARGB colour as 0 to 1: for 0xFF000000, shift 24 gives 1.0 and shift 16
// gives 0.0.
float channel(D3DCOLOR color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFFu) / 255.0f;
}

// The composition's tint: colour plus extra colour of the active part's
// current pose, per channel (above 1 flashes brighter); black without one.
D3DXVECTOR4 backgroundTint()
{
    // The pointer is published from outside this file, and this object's destructor nulls it.
    if (currentWaypoint == nullptr)
        return D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    const D3DCOLOR a = currentWaypoint->color;
    const D3DCOLOR b = currentWaypoint->extraColor;
    // Shifts 16, 8, 0 and 24 read R, G, B and A of the ARGB layout. For example, colour 0xFF808080
    // plus extra 0x00400000 gives red 0.502 + 0.251 = 0.753.
    return D3DXVECTOR4(channel(a, 16) + channel(b, 16), channel(a, 8) + channel(b, 8), channel(a, 0) + channel(b, 0),
                       channel(a, 24) + channel(b, 24));
}

std::int64_t wallMilliseconds()
{
    using namespace std::chrono;
    // A monotonic clock, so overlay frame timing and offline progress do not jump when the system
    // time changes.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A broken effect file leaves the running effect in place and its errors on
// standard error; they are added to `errors`.
void reloadEffect(DxShader& shader, std::string& errors)
{
    // An effect that was never loaded from a file has no path to re-read.
    if (shader.path().empty())
        return;
    try {
        shader.reload();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Effect \"%s\" not reloaded, the running one stays:\n%s\n", shader.path().c_str(),
                     error.what());
        // Appended rather than assigned, so every failure in one reload reaches lastReloadError.
        errors += "Effect \"" + shader.path() + "\": " + error.what() + "\n";
    }
}

// Clears a process-wide pointer that still points to this demo's object
// (another demo may have published its own since).
template <class Published, class Own>
void forgetIfOwn(Published*& pointer, const Own* own)
{
    // Compares addresses only; a pointer another object has since taken over stays as it is.
    if (pointer == own)
        pointer = nullptr;
}

void makeFolder(const char* folder)
{
    std::error_code error;
    // The error_code overload does not throw, and a folder that already exists leaves the error
    // empty.
    std::filesystem::create_directories(folder, error);
    if (error)
        std::fprintf(stderr, "Could not create the folder \"%s\" for offline frames: %s\n", folder,
                     error.message().c_str());
}

} // namespace

// ---------------------------------------------------------------------------
// Building and teardown

DemoMain::DemoMainImp::DemoMainImp(int, bool offline) : progress(stderr, kShowLengthMs)
{
    timing.offline = offline;
    clock.reset(0);
    // screenQuad is rewritten by every drawQuad call, while compositeSprite is filled once here
    // and redrawn unchanged by composeOnScreen.
    screenQuad.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    compositeSprite.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    drawQuadVertices(compositeSprite, kWhite, kSpriteOrigin, kSpriteOrigin, kSpriteSize, kSpriteSize, 0.0f, 0.0f, 1.0f,
                     1.0f);
    music.music.initMusic(offline);
    brushTexture.load(kBrushTextureFile);
    emptyPart = boost::make_shared<EmptyPart>();

    // The part manager and the bomb painter join the physics world, so physicsWorld.step() in
    // frame() reaches them; the painter starts disabled.
    physicsWorld.add(&partManager);
    bombPainter.enabled = false;
    physicsWorld.add(&bombPainter);
    staticScreens.fontWriter = &fontWriter;
    // Publishes only what exists at this point; the history strip, effect and video pointers are
    // published in build() once those objects are made.
    setProcessWidePointers();
    // Both this object and the static screens receive every cue the script dispatches or notifies.
    syncScript.addListener(this);
    syncScript.addListener(&staticScreens);
}

DemoMain::DemoMainImp::~DemoMainImp()
{
    // Pointers are cleared before the members are destroyed, so no published pointer refers to a
    // destroyed member during teardown.
    progress.finish();
    clearProcessWidePointers();
    // The poses the parts published go with the parts.
    currentWaypoint = nullptr;
    editCamera = nullptr;
}

// Overwrites each pointer unconditionally, so the most recently built demo is the one the parts
// see.
void DemoMain::DemoMainImp::setProcessWidePointers()
{
    g_demoClock = &clock;
    g_parameterFile = &parameterFile;
    g_physicsWorld = &physicsWorld;
    g_partManager = &partManager;
    g_timingInputs = &timing;
    g_holdEnd = &holdEnd;
    g_music = &music.music;
    g_paintCanvas = &paintCanvas;
    g_bombsCanvas = &bombsCanvas;
    g_strokePainter = &strokePainter;
    g_brushTexture = &brushTexture;
    g_skySphere = &skySphere;
    g_bombPainter = &bombPainter;
}

void DemoMain::DemoMainImp::clearProcessWidePointers()
{
    // Covers the pointers set here and the ones published later by build(); each is cleared only
    // while it still points at this object.
    forgetIfOwn(g_demoClock, &clock);
    forgetIfOwn(g_parameterFile, &parameterFile);
    forgetIfOwn(g_physicsWorld, &physicsWorld);
    forgetIfOwn(g_partManager, &partManager);
    forgetIfOwn(g_timingInputs, &timing);
    forgetIfOwn(g_holdEnd, &holdEnd);
    forgetIfOwn(g_music, &music.music);
    forgetIfOwn(g_paintCanvas, &paintCanvas);
    forgetIfOwn(g_bombsCanvas, &bombsCanvas);
    forgetIfOwn(g_strokePainter, &strokePainter);
    forgetIfOwn(g_brushTexture, &brushTexture);
    forgetIfOwn(g_skySphere, &skySphere);
    forgetIfOwn(g_bombPainter, &bombPainter);
    forgetIfOwn(corvel::video::g_videoSource, &videoSource);
    forgetIfOwn(corvel::video::g_videoTexture, &videoTexture);
    forgetIfOwn(g_historyStrip, historyStrip.get());
    forgetIfOwn(g_currentEffect, &effect);
}

void DemoMain::DemoMainImp::build(int resolutionScale)
{
    // Both fonts load before the words and the overlay are made, since those keep references to
    // them.
    fontWriter.load(kStrokeFontFile);
    fontDefinition.load(kRasterFontName);
    words = std::make_unique<ShowWords>(fontWriter);
    overlay = std::make_unique<AuthoringOverlay>(fontDefinition);
    // A non-empty string reports a problem; the show continues without captions instead of
    // stopping.
    const std::string captionsProblem = staticScreens.captions.load(kScreenCaptionsFile);
    if (!captionsProblem.empty())
        std::fprintf(stderr, "The show runs without captions: %s\n", captionsProblem.c_str());
    canvasTexture.load(kCanvasTextureFile);
    noiseTexture.load(kNoiseTextureFile);
    // The ground is painted into paintCanvas, and the returned brush set is kept alive in ground.
    ground = generateGround(&paintCanvas);

    // With resolutionScale 2, the scene and blur targets are 1024 x 1024 and the paint target is
    // 2048 x 1024, because only its width scales.
    const int size = 512 * resolutionScale;
    sceneTarget = std::make_unique<RenderTarget>(size, size, 1);
    // The strip has a fixed size: 8192 / 16 cells gives 512 x 512 per cell at every scale.
    historyStrip = std::make_unique<RenderTarget>(kHistoryStripWidth, kHistoryStripHeight, 1);
    g_historyStrip = historyStrip.get();
    blurTarget = std::make_unique<RenderTarget>(size, size, kBlurMipLevels);
    paintTarget = std::make_unique<RenderTarget>(1024 * resolutionScale, 1024, 1);

    // A bad effect at build time ends the process with exit code -1, unlike reloadAssets, which
    // keeps the running effect.
    try {
        effect.load(kFrameEffectFile);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Could not load the effect \"%s\":\n%s\n", kFrameEffectFile, error.what());
        std::exit(-1);
    }
    // Published only after a successful load.
    g_currentEffect = &effect;

    videoTexture.create();
    videoSource.addOutput(&videoTexture);
    corvel::video::g_videoSource = &videoSource;
    corvel::video::g_videoTexture = &videoTexture;

    // planes is made only when it is not already set; the other parts are always made anew.
    if (!planes)
        planes = boost::make_shared<DemoPartPlanes>();
    planesTop = boost::make_shared<DemoPartPlanesTop>();
    bombs = boost::make_shared<BombsPart>();
    // The schedule needs the parts to exist, and the parameter file is loaded only after they do.
    schedule();
    parameterFile.setFileName(kPartsParameterFile);
    parameterFile.load();
}

// The show's eight entries. Scenes not in the show keep their places with
// a part that draws nothing.
void DemoMain::DemoMainImp::schedule()
{
    // Each entry starts at the value the previous addPart returned. If that value is the end time
    // given, the empty entries run 74000 to 86000, 86000 to 112700, 112700 to 126700, 126700 to
    // 161700 and 161700 to 261700.
    partManager.addPart(0, planes, 0, 26000);
    partManager.addPart(26000, planesTop, 0, 40000);
    partManager.addPart(40000, bombs, 0, 74000);
    std::int64_t end = partManager.addPart(74000, emptyPart, 2, 86000);
    end = partManager.addPart(end, emptyPart, 0, end + 26700);
    end = partManager.addPart(end, emptyPart, 1, end + 14000);
    end = partManager.addPart(end, emptyPart, 3, end + 35000);
    partManager.addPart(end, emptyPart, 4, end + 100000);
}

void DemoMain::DemoMainImp::start()
{
    debugLog("Read strokes.n");
    debugLog("Read news feed.n");
    // Music and cues are loaded before part 0 is activated at time 0 and playback starts.
    music.music.loadMusic();
    debugLog("Load mp3\n");
    debugLog("Load syncs\n");
    syncScript.load();

    partManager.current = 0;
    partManager.activateCurrent(0);

    debugLog("GO!\n");
    music.music.playMusic(timing.offline);
    // The clock restarts at 0 and updates twice before clock.time is read as the video start and
    // the physics restart time.
    clock.reset(0);
    clock.update(timing.offline, timing.seekForward, timing.seekBack);
    clock.update(timing.offline, timing.seekForward, timing.seekBack);

    videoSource.startTime = clock.time;
    // The physics world is restarted at the clock's current time at a rate of 100.
    physicsWorld.rate = 100.0;
    physicsWorld.restart(clock.time);
    timing.paused = false;

    // Creates the two folders that dumpFrame's two file name formats write into.
    if (timing.offline) {
        makeFolder("frames");
        makeFolder("frames2");
    }
}

// ---------------------------------------------------------------------------
// Cues and keys

void DemoMain::DemoMainImp::onSync(SyncEvent& event)
{
    switch (event.type) {
    case SyncEvent::end:
        // END stops the run only while the F1 hold is off.
        if (!holdEnd)
            running = false;
        break;
    case SyncEvent::title:
        titleState = 0;
        break;
    case SyncEvent::titleOut:
        titleState = 1;
        break;
    // Turns next into a screenStep cue with index -1, notified through the same script, so the
    // static screens and this object receive it too.
    case SyncEvent::next: {
        SyncEvent step;
        step.time = 0;
        step.index = -1;
        step.type = SyncEvent::screenStep;
        syncScript.notify(step);
        break;
    }
    default:
        break;
    }
    // A second test that runs whatever the switch matched: counted goes by type, FADE_OUT and
    // start_numbers by action text.
    if (event.type == SyncEvent::counted) {
        ++screenCounter;
    } else if (event.action == "FADE_OUT") {
        // Starts just above 0 so drawVeil's fadeOut > 0 test lets the veil begin growing.
        fadeOut = 0.001f;
    } else if (event.action == "start_numbers") {
        titleState = 3;
        numbersStarted = true;
    }
}

void DemoMain::DemoMainImp::reloadAssets()
{
    std::string errors;
    reloadEffect(effect, errors);
    if (paintEffect != nullptr)
        reloadEffect(*paintEffect, errors);
    try {
        parameterFile.load();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\"%s\" not reloaded, the running values stay: %s\n", parameterFile.fileName().c_str(),
                     error.what());
        errors += "\"" + parameterFile.fileName() + "\": " + error.what() + "\n";
    }
    // Replaced on every reload, so it is empty when nothing failed.
    lastReloadError = std::move(errors);
    // Saves the blur target's mip texture as DDS to kBlurDumpFile; the call's result is not
    // checked.
    if (blurTarget)
        D3DXSaveTextureToFileA(kBlurDumpFile, D3DXIFF_DDS, blurTarget->mipTexture().texture(), nullptr);
}

// ---------------------------------------------------------------------------
// The frame

bool DemoMain::DemoMainImp::frame(bool advance)
{
    overlay->frameStarted(static_cast<double>(wallMilliseconds()));
    samplePointer();
    // While space is held and the show does not advance, the pointer steers the free camera.
    if (!advance)
        steerFreeCamera(true, pointer);

    // The clock update and cue dispatch come before any pass, so changes made by onSync show in
    // this same frame.
    clock.update(timing.offline, timing.seekForward, timing.seekBack);
    syncScript.dispatch();
    clearTextureStages();

    // Sampled again because cues dispatched above may depend on or change what the pointer drives.
    samplePointer();
    if (!timing.paused)
        physicsWorld.step();
    words->advance({titleState, numbersStarted, countedByTheNumbers()}, staticScreens, clock.smoothedDeltaSeconds);

    // frameCount is incremented only after paintBlur, so all three passes use the same cell; for
    // example, frame 17 uses cell 1.
    const int cell = frameCount % kHistoryCells;
    markPass(FramePass::scene);
    renderScene(cell);
    markPass(FramePass::blur);
    blurHistory(cell);
    markPass(FramePass::lodBlur);
    paintBlur();
    ++frameCount;

    markPass(FramePass::paint);
    // The veil is added over the composition, and the overlay is drawn over both before the
    // present.
    composeOnScreen();
    drawVeil();
    drawOverlay();
    markPass(FramePass::present);
    presentFrame();
    // The dump reads the presented frame, so it follows presentFrame.
    if (timing.offline)
        dumpFrame();
    adjustColorGain(0.0f);
    markPass(FramePass::end);

    // Returning false tells the shell to stop calling frame().
    if (!running)
        progress.finish();
    return running;
}

void DemoMain::DemoMainImp::samplePointer()
{
    if (pointerSampler != nullptr)
        pointer = pointerSampler();
}

void DemoMain::DemoMainImp::clearTextureStages()
{
    IDirect3DDevice9* device = getDevice();
    // Unbinds and disables stages 0 to 2, so no texture or stage setting from the previous frame
    // leaks into the passes.
    for (int stage = 0; stage < 3; ++stage) {
        setTexture(nullptr, stage);
        setTextureMode(TextureMode::COLOR_ONLY, stage);
        device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
}

// The part into cell `cell` of the history strip, on opaque black.
void DemoMain::DemoMainImp::renderScene(int cell)
{
    // Each cell is 8192 / 16 = 512 pixels wide; cell 5 covers x 2560 to 3072 of the strip.
    const int cellWidth = kHistoryStripWidth / kHistoryCells;
    historyStrip->beginRender(cell * cellWidth, 0, cellWidth, kHistoryStripHeight);
    setTexture(nullptr, 0);
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    setBlendMode(BlendMode::DISABLED);
    // The strip is never cleared as a whole, so filling the cell with black removes the frame
    // drawn there 16 frames earlier.
    fillScreen(kOpaqueBlack);
    setTexture(nullptr, 0);

    const auto& entries = partManager.entries();
    // current indexes entries and is used only when the schedule is not empty.
    if (!entries.empty())
        entries[static_cast<std::size_t>(partManager.current)].part->render();
    words->paint(staticScreens, &brushTexture);
    setTransform(TransformKind::VIEW, nullptr);
    historyStrip->endRender();
}

// The strip's cells accumulated into the blur target, its mips refreshed.
void DemoMain::DemoMainImp::blurHistory(int cell)
{
    // The cell's left edge in strip u coordinates, used by both the shader and the quad.
    const float cellX = static_cast<float>(cell) * kCellFraction;
    blurTarget->beginRender();
    resetRenderStates();
    setTextureMode(TextureMode::MODULATE, 0);
    setBlendMode(BlendMode::DISABLED);
    effect.setTechnique("Blur");
    effect.begin();
    effect.beginPass(0);
    setTransform(TransformKind::PROJECTION, &flippedProjection());
    if (ID3DXEffect* fx = effect.effect()) {
        fx->SetFloat("g_flip", 1.0f);
        fx->SetFloat("g_paintBrightness", g_paintBrightness);
        fx->SetFloat("g_paintColorSaturation", g_paintColorSaturation);
        fx->SetFloat("g_blurContrast", g_blurContrast);
        fx->SetFloat("g_blurFactor", g_blurFactor);
        fx->SetInt("g_stripeSubTextures", kHistoryCells);
        fx->SetFloat("g_stripeSubTextureWidth", kCellFraction);
        fx->SetFloat("g_stripeSubTextureX", cellX);
        fx->SetInt("g_currentSubTexture", cell);
        // The whole strip is bound; the cell count, width, x and index tell the shader where each
        // cell lies.
        fx->SetTexture("InputTexture", historyStrip->texture());
        fx->CommitChanges();
    }
    // The quad covers the whole blur target but samples only this cell's u range.
    drawQuad(screenQuad, kWhite, -1.0f, -1.0f, 2.0f, 2.0f, cellX, 0.0f, cellX + kCellFraction, 1.0f);
    effect.endPass();
    effect.end();
    blurTarget->endRender();
    // The mips are regenerated after rendering, because LodBlur and the R-key dump read the mip
    // texture.
    blurTarget->updateMipTexture();
}

// The blur turned into paint by the noise-driven level-of-detail smear.
void DemoMain::DemoMainImp::paintBlur()
{
    // Seeded once, from the lowest 15 bits of the clock time at the first paint pass; later frames
    // continue the same sequence.
    if (!noiseSeeded) {
        noise.state = static_cast<std::uint32_t>(clock.time & 0x7FFF);
        noiseSeeded = true;
    }
    // With next() in 0 to 1, as the veil's +-20 % flicker also relies on, this gives -10 to 10.
    const float randomNoise = noise.next() * 20.0f - 10.0f;

    paintTarget->beginRender();
    setTransform(TransformKind::PROJECTION, &flippedProjection());
    setBlendMode(BlendMode::DISABLED);
    effect.setTechnique("LodBlur");
    effect.begin();
    effect.beginPass(0);
    if (ID3DXEffect* fx = effect.effect()) {
        fx->SetFloat("randomNoise", randomNoise);
        fx->SetFloat("g_flip", -1.0f);
        setTexture(&videoTexture, 0);
        // Reads the blur target's mip texture, so the technique can sample coarser levels.
        fx->SetTexture("InputTexture", blurTarget->mipTexture().texture());
        fx->SetTexture("NoiseTexture", noiseTexture.texture());
        fx->SetTexture("GradientTexture", gradientTexture.texture());
        fx->CommitChanges();
    }
    // The white fill runs the LodBlur technique over every pixel of the paint target.
    fillScreen(kWhite);
    effect.endPass();
    effect.end();
    paintTarget->endRender();
    // Cleared so that later fixed-function draws do not run with the effect's pixel shader.
    getDevice()->SetPixelShader(nullptr);
}

// The paint over the paper onto the back buffer, or one of the targets as
// it is (Tab).
void DemoMain::DemoMainImp::composeOnScreen()
{
    IDirect3DDevice9* device = getDevice();
    beginFrame();
    resetRenderStates();
    clearTarget(0, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    setTextureMode(TextureMode::TEXTURE_ONLY, 0);

    // Modes 1 and 2 show a target as it is; any value other than 0, 1 or 2 leaves only the depth
    // and stencil clear.
    if (displayMode == 1 || displayMode == 2) {
        setTexture(displayMode == 1 ? blurTarget.get() : paintTarget.get(), 0);
        // Starts at y 1 with height -2, so the quad runs top to bottom and the target appears the
        // same way up as in the composition.
        drawQuad(screenQuad, kWhite, -1.0f, 1.0f, 2.0f, -2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    if (displayMode == 0) {
        // Stage 0 holds the paint and stage 1 the canvas; stage 1 passes the current colour
        // through with its alpha disabled.
        setTexture(&canvasTexture, 1);
        setTexture(paintTarget.get(), 0);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        setBlendMode(BlendMode::DISABLED);
        setTransform(TransformKind::WORLD, nullptr);
        setTransform(TransformKind::VIEW, nullptr);
        setTransform(TransformKind::PROJECTION, nullptr);
        setShader(nullptr);

        effect.setTechnique("Paint");
        effect.begin();
        effect.beginPass(0);
        if (ID3DXEffect* fx = effect.effect()) {
            const D3DXVECTOR4 tint = backgroundTint();
            fx->SetMatrix("g_mWorldViewProjection", &flippedProjection());
            // Time in seconds, for example 12500 ms gives 12.5.
            fx->SetFloat("g_fTime", static_cast<float>(clock.timeMs / 1000.0));
            fx->SetFloat("g_flip", -1.0f);
            fx->SetVector("g_bgColor", &tint);
            fx->SetFloat("g_canvasBrightness", 1.0f);
            fx->SetFloat("g_paintColorFactor", g_paintColorFactor);
            fx->SetFloat("g_bumpColorFactor", g_bumpColorFactor);
            fx->CommitChanges();
        }
        compositeSprite.draw(2, 4);
        effect.endPass();
        effect.end();
    }
    device->SetPixelShader(nullptr);
}

// The white veil after "FADE_OUT": it flickers by +-20 %, closes in 2.5 s
// and then ends the run.
void DemoMain::DemoMainImp::drawVeil()
{
    if (holdEnd || fadeOut <= 0.0f)
        return;
    LcgRandom flicker;
    // A fresh generator seeded from the clock each call, so the flicker value depends only on
    // clock.current.
    flicker.state = static_cast<std::uint32_t>(clock.current & 0x7FFF);
    const float r = flicker.next();
    setTexture(nullptr, 0);
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    setBlendMode(BlendMode::ADDITIVE);
    // Additive white at 0.8 to 1.2 times fadeOut; for example, fadeOut 0.5 and r 0.5 give a scale
    // of 0.5.
    fillScreen(scaleColor(kWhite, (0.8f + 0.4f * r) * fadeOut));
    // At 0.4 per second, fadeOut climbs from 0.001 to 1 in about (1 - 0.001) / 0.4 = 2.5 seconds.
    fadeOut += static_cast<float>(clock.smoothedDeltaSeconds) * kVeilClosingRate;
    // Clamped at full white, and the run ends on this frame.
    if (fadeOut > 1.0f) {
        fadeOut = 1.0f;
        running = false;
    }
}

// The authors' readings over the finished picture; never in offline frames.
void DemoMain::DemoMainImp::drawOverlay()
{
    if (!overlay->shown || timing.offline)
        return;
    OverlayReadings readings;
    readings.demoTime = clock.time;
    readings.part = partManager.current;
    readings.partCount = static_cast<int>(partManager.entries().size());
    // The mode and elapsed time are filled only when there is a scheduled entry to read them from.
    if (!partManager.entries().empty()) {
        const DemoPartManager::Entry& entry = partManager.entries()[static_cast<std::size_t>(partManager.current)];
        readings.mode = entry.mode;
        readings.partElapsed = entry.part->elapsed;
    }
    readings.speed = clock.speed;
    readings.paused = timing.paused;
    readings.holdEnd = holdEnd;
    readings.statusLines = &statusLines();
    readings.reloadError = &lastReloadError;
    // Laid out in back-buffer pixels, so the overlay follows the window size.
    const BackBufferSize screen = backBufferSize();
    overlay->draw(readings, screen.width, screen.height);
}

// The frame under both names. The second is a copy of the first file: the
// same bytes, without reading back and encoding the picture again.
void DemoMain::DemoMainImp::dumpFrame()
{
    char name[64];
    char name2[64];
    // The first name is zero-padded to four digits (frames/frame0007.jpg), the second is unpadded
    // (frames2/frame7.jpg).
    std::snprintf(name, sizeof name, kOfflineFrameFormat, dumpCounter);
    std::snprintf(name2, sizeof name2, kOfflineFrameFormat2, dumpCounter);
    saveScreenshot(name);
    std::error_code error;
    // Overwrites any earlier file; if the copy fails, the frame is saved a second time instead.
    std::filesystem::copy_file(name, name2, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        saveScreenshot(name2);
    ++dumpCounter;
    progress.frameWritten(clock.time, wallMilliseconds());
}

void DemoMain::DemoMainImp::drawQuadVertices(VertexBuffer& quad, D3DCOLOR color, float x, float y, float width,
                                             float height, float tu0, float tv0, float tu1, float tv1)
{
    // The corners are ordered (x,y), (x+w,y), (x,y+h), (x+w,y+h), the zigzag a four-vertex
    // triangle strip needs to cover the rectangle.
    const float corners[4][4] = {
        {x, y, tu0, tv0},
        {x + width, y, tu1, tv0},
        {x, y + height, tu0, tv1},
        {x + width, y + height, tu1, tv1},
    };
    for (int i = 0; i < 4; ++i) {
        quad.setPosition(i, corners[i][0], corners[i][1], 0.0f);
        quad.setColor(i, color);
        quad.setTexCoord(i, corners[i][2], corners[i][3]);
    }
}

void DemoMain::DemoMainImp::drawQuad(VertexBuffer& quad, D3DCOLOR color, float x, float y, float width, float height,
                                     float tu0, float tv0, float tu1, float tv1)
{
    drawQuadVertices(quad, color, x, y, width, height, tu0, tv0, tu1, tv1);
    quad.draw(2, 4);
}

void DemoMain::DemoMainImp::fillScreen(D3DCOLOR color)
{
    // Sets the unflipped projection itself, so the fill covers the whole target whatever
    // projection the caller left set.
    setTransform(TransformKind::PROJECTION, &screenProjection());
    drawQuad(screenQuad, color, -1.0f, -1.0f, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f);
}

// What the numbers in the corner count from "start_numbers": the bombs
// released so far (25 a salvo).
std::int64_t DemoMain::DemoMainImp::countedByTheNumbers() const
{
    return 0;
}

void DemoMain::DemoMainImp::markPass(FramePass pass)
{
    // Optional, so frames run the same without a bench attached.
    if (passObserver != nullptr)
        passObserver(pass);
}

// ---------------------------------------------------------------------------
// The public face

DemoMain::DemoMain(int resolutionScale, bool offline)
    : imp(std::make_unique<DemoMainImp>(resolutionScale, offline))
{
    // build runs once the DemoMainImp is fully constructed, with its process-wide pointers already
    // published.
    imp->build(resolutionScale);
}

// Defined here, where DemoMainImp is a complete type, so the unique_ptr can destroy it.
DemoMain::~DemoMain() = default;

void DemoMain::setOffline(bool offline)
{
    imp->timing.offline = offline;
}

void DemoMain::start()
{
    imp->start();
}

bool DemoMain::frame(bool advance)
{
    return imp->frame(advance);
}

void DemoMain::reloadAssets()
{
    imp->reloadAssets();
}

bool& DemoMain::holdEnd()
{
    // A reference, so the shell flips the flag in place and the next frame sees it.
    return imp->holdEnd;
}

int& DemoMain::displayMode()
{
    return imp->displayMode;
}

bool& DemoMain::paused()
{
    return imp->timing.paused;
}

bool& DemoMain::overlayShown()
{
    // The overlay is made in build(), which the constructor always runs before this can be called.
    return imp->overlay->shown;
}

void DemoMain::setPointerSampler(PointerSampler sampler)
{
    imp->pointerSampler = sampler;
}

void DemoMain::setPassObserver(PassObserver observer)
{
    imp->passObserver = observer;
}

// Forwards to the global function of the same name.
void DemoMain::readPaintParameters(Serializer::ElementReader* element)
{
    ::readPaintParameters(element);
}
