/*
 * Builds the camera path XML by sampling the layout's camera at evenly spaced times, writing one
 * wp element per sample with the eye, a look direction of length 5, a fixed up vector, the pose
 * colour and the sample time.
 */
#include "camera_path_text.h"

#include "screen_mapping.h"

#include <cstdio>

namespace {

void appendVector(std::string& out, const char* name, const Vec3f& v)
{
    char text[160];
    std::snprintf(text, sizeof text, "    <%s><x>%.4f</x><y>%.4f</y><z>%.4f</z></%s>\n", name, v.x, v.y, v.z, name);
    out += text;
}

} // namespace

std::string cameraPathText(const Layout& layout)
{
    std::string out = "<?xml version=\"1.0\" ?>\n"
                      "<!-- Made by tools/strokes from tools/strokes/layout.txt: change the layout, not this file. -->\n";
    for (int i = 0; i < layout.cameraWaypoints; ++i) {
        // Samples run from 0 to cameraStepMs * (cameraWaypoints - 1), e.g. a step of 1000 and 100
        // waypoints give times 0 to 99000 ms.
        const std::int64_t time = layout.cameraStepMs * i;
        const CameraPose pose = layout.cameraAt(time);
        // The look direction with the length the free camera gives it.
        const Vec3f direction = normalized(pose.target - pose.eye) * 5.0;
        out += "<wp>\n";
        appendVector(out, "p", pose.eye);
        appendVector(out, "d", direction);
        appendVector(out, "u", Vec3f { 0, 1, 0 });
        char text[96];
        // The colour goes out as eight uppercase hex digits AARRGGBB and the whole-millisecond
        // time with four decimals.
        std::snprintf(text, sizeof text, "    <color>#%08X</color>\n    <t>%.4f</t>\n", static_cast<unsigned>(pose.colour),
                      static_cast<double>(time));
        out += text;
        out += "</wp>\n";
    }
    return out;
}
