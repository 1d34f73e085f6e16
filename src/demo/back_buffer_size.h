// The size of the device's back buffer: the screen the show is composed on.
#pragma once

struct BackBufferSize {
    int width = 0;
    int height = 0;
    // Width over height; 1 for an unknown size.
    float aspect() const { return width > 0 && height > 0 ? static_cast<float>(width) / height : 1.0f; }
};

// 0 x 0 without a device.
BackBufferSize backBufferSize();
