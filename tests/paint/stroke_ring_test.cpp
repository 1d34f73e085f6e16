/*
 * Tests StrokeRing, a bounded list of strokes. newStroke reuses the first released stroke in ring
 * order, clearing its points but keeping its attributes; otherwise it appends a fresh 64-point
 * stroke, dropping the oldest once 1000 are held. collectVisible refills its output with in-use,
 * non-empty strokes that pass the frustum, in ring order, and sets each stroke's visible flag.
 */
#include "paint/stroke_ring.h"

#include <gtest/gtest.h>

TEST(StrokeRing, NewStrokeReusesTheOldestReleasedStrokeKeepingItsAttributes)
{
    StrokeRing ring;
    for (int i = 0; i < 5; ++i) {
        auto s = ring.newStroke();
        StrokePoint p;
        p.x = static_cast<float>(i);
        s->addPoint(p);
    }
    // Strokes 2 and 4 are released; the earlier one, 2, is reused first, and the ring keeps its
    // size of 5.
    ring[2]->attributes->inUse = false;
    ring[2]->attributes->step = 0.5f;
    ring[2]->attributes->phaseOffset = 2.0f;
    ring[4]->attributes->inUse = false;

    const auto reused = ring.newStroke();
    EXPECT_EQ(reused, ring[2]);
    EXPECT_EQ(ring.size(), 5);
    EXPECT_TRUE(reused->attributes->inUse);
    EXPECT_EQ(reused->pointCount(), 0);
    EXPECT_EQ(reused->attributes->step, 0.5f);
    EXPECT_EQ(reused->attributes->phaseOffset, 2.0f);

    EXPECT_EQ(ring.newStroke(), ring[4]);
    // With no released stroke left, a sixth one is appended with default attributes.
    const auto fresh = ring.newStroke();
    EXPECT_EQ(ring.size(), 6);
    EXPECT_EQ(fresh, ring[5]);
    EXPECT_EQ(fresh->capacity(), 64);
    EXPECT_EQ(fresh->attributes->step, 0.05f);
}

TEST(StrokeRing, FullRingDropsItsOldestStroke)
{
    StrokeRing ring;
    const auto first = ring.newStroke();
    const auto second = ring.newStroke();
    for (int i = 2; i < StrokeRing::kCapacity; ++i)
        ring.newStroke();
    ASSERT_EQ(ring.size(), 1000);
    EXPECT_EQ(ring[0], first);

    // The ring is full, so the new stroke pushes out index 0 and every other stroke shifts down
    // one.
    const auto newest = ring.newStroke();
    EXPECT_EQ(ring.size(), 1000);
    EXPECT_EQ(ring[0], second);
    EXPECT_EQ(ring[999], newest);
    // Its producer still holds the dropped stroke.
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_TRUE(first->attributes->inUse);

    boost::shared_ptr<Stroke> pushed(new Stroke(64));
    // push also appends at the end of the full ring.
    ring.push(pushed);
    EXPECT_EQ(ring[999], pushed);
    ring.clear();
    EXPECT_EQ(ring.size(), 0);
}

TEST(StrokeRing, CollectVisibleTestsStrokesInUseWithPointsInRingOrder)
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMatrixIdentity(&view);
    D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 0.8f, 0.1f, 25.0f);
    ViewFrustum frustum;
    frustum.build(projection, view, 0.1f, 25.0f);

    StrokeRing ring;
    auto at = [&](float x, float z) {
        auto stroke = ring.newStroke();
        StrokePoint p;
        p.x = x;
        p.z = z;
        stroke->addPoint(p);
        return stroke;
    };
    auto front = at(0, 5);
    auto left = at(-50, 5);
    auto released = at(0, 5);
    auto empty = ring.newStroke();
    auto front2 = at(1, 6);
    // Released and empty strokes are skipped and their visible flags cleared even though they were
    // set; left sits at x = -50, outside the view at depth 5.
    released->attributes->inUse = false;
    released->attributes->visible = true;
    empty->attributes->visible = true;

    // The three placeholders are replaced, not appended to.
    std::vector<Stroke*> out {nullptr, nullptr, nullptr};
    ring.collectVisible(frustum, out);
    EXPECT_EQ(out, (std::vector<Stroke*> {front.get(), front2.get()}));
    EXPECT_TRUE(front->attributes->visible);
    EXPECT_FALSE(left->attributes->visible);
    EXPECT_FALSE(released->attributes->visible);
    EXPECT_FALSE(empty->attributes->visible);
}
