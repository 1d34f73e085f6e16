// Interim demo object: holds the key flags and draws nothing, so the shell
// runs its loop until the frame pipeline replaces this.
#include "demo/demo_main.h"

class DemoMain::DemoMainImp {
public:
    bool holdEnd = false;
    bool paused = false;
    bool offline = false;
    int displayMode = 0;
};

DemoMain::DemoMain(int) : imp(std::make_unique<DemoMainImp>()) {}
DemoMain::~DemoMain() = default;
void DemoMain::setOffline(bool offline) { imp->offline = offline; }
void DemoMain::start() {}
bool DemoMain::frame(bool) { return true; }
void DemoMain::reloadAssets() {}
bool& DemoMain::holdEnd() { return imp->holdEnd; }
int& DemoMain::displayMode() { return imp->displayMode; }
bool& DemoMain::paused() { return imp->paused; }
