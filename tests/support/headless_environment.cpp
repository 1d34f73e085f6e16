// Every test program runs headless unless the caller chose otherwise: SDL
// gets its offscreen video driver and its dummy audio driver. Set here, at
// start-up, because ctest passes only one variable through the test
// properties of discovered tests.
#include <cstdlib>

namespace {

const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

} // namespace
