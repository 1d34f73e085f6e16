// The whole show as one object: owns every resource of the run and offers
// the operations the shell needs (build, start, frame) plus the flags and
// actions the keys reach.
#pragma once

#include <memory>

class DemoMain {
public:
    // Builds everything at the given resolution scale (1 = 512-pixel targets).
    explicit DemoMain(int resolutionScale);
    ~DemoMain();
    DemoMain(const DemoMain&) = delete;
    DemoMain& operator=(const DemoMain&) = delete;

    // Set before start(): fixed-step clock, frames written, no music played.
    void setOffline(bool offline);
    void start();
    // One frame; advance is false while space is held. False ends the run.
    bool frame(bool advance);

    // Key R: effects and parameter file re-read, blur target saved.
    void reloadAssets();
    // F1 toggles it: "END" and the veil are ignored while set.
    bool& holdEnd();
    // Tab cycles it: 0 composition, 1 blur target, 2 paint target.
    int& displayMode();
    // Swapped around the colour dialog (key C).
    bool& paused();

    class DemoMainImp;

private:
    std::unique_ptr<DemoMainImp> imp;
};
