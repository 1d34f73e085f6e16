// Something that follows the mouse over the window (the stroke capturer).
#pragma once

#include <cstdint>

class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void pointerMoved() {}
    // Button 0 is the left button.
    virtual void pointerButton(std::int32_t button, bool pressed)
    {
        (void)button;
        (void)pressed;
    }
};
