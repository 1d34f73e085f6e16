// The bombs and the painter that drops them: a bomb's shape and fall, its
// burst on the ground; salvos on the first enabled step and every 5.6 s
// after, their layout and speeds from the painter's own seed, the interval
// surviving a pause in the stepping, and a full ring of bombs in flight.
#include "demo/demo_clock.h"
#include "demo/parts/bomb_painter.h"
#include "demo/parts/cluster_bomb.h"
#include "demo/timeline.h"
#include "paint/paint_canvas.h"
#include "paint/stroke.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavlin::test;

namespace {

class Bombing : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_demoClock = &clock;
        clock.timeMs = 40000.0;
    }
    void TearDown() override { g_demoClock = nullptr; }

    int activeBombs() const
    {
        int count = 0;
        for (const auto& bomb : painter.bombs)
            count += bomb->active ? 1 : 0;
        return count;
    }

    RecordOnlyDevice device;
    DemoClock clock;
    PaintCanvas canvas;
    BombPainter painter {&canvas};
};

TEST_F(Bombing, ABombIsAShortDarkStrokeThatFallsAndBurstsOnTheGround)
{
    ClusterBomb bomb(&canvas, &painter.explosions);
    bomb.release({1.0f, 9.0f, 2.0f}, {0.0f, 0.5f, 0.2f});
    EXPECT_TRUE(bomb.active);
    EXPECT_EQ(bomb.spin, 0.5f);
    ASSERT_EQ(bomb.stroke->pointCount(), 3);
    const float localZ[3] = {-0.15f, 0.15f, 0.35f};
    const float sizes[3] = {0.138f, 0.138f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bomb.stroke->point(i).z, localZ[i]);
        EXPECT_EQ(bomb.stroke->point(i).size, sizes[i]);
        EXPECT_EQ(bomb.stroke->point(i).color, 0xFF72452Fu);
        EXPECT_EQ(bomb.stroke->point(i).baseColor, 0xFF72452Fu);
    }

    const Vector3 jitter {0.01f, -0.02f, 0.0f};
    bomb.step(jitter, 0.075f, 0.0f);
    EXPECT_FLOAT_EQ(bomb.spin, 0.49f);
    EXPECT_FLOAT_EQ(bomb.velocity.x, 0.01f);
    EXPECT_FLOAT_EQ(bomb.velocity.y, 0.5f - 0.02f + 0.0075f);
    EXPECT_FLOAT_EQ(bomb.position.y, 9.0f + 0.1f * bomb.velocity.y);
    EXPECT_FLOAT_EQ(bomb.position.z, 2.0f + 0.02f);
    // The points lie on the z axis: the sway only shows as the translation.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bomb.stroke->point(i).x, bomb.position.x);
        EXPECT_FLOAT_EQ(bomb.stroke->point(i).y, bomb.position.y);
        EXPECT_FLOAT_EQ(bomb.stroke->point(i).z, bomb.position.z + localZ[i]);
    }
    EXPECT_TRUE(bomb.active);

    // Falling on: the ground at y = 10 releases the stroke and bursts.
    int steps = 1;
    while (bomb.active && steps < 1000) {
        bomb.step({}, 0.075f, 0.0f);
        ++steps;
    }
    EXPECT_GT(bomb.position.y, 10.0f);
    EXPECT_FALSE(bomb.stroke->attributes->inUse);

    ClusterBomb high(&canvas, &painter.explosions);
    high.release({0.0f, -100.0f, 0.0f}, {});
    for (int i = 0; i < 60; ++i)
        high.step({}, 0.075f, 0.0f);
    EXPECT_EQ(high.spin, 0.0f) << "the spin runs down and stops at 0";
    EXPECT_NE(painter.explosions.seed.state, 1u) << "the burst drew from the painter's explosions";
}

TEST_F(Bombing, TheFirstEnabledStepReleasesASalvoOfTwentyFiveFromTheDropPoint)
{
    painter.dropPoint = {2.0f, 5.0f, -3.0f};
    painter.update();
    EXPECT_EQ(painter.lastDrop, 40000.0);
    ASSERT_EQ(painter.bombs.size(), 25u);
    EXPECT_EQ(painter.bombsReleased(), 25);

    // Five rows 0.3 apart across x, five bombs each along z, drawn here
    // in the painter's order; then every bomb in flight steps once.
    LcgRandom r;
    std::size_t index = 0;
    for (int row = 0; row < 5; ++row) {
        for (int j = 0; j < 5; ++j, ++index) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", bomb " << j);
            const float u1 = r.next(), u2 = r.next(), u3 = r.next(), u4 = r.next();
            const float q = -1.0f + 0.5f * static_cast<float>(row);
            const ClusterBomb& bomb = *painter.bombs[index];
            // One step has moved it by a tenth of its (jittered) speed.
            const Vector3 start {bomb.position.x - 0.1f * bomb.velocity.x, bomb.position.y - 0.1f * bomb.velocity.y,
                                 bomb.position.z - 0.1f * bomb.velocity.z};
            EXPECT_NEAR(start.x, 2.0f + 0.6f * q, 1e-5f);
            EXPECT_NEAR(start.y, 5.0f + u4 * 0.4f - 0.2f, 1e-5f);
            EXPECT_NEAR(start.z, -3.0f + static_cast<float>(j - 2) * 0.7f * (u3 + 0.2f), 1e-5f);
            EXPECT_NEAR(bomb.velocity.z, (u1 * 0.2f + 0.9f) * 0.23f, 4e-4f);
            EXPECT_NEAR(bomb.velocity.y, u2 * 0.2f - 0.1f + 0.0075f, 0.015f);
            EXPECT_TRUE(bomb.active);
        }
    }
    for (std::size_t i = 0; i < 25; ++i)
        r.next(), r.next(), r.next();
    EXPECT_EQ(painter.seed.state, r.state) << "four draws per bomb released, three per bomb stepped";
}

TEST_F(Bombing, SalvosFollowEveryFivePointSixSecondsAndTheIntervalSurvivesAPause)
{
    painter.dropPoint = {0.0f, -1000.0f, 0.0f}; // bombs stay in the air
    painter.update();
    struct Case {
        double time;
        std::int64_t released;
    };
    const Case cases[] = {
        {40010.0, 25},
        {45600.2, 25}, // not later than 5600.2 ms after the last
        {45600.3, 50},
        {45610.0, 50},
        {51200.5, 50},
        {51200.6, 75},
    };
    for (const Case& c : cases) {
        clock.timeMs = c.time;
        painter.update();
        EXPECT_EQ(painter.bombsReleased(), c.released) << "at " << c.time;
    }

    // The scene goes off stage and comes back 2 s later: the next salvo
    // still waits for the interval since the last one.
    painter.enabled = false;
    clock.timeMs = 53200.6;
    painter.update();
    EXPECT_EQ(painter.bombsReleased(), 75);
    clock.timeMs = 56800.9;
    painter.update();
    EXPECT_EQ(painter.bombsReleased(), 100);
    EXPECT_EQ(painter.lastDrop, 56800.9);
}

TEST_F(Bombing, AFullRingOfBombsInFlightDropsItsOldest)
{
    painter.dropPoint = {0.0f, -1000.0f, 0.0f};
    // Seven salvos fill 175 of the 180 places, all in flight.
    for (int salvo = 0; salvo < 7; ++salvo) {
        clock.timeMs = 40000.0 + 6000.0 * salvo;
        painter.update();
    }
    ASSERT_EQ(painter.bombs.size(), 175u);
    const boost::shared_ptr<ClusterBomb> oldest = painter.bombs.front();
    const boost::shared_ptr<Stroke> oldestStroke = oldest->stroke;
    const Vector3 where = oldest->position;

    clock.timeMs += 6000.0;
    painter.update();
    EXPECT_EQ(painter.bombs.size(), 180u);
    EXPECT_EQ(activeBombs(), 180);
    EXPECT_NE(painter.bombs.front(), oldest) << "the oldest bomb in flight was dropped";
    EXPECT_TRUE(oldest->active);
    EXPECT_TRUE(oldestStroke->attributes->inUse) << "its stroke stays on the canvas";
    painter.update();
    EXPECT_EQ(oldest->position, where) << "and no longer moves";
}

TEST_F(Bombing, LandedBombsAreReusedForTheNextSalvo)
{
    painter.dropPoint = {0.0f, 9.0f, 0.0f};
    painter.update();
    // The sway upwards nearly cancels gravity: a bomb thrown up falls 1
    // unit in about 6 s.
    for (int step = 0; step < 1000 && activeBombs() > 0; ++step)
        painter.update();
    ASSERT_EQ(activeBombs(), 0);
    clock.timeMs = 45600.3;
    painter.update();
    EXPECT_EQ(painter.bombs.size(), 25u);
    EXPECT_EQ(painter.bombsReleased(), 50);
    EXPECT_GT(activeBombs(), 0);
}

} // namespace
