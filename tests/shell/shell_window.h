// The program's window on SDL's offscreen driver, made the way start-up
// makes it, with helpers that feed SDL events through the message queue and
// dispatch them to the window procedure. The shell's process-wide state is
// put back to its start values around every test.
#pragma once

#include "platform/win_types.h"

#include <gtest/gtest.h>

#include <cstdint>

class ShellWindowTest : public ::testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

protected:
    void SetUp() override;
    void TearDown() override;

    // Key down (optionally as a repeat) or up, by SDL key code, pushed as an
    // SDL event.
    void pushKey(std::int32_t sdlKey, bool down, bool repeat = false);
    // Down then up.
    void pressKey(std::int32_t sdlKey);
    void pushMouseMove(int clientX, int clientY);
    void pushLeftButton(bool down, int clientX = 0, int clientY = 0);
    // Takes and dispatches every waiting message (stops at the quit request,
    // which stays pending); returns how many were dispatched.
    int dispatchWaiting();

    HWND window() const;
};
