// Start-up status: the last 40 status lines are kept, and each status
// message presents one black frame (the lines themselves are not drawn).
#pragma once

#include <boost/circular_buffer.hpp>

#include <cstddef>
#include <string>

inline constexpr std::size_t kStatusLineCapacity = 40;

// Appends the line (overwriting the oldest once 40 are kept), then clears
// target, depth and stencil of the back buffer to black and presents it.
void statusMessage(const char* text);
const boost::circular_buffer<std::string>& statusLines();
