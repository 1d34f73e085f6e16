// Bursts of paint particles: how many a burst makes, the draw order that
// makes a run the same everywhere, the slow bright core, bursts thrown
// upwards, pooled explosions, and what a step does to trails, blots and
// colours, and where particles land.
#include "demo/camera/camera_path.h"
#include "demo/demo_clock.h"
#include "demo/parts/explosion_system.h"
#include "demo/timeline.h"
#include "paint/paint_canvas.h"
#include "paint/scale_color.h"
#include "paint/stroke.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace tavlin::test;

namespace {

// Shared burst inputs: origin, zero base velocity and the spread the count and pooling tests use.
const Vector3 kOrigin {1.0f, 9.0f, -2.0f};
const Vector3 kNoVelocity {};
const Vector3 kSpread {0.6f, -1.3f, 0.6f};

class Explosions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Births happen at 5000 ms so birth times differ from zero and can be checked.
        g_demoClock = &clock;
        clock.timeMs = 5000.0;
        // Reset to 1, the state a fresh LcgRandom also has, so the trail test can replay the trail
        // sizes.
        g_trailRandom.state = 1;
    }
    void TearDown() override
    {
        g_demoClock = nullptr;
        // Cleared because the fixed-order test points it at a pose local to that test.
        currentWaypoint = nullptr;
    }

    // The only particle of a one-particle burst, with the given mode.
    ExplosionParticle& lonelyParticle(std::int32_t mode, const Vector3& velocity)
    {
        // Each call adds a one-particle burst and then overwrites mode, velocity and lifetime, so
        // the step tests do not depend on the random draws; a second call appends a new explosion
        // because the first is still alive.
        system.burst(1, kOrigin, kNoVelocity, kSpread, 1.0f);
        ExplosionParticle& particle = system.explosions.back()->particles.front();
        particle.mode = mode;
        particle.velocity = velocity;
        particle.lifetime = 8000.0;
        return particle;
    }

    RecordOnlyDevice device;
    DemoClock clock;
    PaintCanvas canvas;
    ExplosionSystem system {&canvas};
};

TEST_F(Explosions, AFreshSystemHasTheTwentyFourColourPaletteAndSeedOne)
{
    // A fresh system starts at seed 1 with no explosions; every palette entry has alpha 0 and gets
    // its alpha only when a point is coloured.
    EXPECT_EQ(system.seed.state, 1u);
    EXPECT_TRUE(system.explosions.empty());
    ASSERT_EQ(system.palette.size(), 24u);
    EXPECT_EQ(system.palette.front(), 0x9C5143u);
    EXPECT_EQ(system.palette[3], 0x110A10u);
    EXPECT_EQ(system.palette[13], 0xFBF988u);
    EXPECT_EQ(system.palette.back(), 0xEADDE8u);
    for (D3DCOLOR colour : system.palette)
        EXPECT_EQ(colour >> 24, 0u) << "alpha 0";
}

// A burst of one particle from seed 1, drawn here in the stated order:
// three velocity draws, the mode, five points of position, colour and
// size, then the lifetime.
TEST_F(Explosions, ABurstDrawsInItsFixedOrder)
{
    CameraWaypoint pose;
    // The burst needs a current pose to flash white through its extra colour.
    currentWaypoint = &pose;
    const Vector3 base {0.1f, 0.2f, 0.3f};
    const Vector3 spread {2.0f, 3.0f, 4.0f};
    system.burst(1, kOrigin, base, spread, 0.5f);
    EXPECT_EQ(pose.extraColor, 0xFFFFFFFFu) << "a burst flashes white";

    // A fresh LcgRandom replays the draws a seed-1 system makes, one by one.
    LcgRandom r;
    const float u1 = r.next(), u2 = r.next(), u3 = r.next();
    // The first draw goes to z, the second to y and the third to x; x and z range over plus and
    // minus the spread, y only from 0 up to it.
    Vector3 v {base.x + spread.x * 1.1f * (2.0f * u3 - 1.0f) * 1.7f, base.y + spread.y * 1.1f * u2 * 1.7f,
               base.z + spread.z * 1.2f * (2.0f * u1 - 1.0f) * 1.7f};
    // Mode runs from -3 to 2: a draw of 0 gives -3, a draw of 0.9 gives int(5.0) - 3 = 2.
    const int mode = static_cast<int>(r.next() * 5.0f + 0.5f) - 3;
    // Velocity is scaled by 0.05, halved for blots (mode 1 or more), then by 0.2 because particle
    // 0 belongs to the core and by the 0.5 scale passed to burst.
    v = v * 0.05f;
    if (mode >= 1)
        v = v * 0.5f;
    v = v * 0.2f * 0.5f; // core particle, then the scale

    ASSERT_EQ(system.explosions.size(), 1u);
    const Explosion& explosion = *system.explosions[0];
    EXPECT_TRUE(explosion.alive);
    EXPECT_EQ(explosion.birthTime, 5000.0);
    ASSERT_EQ(explosion.particles.size(), 1u);
    const ExplosionParticle& p = explosion.particles[0];
    EXPECT_EQ(p.mode, mode);
    EXPECT_FLOAT_EQ(p.velocity.x, v.x);
    EXPECT_FLOAT_EQ(p.velocity.y, v.y);
    EXPECT_FLOAT_EQ(p.velocity.z, v.z);
    EXPECT_EQ(p.position, kOrigin);
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.stepCounter, 0u);
    EXPECT_EQ(p.birthTime, 5000.0);
    // The stroke's step attribute holds the burst's scale.
    EXPECT_EQ(p.stroke->attributes->step, 0.5f);

    ASSERT_EQ(p.stroke->pointCount(), 5);
    // Each point takes three offset draws (z, y, x again), within 0.6 of the origin and only
    // upwards in y, then a colour draw and a size draw.
    for (int i = 0; i < 5; ++i) {
        const float ua = r.next(), ub = r.next(), uc = r.next();
        const StrokePoint& point = p.stroke->point(i);
        EXPECT_FLOAT_EQ(point.x, kOrigin.x + (2.0f * uc - 1.0f) * 0.6f);
        EXPECT_FLOAT_EQ(point.y, kOrigin.y + ub * 0.6f);
        EXPECT_FLOAT_EQ(point.z, kOrigin.z + (2.0f * ua - 1.0f) * 0.6f);
        // The colour index int(u * 23 + 0.5) always falls in 0..23; the colour is scaled by 0.4,
        // doubled for a blot, and given alpha 0xC8 (200).
        D3DCOLOR colour = scaleColor(system.palette[static_cast<std::size_t>(r.next() * 23.0f + 0.5f)], 0.4f);
        if (mode >= 1)
            colour = scaleColor(colour, 2.0f);
        EXPECT_EQ(point.color, (colour & 0xFFFFFFu) | 0xC8000000u);
        EXPECT_EQ(point.baseColor, point.color);
        EXPECT_FLOAT_EQ(point.size, r.next() * 0.1f + (mode >= 1 ? 0.2f : 0.1f));
    }
    // A core particle lives 3000 to 6000 ms.
    EXPECT_DOUBLE_EQ(p.lifetime, r.next() * 3000.0 + 3000.0);
    // Equal states prove the burst made exactly these draws and no others.
    EXPECT_EQ(system.seed.state, r.state) << "nothing else is drawn";
}

TEST_F(Explosions, CountZeroMakesNothingOrFifteenToThirtyAndAGivenCountIsExact)
{
    int none = 0;
    std::size_t particles = 0;
    for (int burst = 0; burst < 40; ++burst) {
        LcgRandom predicted = system.seed;
        // With count 0 one draw decides the skip: int(u * 4 + 0.5) < 1 only for u below 0.125,
        // about one burst in eight.
        const bool skipped = static_cast<int>(predicted.next() * 4.0f + 0.5f) < 1;
        const auto before = canvas.strokes().size();
        system.burst(0, kOrigin, kNoVelocity, kSpread, 1.0f);
        const auto made = static_cast<std::size_t>(canvas.strokes().size() - before);
        if (skipped) {
            ++none;
            EXPECT_EQ(made, 0u);
            EXPECT_EQ(system.seed.state, predicted.state) << "a skipped burst takes one draw";
        } else {
            EXPECT_GE(made, 15u);
            EXPECT_LE(made, 30u);
            // Otherwise the next draw sets 15 + int(u * 15 + 0.5) particles, e.g. u = 0.5 gives 15
            // + 8 = 23.
            EXPECT_EQ(made, static_cast<std::size_t>(predicted.next() * 15.0f + 0.5f) + 15);
        }
        particles += made;
        // Keep the pool from growing: every explosion dies at once.
        clock.timeMs += 20000.0;
        system.stepExplosions(kNoVelocity, 0.0f);
    }
    EXPECT_GT(none, 0) << "about one burst in eight makes nothing";
    EXPECT_LT(none, 20);

    for (int count : {1, 20, 45, 60}) {
        system.burst(count, kOrigin, kNoVelocity, kSpread, -0.01f);
        // A given count is exact even past 30 and with a negative scale; the reused slot stays at
        // the front.
        EXPECT_EQ(system.explosions.front()->particles.size(), static_cast<std::size_t>(count));
        clock.timeMs += 20000.0;
        system.stepExplosions(kNoVelocity, 0.0f);
    }
}

TEST_F(Explosions, TheFirstTenParticlesAreASlowShortLivedBrightCore)
{
    const Vector3 spread {1.0f, 1.0f, 1.0f};
    // Sixty particles with a unit spread cover both the ten-particle core and the outer particles.
    system.burst(60, kOrigin, kNoVelocity, spread, 1.0f);
    const auto& particles = system.explosions[0]->particles;
    std::set<D3DCOLOR> plain;
    std::set<D3DCOLOR> doubled;
    for (D3DCOLOR entry : system.palette) {
        plain.insert(scaleColor(entry, 0.4f) | 0xC8000000u);
        doubled.insert(scaleColor(scaleColor(entry, 0.4f), 2.0f) | 0xC8000000u);
    }
    // The largest horizontal speed a particle can have: 1.1 x 1.7 x 0.05,
    // halved for blots.
    float fastestOuter = 0.0f;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        const ExplosionParticle& p = particles[i];
        const bool core = i < 10;
        const bool blot = p.mode >= 1;
        EXPECT_GE(p.mode, -3);
        EXPECT_LE(p.mode, 2);
        // E.g. 1.1 x 1.7 x 0.05 = 0.0935 for an outer trail, 0.04675 for an outer blot, and a
        // fifth of either in the core.
        const float bound = 1.1f * 1.7f * 0.05f * (blot ? 0.5f : 1.0f) * (core ? 0.2f : 1.0f);
        EXPECT_LE(std::fabs(p.velocity.x), bound * 1.0001f);
        if (!core)
            fastestOuter = std::max(fastestOuter, std::fabs(p.velocity.x) / bound);
        EXPECT_GE(p.lifetime, core ? 3000.0 : 4000.0);
        EXPECT_LE(p.lifetime, core ? 6000.0 : 10000.0);
        for (int k = 0; k < p.stroke->pointCount(); ++k) {
            const StrokePoint& point = p.stroke->point(k);
            // Only core blots get the doubled colour and the 0.2 to 0.3 size; outer blots use the
            // plain colours and small sizes.
            const bool bright = blot && core;
            EXPECT_EQ((bright ? doubled : plain).count(point.color), 1u) << std::hex << point.color;
            EXPECT_GE(point.size, bright ? 0.2f : 0.1f);
            EXPECT_LE(point.size, bright ? 0.3f : 0.2f);
        }
    }
    // Some outer particle exceeds a fifth of its bound, which the core's 0.2 factor would forbid.
    EXPECT_GT(fastestOuter, 0.2f) << "the outer particles are not slowed";
}

TEST_F(Explosions, ANegativeScaleThrowsUpwardsReversingEveryVelocity)
{
    // The pictures' spread.
    const Vector3 spread {3.5f, 1.0f, 3.5f};
    // A second system also starts at seed 1, so both bursts draw the same numbers and differ only
    // by the scale's sign.
    ExplosionSystem up(&canvas);
    system.burst(20, kOrigin, kNoVelocity, spread, 0.01f);
    up.burst(20, kOrigin, kNoVelocity, spread, -0.01f);
    const auto& down = system.explosions[0]->particles;
    const auto& thrown = up.explosions[0]->particles;
    for (std::size_t i = 0; i < down.size(); ++i) {
        EXPECT_EQ(thrown[i].velocity.x, -down[i].velocity.x);
        EXPECT_EQ(thrown[i].velocity.z, -down[i].velocity.z);
        // The vertical range flips with the sign of the scale, so the
        // vertical speed keeps its sign.
        EXPECT_GE(down[i].velocity.y, 0.0f);
        EXPECT_GE(thrown[i].velocity.y, 0.0f);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(thrown[i].stroke->point(k).x, down[i].stroke->point(k).x);
            EXPECT_GE(down[i].stroke->point(k).y, kOrigin.y);
            EXPECT_LE(thrown[i].stroke->point(k).y, kOrigin.y) << "offsets from -1 to 0";
        }
    }
}

TEST_F(Explosions, ADeadExplosionIsReusedAndItsStrokesStayOnTheCanvas)
{
    system.burst(3, kOrigin, kNoVelocity, kSpread, 1.0f);
    clock.timeMs += 1000.0;
    system.burst(4, kOrigin, kNoVelocity, kSpread, 1.0f);
    ASSERT_EQ(system.explosions.size(), 2u);
    const boost::shared_ptr<Stroke> oldStroke = system.explosions[0]->particles[0].stroke;

    // The first explosion's particles are past their lifetime (6 s at most
    // for a core), the second's not yet.
    clock.timeMs += 5500.0;
    system.explosions[1]->particles[0].lifetime = 9000.0;
    system.stepExplosions(kNoVelocity, 0.0f);
    EXPECT_FALSE(system.explosions[0]->alive);
    EXPECT_TRUE(system.explosions[1]->alive);

    system.burst(2, kOrigin, kNoVelocity, kSpread, 1.0f);
    ASSERT_EQ(system.explosions.size(), 2u) << "no new explosion while one is dead";
    EXPECT_TRUE(system.explosions[0]->alive);
    EXPECT_EQ(system.explosions[0]->particles.size(), 2u);
    EXPECT_EQ(system.explosions[0]->birthTime, clock.timeMs);
    // 3 + 4 + 2 = 9 strokes: reusing an explosion does not take the old particles' strokes off the
    // canvas.
    EXPECT_EQ(canvas.strokes().size(), 9) << "old particles' strokes remain as paint";
    // After reuse the explosion no longer holds the old stroke, leaving the canvas and this test.
    EXPECT_EQ(oldStroke.use_count(), 2) << "held by the canvas (and this test) only";

    system.burst(1, kOrigin, kNoVelocity, kSpread, 1.0f);
    EXPECT_EQ(system.explosions.size(), 3u) << "all alive: a new one is appended";
}

TEST_F(Explosions, ParticlesLandOnTheGroundOnlyWhenFalling)
{
    struct Case {
        float gravityY;
        bool lands;
    };
    // The same start is stepped with two gravities: 2.5e-4 lands the particle, -3.5e-5 does not.
    for (const Case c : {Case {2.5e-4f, true}, Case {-3.5e-5f, false}}) {
        SCOPED_TRACE(testing::Message() << "gy " << c.gravityY);
        ExplosionSystem own(&canvas);
        own.burst(1, kOrigin, kNoVelocity, kSpread, 1.0f);
        ExplosionParticle& p = own.explosions[0]->particles[0];
        p.mode = 1;
        p.lifetime = 8000.0;
        p.position = {0.0f, 9.95f, 0.0f};
        p.velocity = {0.0f, 0.1f, 0.01f};
        const float firstY = p.stroke->point(0).y;

        own.stepExplosions(kNoVelocity, c.gravityY);
        // A step first adds gravity to the velocity, then moves by it: 9.95 + 0.1 + 2.5e-4 =
        // 10.05025 in the landing case.
        const float moved = 0.1f + c.gravityY;
        EXPECT_FLOAT_EQ(p.position.y, 9.95f + moved);
        EXPECT_FLOAT_EQ(p.stroke->point(0).y, firstY + moved) << "the blot moves with the step's velocity";
        EXPECT_EQ(!p.alive, c.lands);
        if (c.lands) {
            EXPECT_EQ(p.velocity, Vector3 {});
        }
        // The step that lands a particle leaves its explosion alive; only the next step sees the
        // dead particle.
        EXPECT_TRUE(own.explosions[0]->alive) << "a landing counts as a death on the next step";

        own.stepExplosions(kNoVelocity, c.gravityY);
        EXPECT_EQ(own.explosions[0]->alive, !c.lands);
        // A landed blot stays where it is; one still in flight moves by its updated vertical
        // velocity.
        EXPECT_EQ(p.stroke->point(0).y, firstY + moved + (c.lands ? 0.0f : p.velocity.y));
    }
}

TEST_F(Explosions, TrailsGrowEveryFourthStepAndBlotsMoveWhole)
{
    const Vector3 acceleration {3e-5f, 0.0f, 0.0f};
    ExplosionParticle& trail = lonelyParticle(0, {0.01f, 0.0f, 0.02f});
    ExplosionParticle& blot = lonelyParticle(2, {0.01f, 0.0f, 0.02f});
    const StrokePoint blotStart = blot.stroke->point(3);

    LcgRandom sizes;
    for (int step = 1; step <= 8; ++step) {
        const StrokePoint newest = trail.stroke->point(trail.stroke->pointCount() - 1);
        system.stepExplosions(acceleration, 0.0f);
        // A trail gains one point every fourth step: 5 points through step 3, 6 through step 7, 7
        // at step 8, while stepCounter cycles 1, 2, 3, 0.
        const int expected = 5 + step / 4;
        ASSERT_EQ(trail.stroke->pointCount(), expected) << "after step " << step;
        if (step % 4 == 0) {
            EXPECT_EQ(trail.stepCounter, 0u);
            const StrokePoint& added = trail.stroke->point(expected - 1);
            EXPECT_FLOAT_EQ(added.x, newest.x + trail.velocity.x);
            EXPECT_FLOAT_EQ(added.z, newest.z + trail.velocity.z);
            // The new point's size is the last one's plus u * 0.18 - 0.1, never below 0.05, with u
            // drawn from the shared trail state.
            EXPECT_FLOAT_EQ(added.size, std::max(newest.size + sizes.next() * 0.18f - 0.1f, 0.05f));
        } else {
            EXPECT_EQ(trail.stepCounter, static_cast<std::uint32_t>(step % 4));
        }
    }
    EXPECT_EQ(g_trailRandom.state, sizes.state) << "trail sizes come from the shared trail state";

    EXPECT_EQ(blot.stroke->pointCount(), 5);
    // Eight steps of velocity growing by the acceleration each step.
    const float travelledX = 8 * 0.01f + 36 * 3e-5f;
    EXPECT_NEAR(blot.stroke->point(3).x, blotStart.x + travelledX, 1e-5f);
    EXPECT_NEAR(blot.stroke->point(3).z, blotStart.z + 8 * 0.02f, 1e-5f);
}

TEST_F(Explosions, ColoursFadeInWithAgeAndBlotsKeepTheirAlpha)
{
    ExplosionParticle& trail = lonelyParticle(-1, kNoVelocity);
    ExplosionParticle& blot = lonelyParticle(1, kNoVelocity);
    const D3DCOLOR trailBase = trail.stroke->point(0).baseColor;
    const D3DCOLOR blotBase = blot.stroke->point(0).baseColor;
    struct Case {
        double age; // ms, of the 8000 ms lifetime
        float trailShade;
        std::uint32_t trailAlpha;
        float blotShade;
    };
    // d is the part of the 8000 ms lifetime still left; a trail keeps its shade until d reaches 0
    // while its alpha rises, and a blot darkens from d = 0.2 on.
    const Case cases[] = {
        {0.0, 1.0f, 0, 1.0f},          // d = 1: fully transparent trail
        {4000.0, 1.0f, 51, 1.0f},      // d = 0.5
        {6400.0, 1.0f, 112, 0.8f},     // d = 0.2
        {8000.0, 0.8f, 153, 0.6f},     // d = 0
    };
    // Both particles were born at the fixture's 5000 ms, so ages are measured from there.
    const double birth = clock.timeMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age);
        clock.timeMs = birth + c.age;
        system.stepExplosions(kNoVelocity, 0.0f);
        EXPECT_EQ(trail.stroke->point(0).color,
                  (scaleColor(trailBase, c.trailShade) & 0xFFFFFFu) | (c.trailAlpha << 24));
        EXPECT_EQ(blot.stroke->point(0).color, scaleColor(blotBase, c.blotShade)) << "alpha 200 kept";
    }

    // Past its lifetime a particle dies, settled towards opaque.
    clock.timeMs = birth + 12000.0; // d = -0.5
    // At d = -0.5 the trail is dead and its colour has alpha 255.
    system.stepExplosions(kNoVelocity, 0.0f);
    EXPECT_FALSE(trail.alive);
    EXPECT_EQ(trail.stroke->point(0).color >> 24, 255u);
}

} // namespace
