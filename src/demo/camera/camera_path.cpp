/*
 * Reads and writes camera paths through the serializer and samples them in time. Reading walks the
 * "wp" elements in order and appends each through addWaypoint, so dt follows from the stored
 * times. A malformed vector throws with the waypoint's 1-based number and the file name found
 * among the element's ancestors. sample picks the segment holding the requested time, takes the
 * waypoints around it as the four spline controls and writes the result into current, which it
 * also returns.
 */
#include "demo/camera/camera_path.h"

#include "platform/float_range.h"
#include "serializer/serializer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The name of the file the reader's document comes from, if any.
std::string fileNameOf(const Serializer::Element* element)
{
    // Climbs to the nearest element with a non-empty path; when none has one, the name is empty.
    while (element != nullptr && element->path().empty())
        element = element->parent();
    return element != nullptr ? element->path() : std::string();
}

[[noreturn]] void malformed(const Serializer::Element* at, std::size_t waypoint, const std::string& what)
{
    throw Serializer::Exception("waypoint " + std::to_string(waypoint) + " " + what, fileNameOf(at));
}

float readNumber(Serializer::ElementReader* vector, const char* axis, std::size_t waypoint, const char* name)
{
    Serializer::ElementReader* element = vector->child(axis);
    if (element == nullptr)
        malformed(vector, waypoint, std::string("has no \"") + axis + "\" in \"" + name + "\"");
    double value = 0.0;
    element->readDouble(&value);
    if (!fitsFloat(value))
        malformed(vector, waypoint, std::string("has a number out of range in \"") + name + "." + axis + "\"");
    return static_cast<float>(value);
}

Vector3 readVector(Serializer::ElementReader* wp, const char* name, std::size_t waypoint)
{
    Serializer::ElementReader* vector = wp->child(name);
    if (vector == nullptr)
        malformed(wp, waypoint, std::string("has no \"") + name + "\"");
    Vector3 v;
    v.x = readNumber(vector, "x", waypoint, name);
    v.y = readNumber(vector, "y", waypoint, name);
    v.z = readNumber(vector, "z", waypoint, name);
    return v;
}

void writeVector(Serializer::ElementWriter* wp, const char* name, const Vector3& v)
{
    Serializer::ElementWriter* vector = wp->createChild(name);
    vector->createChild("x")->writeDouble(v.x);
    vector->createChild("y")->writeDouble(v.y);
    vector->createChild("z")->writeDouble(v.z);
}

Vector3 catmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float f)
{
    const float f2 = f * f;
    const float f3 = f2 * f;
    // At f = 0 the weights are 0, 2, 0, 0 and at f = 1 they are 0, 0, 2, 0, so after the halving
    // the curve passes exactly through p1 and p2.
    const float w0 = 2.0f * f2 - f3 - f;
    const float w1 = 3.0f * f3 - 5.0f * f2 + 2.0f;
    const float w2 = 4.0f * f2 - 3.0f * f3 + f;
    const float w3 = f3 - f2;
    return (p0 * w0 + p1 * w1 + p2 * w2 + p3 * w3) * 0.5f;
}

D3DCOLOR blendColor(D3DCOLOR c1, D3DCOLOR c2, double w)
{
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = static_cast<double>((c1 >> shift) & 0xFFu);
        const double b = static_cast<double>((c2 >> shift) & 0xFFu);
        // Each byte channel, alpha included, is blended and truncated: halfway between 0x00 and
        // 0xFF gives 127.
        const auto channel = static_cast<D3DCOLOR>(std::trunc(w * b + (1.0 - w) * a));
        out |= (channel & 0xFFu) << shift;
    }
    return out;
}

} // namespace

CameraPath::CameraPath()
{
    // Opaque white is the tint sample returns while the path has no waypoints.
    current.color = 0xFFFFFFFFu;
}

void CameraPath::addWaypoint(const CameraWaypoint& waypoint)
{
    CameraWaypoint added = waypoint;
    // dt is measured from the last appended waypoint, in order of appending: waypoints at 0, 500
    // and 1200 get dt 0, 500 and 700.
    added.dt = added.t - (waypoints.empty() ? 0.0 : waypoints.back().t);
    waypoints.push_back(added);
}

void CameraPath::read(Serializer::ElementReader* reader)
{
    std::size_t number = 0;
    while (Serializer::ElementReader* wp = reader->nextChild()) {
        if (wp->name() != "wp")
            continue;
        ++number;
        CameraWaypoint waypoint;
        waypoint.p = readVector(wp, "p", number);
        waypoint.d = readVector(wp, "d", number);
        waypoint.u = readVector(wp, "u", number);
        waypoint.color = 0xFF000000u;
        if (Serializer::ElementReader* color = wp->child("color"))
            color->readColor(&waypoint.color);
        waypoint.t = 0.0;
        if (Serializer::ElementReader* t = wp->child("t"))
            t->readDouble(&waypoint.t);
        waypoint.extraColor = 0;
        addWaypoint(waypoint);
    }
}

void CameraPath::write(Serializer::ElementWriter* writer)
{
    for (const CameraWaypoint& waypoint : waypoints) {
        Serializer::ElementWriter* wp = writer->createChild("wp");
        writeVector(wp, "p", waypoint.p);
        writeVector(wp, "d", waypoint.d);
        writeVector(wp, "u", waypoint.u);
        wp->writeColor(waypoint.color);
        wp->createChild("t")->writeDouble(waypoint.t);
    }
}

void CameraPath::load(const char* fileName)
{
    Serializer::DocumentFileReader reader(fileName);
    read(&reader);
}

const CameraWaypoint& CameraPath::sample(double time)
{
    const double s = time - timeOffset;
    const int n = static_cast<int>(waypoints.size());

    // The segment is searched from 0 on every call; when no pair of neighbours brackets s, the
    // search stops at the last index, where w1 and w2 are the same waypoint.
    segment = 0;
    while (segment + 1 < n) {
        const auto i = static_cast<std::size_t>(segment);
        if (waypoints[i].t <= s && s < waypoints[i + 1].t)
            break;
        ++segment;
    }
    if (n == 0)
        return current;

    // Indices are clamped so that the first and last segments reuse their end waypoints as the
    // outer spline controls.
    auto at = [&](int index) -> const CameraWaypoint& {
        return waypoints[static_cast<std::size_t>(std::clamp(index, 0, n - 1))];
    };
    const CameraWaypoint& w0 = at(segment - 1);
    const CameraWaypoint& w1 = at(segment);
    const CameraWaypoint& w2 = at(segment + 1);
    const CameraWaypoint& w3 = at(segment + 2);

    // Equal neighbouring times give 0/0 (NaN: 0) or s/0 (infinite: clamped).
    double f = (s - w1.t) / (w2.t - w1.t);
    if (std::isnan(f) || f < 0.0)
        f = 0.0;
    else if (f > 1.0)
        f = 1.0;

    const auto fs = static_cast<float>(f);
    current.p = catmullRom(w0.p, w1.p, w2.p, w3.p, fs);
    current.d = catmullRom(w0.d, w1.d, w2.d, w3.d, fs);
    current.u = catmullRom(w0.u, w1.u, w2.u, w3.u, fs);

    const double g = std::clamp(f, 0.0, 1.0);
    // Smoothstep weight 3g² - 2g³: g = 0.25 gives 0.15625, so the tint leaves w1 slowly and
    // settles slowly on w2.
    const double w = (3.0 - 2.0 * g) * g * g;
    current.color = blendColor(w1.color, w2.color, w);
    current.extraColor = blendColor(w1.extraColor, w2.extraColor, w);
    return current;
}
