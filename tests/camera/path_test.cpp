/*
 * Tests Path<T>, which interpolates linearly between keyed values and holds the first and last
 * values beyond its ends. An empty path gives a default value, and two keys at one time make a
 * jump.
 */
#include "app/vector3.h"
#include "demo/camera/path.h"

#include <gtest/gtest.h>

namespace {

TEST(Path, InterpolatesLinearlyAndHoldsItsEnds)
{
    Path<Vector3> flight;
    flight.addKey(0, {0.0f, 4.0f, -45.0f});
    flight.addKey(30000, {0.0f, 4.0f, 20.0f});
    struct Case {
        std::int64_t time;
        float z;
    };
    // At 15000, halfway, z is -45 + 0.5 * 65 = -12.5; at 29999 it is 20 - 65 / 30000 = 19.997833.
    const Case cases[] = {{-100, -45.0f}, {0, -45.0f}, {15000, -12.5f}, {29999, 19.997833f}, {30000, 20.0f}, {90000, 20.0f}};
    for (const Case& c : cases) {
        const Vector3 v = flight.value(c.time);
        EXPECT_FLOAT_EQ(v.z, c.z) << c.time;
        EXPECT_FLOAT_EQ(v.y, 4.0f) << c.time;
    }
}

TEST(Path, EdgeShapes)
{
    Path<Vector3> empty;
    EXPECT_EQ(empty.value(5), Vector3{});

    Path<Vector3> single;
    single.addKey(100, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(single.value(0), (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(single.value(1000), (Vector3{1.0f, 2.0f, 3.0f}));

    Path<Vector3> step;
    step.addKey(0, {0.0f, 0.0f, 0.0f});
    step.addKey(100, {1.0f, 0.0f, 0.0f});
    // Two keys share time 100: at 100 the later key's value holds, and from there the path
    // continues toward the 200 key.
    step.addKey(100, {5.0f, 0.0f, 0.0f});
    step.addKey(200, {6.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(step.value(50).x, 0.5f);
    EXPECT_FLOAT_EQ(step.value(100).x, 5.0f) << "equal times jump without dividing by zero";
    EXPECT_FLOAT_EQ(step.value(150).x, 5.5f);
}

} // namespace
