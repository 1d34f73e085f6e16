// The whole show as one object: owns every resource of the run and offers
// the operations the shell needs (build, start, frame) plus the flags and
// actions the keys reach.
#pragma once

#include "app/vector3.h"

#include <memory>

namespace Serializer {
class ElementReader;
}

// Where a frame stands, for tools that time its passes (the bench): told at
// the start of each pass, before the present, and when the frame is done
// (after the offline dump).
enum class FramePass { scene, blur, lodBlur, paint, present, end };

class DemoMain {
public:
    // Where the pointer is, x and y in -1 ... 1 over the window.
    using PointerSampler = Vector3 (*)();
    using PassObserver = void (*)(FramePass pass);

    // Builds everything at the given resolution scale (1 = 512-pixel
    // targets). Offline mode never opens a sound device.
    explicit DemoMain(int resolutionScale, bool offline = false);
    ~DemoMain();
    DemoMain(const DemoMain&) = delete;
    DemoMain& operator=(const DemoMain&) = delete;

    // Set before start(): fixed-step clock, frames written, no music played.
    void setOffline(bool offline);
    void start();
    // One frame; advance is false while space is held. False ends the run.
    bool frame(bool advance);

    // Key R: effects and parameter file re-read, blur target saved. An
    // effect that does not compile keeps the running one (the error goes to
    // standard error).
    void reloadAssets();
    // F1 toggles it: "END" and the veil are ignored while set.
    bool& holdEnd();
    // Tab cycles it: 0 composition, 1 blur target, 2 paint target.
    int& displayMode();
    // Swapped around the colour dialog (key C).
    bool& paused();
    // F4 toggles it: the authors' overlay (never drawn in offline runs).
    bool& overlayShown();

    void setPointerSampler(PointerSampler sampler);
    void setPassObserver(PassObserver observer);

    // The parts call this from their parameter blocks (see
    // demo/paint_parameters.h).
    static void readPaintParameters(Serializer::ElementReader* element);

    class DemoMainImp;
    DemoMainImp& implementation() { return *imp; }

private:
    std::unique_ptr<DemoMainImp> imp;
};
