/*
 * Keeps start-up lines in a function-local ring buffer made on first use. Before a device exists,
 * a message is only stored and nothing is presented.
 */
#include "app/status_lines.h"

#include "corvel/directx/display_device.h"

namespace {

boost::circular_buffer<std::string>& lines()
{
    static boost::circular_buffer<std::string> store(kStatusLineCapacity);
    return store;
}

} // namespace

void statusMessage(const char* text)
{
    lines().push_back(text ? text : "");
    if (!corvel::directx::hasDevice())
        return;
    corvel::directx::beginFrame();
    corvel::directx::clearTarget(0, -1);
    corvel::directx::presentFrame();
}

const boost::circular_buffer<std::string>& statusLines()
{
    return lines();
}
