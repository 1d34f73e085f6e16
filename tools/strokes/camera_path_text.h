// The scene-0 camera path file (cam/campics.xml): top-level "wp" waypoints
// with "p", "d", "u", "color" and "t", one per camera step of the layout.
#pragma once

#include "layout.h"

#include <string>

std::string cameraPathText(const Layout& layout);
