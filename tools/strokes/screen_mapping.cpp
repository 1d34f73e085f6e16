#include "screen_mapping.h"

#include <cmath>
#include <stdexcept>

Vec3f operator+(const Vec3f& a, const Vec3f& b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
Vec3f operator-(const Vec3f& a, const Vec3f& b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
Vec3f operator*(const Vec3f& a, double s) { return { a.x * s, a.y * s, a.z * s }; }
double dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
Vec3f normalized(const Vec3f& a)
{
    const double length = std::sqrt(dot(a, a));
    return length > 0 ? a * (1.0 / length) : a;
}

namespace {

// The paint projection's vertical field of view.
constexpr double kFieldOfView = 1.57;

} // namespace

ScreenMapping::ScreenMapping(const Layout& layout, const PictureSpec& picture, double imageAspect)
    : picture_(picture)
{
    const CameraPose pose = layout.viewOf(picture);
    groundLevel_ = layout.groundHeight + layout.groundLift;
    yScale_ = 1.0 / std::tan(kFieldOfView / 2);
    xScale_ = yScale_ / layout.projectionAspect;
    // Screen units are stretched to the screen's aspect: a box as wide as
    // it is tall in pixels is screenAspect times narrower in units.
    boxWidth_ = picture.boxHeight * imageAspect / layout.screenAspect;
    // The view as a left-handed look-at with y up (the paint renderer's).
    eye_ = pose.eye;
    forward_ = normalized(pose.target - pose.eye);
    right_ = normalized(cross(Vec3f { 0, 1, 0 }, forward_));
    up_ = cross(forward_, right_);
}

WorldSpot ScreenMapping::place(double u, double v) const
{
    if (picture_.surface == SurfaceKind::Rect) {
        const double width = picture_.rectX1 - picture_.rectX0;
        const double depth = picture_.rectZ1 - picture_.rectZ0;
        WorldSpot spot;
        // The top of the picture lies at the far edge (larger z).
        spot.position = { picture_.rectX0 + u * width, groundLevel_, picture_.rectZ1 - v * depth };
        spot.unitsPerBoxUnit = std::fabs(depth) / picture_.boxHeight;
        return spot;
    }
    const double ndcX = picture_.boxX + (u - 0.5) * boxWidth_;
    const double ndcY = picture_.boxY + (0.5 - v) * picture_.boxHeight;
    return placeOnRay(ndcX, ndcY);
}

WorldSpot ScreenMapping::placeOnRay(double ndcX, double ndcY) const
{
    // Ray through the screen point, scaled so its forward part is 1: the
    // distance along it is then the view depth.
    const Vec3f ray = right_ * (ndcX / xScale_) + up_ * (ndcY / yScale_) + forward_;
    double depth = picture_.facingDistance;
    if (picture_.surface == SurfaceKind::Ground) {
        if (ray.y >= -1e-6)
            throw std::runtime_error("picture " + picture_.name + " reaches above the horizon of its view");
        depth = (groundLevel_ - eye_.y) / ray.y;
    }
    WorldSpot spot;
    spot.position = eye_ + ray * depth;
    // One unit of screen height spans depth / yScale view units there.
    spot.unitsPerBoxUnit = depth / yScale_;
    return spot;
}
