// A frame of the show allocates nothing once the show runs: clock, cues,
// physics, the passes and the composition, in every display mode. Counted
// through this program's global operator new on the recording device (the
// offline dump is left out: saving an image is not a per-frame path of the
// show on screen).
#include "demo/demo_main.h"
#include "frame/show_folder.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_counting {false};
std::atomic<int> g_allocations {0};

void* countedAllocation(std::size_t size) noexcept
{
    if (g_counting)
        ++g_allocations;
    return std::malloc(size != 0 ? size : 1);
}

void* allocationOrThrow(std::size_t size)
{
    if (void* memory = countedAllocation(size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocationOrThrow(size); }
void* operator new[](std::size_t size) { return allocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

TEST(FrameAllocation, RunningFramesAllocateNothing)
{
    ShowFolder folder;
    tavlin::test::RecordOnlyDevice device(64, 48);
    DemoMain demo(1, false);
    demo.start();
    for (int mode : {0, 1, 2}) {
        demo.displayMode() = mode;
        // Warm-up: caches and the call log reach their sizes.
        for (int i = 0; i < 20; ++i) {
            device.log().clear();
            demo.frame(true);
        }
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < 20; ++i) {
            device.log().clear();
            demo.frame(true);
        }
        g_counting = false;
        EXPECT_EQ(g_allocations.load(), 0) << "display mode " << mode;
    }
}

} // namespace
