// The state of the demo object, members in construction order: they are
// destroyed in the reverse order, which is the teardown order of the show
// (video, font, painters, cues, screens, effect, sound, canvases, targets,
// textures, schedule with its parts, physics, clock, parameter file).
//
// Parts and tools reach what they need through the process-wide pointers
// of demo/timeline.h and demo/demo_objects.h, which this object sets.
#pragma once

#include "demo/demo_main.h"

#include "app/lcg_random.h"
#include "app/parameter_file.h"
#include "app/vector3.h"
#include "corvel/directx/dx_shader.h"
#include "corvel/directx/render_target.h"
#include "corvel/directx/vertex_buffer.h"
#include "corvel/directx/vorn_texture.h"
#include "corvel/video/video_source.h"
#include "corvel/video/video_texture.h"
#include "demo/authoring_overlay.h"
#include "demo/demo_clock.h"
#include "demo/demo_part_manager.h"
#include "demo/music.h"
#include "demo/offline_progress.h"
#include "demo/parts/bomb_painter.h"
#include "demo/parts/sky_sphere.h"
#include "demo/parts/static_screens.h"
#include "demo/physics_world.h"
#include "demo/show_words.h"
#include "demo/sync_listener.h"
#include "demo/sync_script.h"
#include "demo/timing_inputs.h"
#include "paint/brush_set.h"
#include "paint/paint_canvas.h"
#include "paint/raster_font.h"
#include "paint/stroke_font.h"
#include "paint/stroke_painter.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class DemoPart;

inline constexpr const char* kFrameEffectFile = "fx//shader01.fx";
inline constexpr const char* kPartsParameterFile = "fx\\parts.xml";
inline constexpr const char* kCanvasTextureFile = "data\\canvas3.jpg";
inline constexpr const char* kNoiseTextureFile = "data\\paint_noise.jpg";
inline constexpr const char* kBrushTextureFile = "data\\brush3b.tga";
inline constexpr const char* kRasterFontName = "font//kartika";
inline constexpr const char* kBlurDumpFile = "test.dds";
inline constexpr const char* kOfflineFrameFormat = "frames/frame%04d.jpg";
inline constexpr const char* kOfflineFrameFormat2 = "frames2/frame%d.jpg";

inline constexpr int kHistoryCells = 16;
inline constexpr int kHistoryStripWidth = 8192;
inline constexpr int kHistoryStripHeight = 512;
inline constexpr int kBlurMipLevels = 6;
// The veil closes at this rate per second of smoothed frame time.
inline constexpr float kVeilClosingRate = 0.4f;

class DemoMain::DemoMainImp : public SyncListener {
public:
    DemoMainImp(int resolutionScale, bool offline);
    ~DemoMainImp() override;
    DemoMainImp(const DemoMainImp&) = delete;
    DemoMainImp& operator=(const DemoMainImp&) = delete;

    // The rest of building: fonts, textures, targets, effect, parts,
    // schedule, parameter file.
    void build(int resolutionScale);
    void start();
    bool frame(bool advance);
    void onSync(SyncEvent& event) override;
    void reloadAssets();

    // Members in construction order.
    bool holdEnd = false;
    TimingInputs timing;
    std::int32_t displayMode = 0;
    ParameterFile parameterFile;
    DemoClock clock;
    PhysicsWorld physicsWorld {clock};
    DemoPartManager partManager {clock};
    corvel::directx::VertexBuffer screenQuad;
    RasterFont fontDefinition;
    corvel::directx::VornTexture canvasTexture;
    corvel::directx::VornTexture noiseTexture;
    corvel::directx::VornTexture gradientTexture;
    corvel::directx::VertexBuffer compositeSprite;
    std::unique_ptr<corvel::directx::RenderTarget> sceneTarget;
    std::unique_ptr<corvel::directx::RenderTarget> historyStrip;
    std::unique_ptr<corvel::directx::RenderTarget> blurTarget;
    std::unique_ptr<corvel::directx::RenderTarget> paintTarget;
    std::int32_t frameCount = 0;
    // The ground grown into the paint canvas; its brush outlives the
    // canvases that paint with it.
    std::unique_ptr<BrushSet> ground;
    PaintCanvas paintCanvas;
    PaintCanvas secondCanvas;
    PaintCanvas bombsCanvas;
    struct OwnedMusic {
        Music music;
        ~OwnedMusic() { music.releaseMusic(); }
    } music;
    corvel::directx::DxShader effect;
    corvel::directx::VornTexture brushTexture;
    StaticScreens staticScreens;
    SkySphere skySphere;
    SyncScript syncScript {clock};
    // Stepped by the physics world while the bombing is on stage.
    BombPainter bombPainter {&bombsCanvas};
    StrokePainter strokePainter;
    StrokeFont fontWriter;
    corvel::video::VideoSource videoSource;
    corvel::video::VideoTexture videoTexture;
    float fadeOut = 0.0f;
    bool running = true;
    std::int32_t titleState = 2;
    std::int32_t screenCounter = 1;
    bool numbersStarted = false;
    // The title, the numbers and the screens' captions (made once the
    // stroke font is loaded).
    std::unique_ptr<ShowWords> words;
    // F4: the authors' overlay in the raster font (made once it is loaded).
    std::unique_ptr<AuthoringOverlay> overlay;
    // What went wrong in the last reload (key R), in full; empty after a
    // reload that succeeded.
    std::string lastReloadError;

    // Holds the schedule's places of scenes that are not in the show.
    boost::shared_ptr<DemoPart> emptyPart;
    // The scenes in the show, in their order.
    boost::shared_ptr<DemoPart> planes;
    boost::shared_ptr<DemoPart> planesTop;
    boost::shared_ptr<DemoPart> bombs;

    // Tools of the run.
    PointerSampler pointerSampler = nullptr;
    Vector3 pointer;
    PassObserver passObserver = nullptr;
    LcgRandom noise;
    bool noiseSeeded = false;
    std::int32_t dumpCounter = 0;
    OfflineProgress progress;

private:
    void samplePointer();
    void clearTextureStages();
    void renderScene(int cell);
    void blurHistory(int cell);
    void paintBlur();
    void composeOnScreen();
    void drawVeil();
    void drawOverlay();
    void dumpFrame();
    static void drawQuadVertices(corvel::directx::VertexBuffer& quad, D3DCOLOR color, float x, float y, float width,
                                 float height, float tu0, float tv0, float tu1, float tv1);
    void drawQuad(corvel::directx::VertexBuffer& quad, D3DCOLOR color, float x, float y, float width, float height,
                  float tu0, float tv0, float tu1, float tv1);
    void fillScreen(D3DCOLOR color);
    void markPass(FramePass pass);
    std::int64_t countedByTheNumbers() const;
    void schedule();
    void setProcessWidePointers();
    void clearProcessWidePointers();
};
