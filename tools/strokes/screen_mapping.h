// Carries points of a picture from the screen onto the world: a picture
// fills a box of the screen as seen from a camera pose through the paint
// projection (field of view 1.57, aspect 0.8, y up), and each of its points
// is taken along its ray onto a surface (the ground, a plane facing the
// camera, or a rectangle of the ground that the picture is laid over).
#pragma once

#include "layout.h"

struct WorldSpot {
    Vec3f position;
    double unitsPerBoxUnit = 0; // world size of one unit of box height there
};

class ScreenMapping {
public:
    // imageAspect: width / height of the picture being placed.
    ScreenMapping(const Layout& layout, const PictureSpec& picture, double imageAspect);

    // u, v in 0..1 across the picture (v = 0 at its top).
    WorldSpot place(double u, double v) const;
    // Width of the picture's box in screen units (-1..1).
    double boxWidth() const { return boxWidth_; }

private:
    WorldSpot placeOnRay(double ndcX, double ndcY) const;

    const PictureSpec& picture_;
    double groundLevel_ = 2;
    double xScale_ = 1, yScale_ = 1;
    double boxWidth_ = 1;
    Vec3f eye_, right_, up_, forward_;
};

Vec3f operator+(const Vec3f& a, const Vec3f& b);
Vec3f operator-(const Vec3f& a, const Vec3f& b);
Vec3f operator*(const Vec3f& a, double s);
double dot(const Vec3f& a, const Vec3f& b);
Vec3f cross(const Vec3f& a, const Vec3f& b);
Vec3f normalized(const Vec3f& a);
