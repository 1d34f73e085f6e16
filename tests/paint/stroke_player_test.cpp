/*
 * Tests StrokePlayer replaying strokes from an XML file onto a PaintCanvas: each update reveals at
 * most one more due point per stroke, and a stroke takes a canvas stroke, possibly a released one,
 * only once its first point is due. The tests also check retime, scale and updateAll, which runs
 * players in list order and skips nulls.
 */
#include "paint/paint_canvas.h"
#include "paint/stroke_player.h"
#include "record_device.h"
#include "temp_folder.h"

namespace {

// One stroke per list of time stamps; point k has x = k.
std::string strokeFile(const std::vector<std::vector<double>>& strokes)
{
    // Each point gets x from its index, a fixed s of 0.5 and its stamp as t, so the tests can tell
    // points apart by x.
    std::string xml = "<strokes>";
    for (const auto& times : strokes) {
        xml += "<stroke>";
        for (std::size_t k = 0; k < times.size(); ++k)
            xml += "<p><x>" + std::to_string(k) + "</x><s>0.5</s><t>" + std::to_string(times[k]) + "</t></p>";
        xml += "</stroke>";
    }
    return xml + "</strokes>";
}

class StrokePlayerTest : public RecordDeviceTest {
protected:
    boost::shared_ptr<StrokePlayer> player(const std::vector<std::vector<double>>& strokes)
    {
        const std::string path = folder.write("strokes", strokeFile(strokes));
        return boost::shared_ptr<StrokePlayer>(new StrokePlayer(&canvas, path.c_str(), nullptr));
    }

    TempFolder folder;
    PaintCanvas canvas;
};

} // namespace

TEST_F(StrokePlayerTest, RevealsAtMostOnePointPerStrokePerUpdate)
{
    auto p = player({{0, 10, 20}, {5, 15}});
    // Every point is due at 1000, yet one update reveals only one point per stroke.
    p->update(1000.0);
    ASSERT_EQ(canvas.strokes().size(), 2);
    EXPECT_EQ(canvas.strokes()[0]->pointCount(), 1);
    EXPECT_EQ(canvas.strokes()[1]->pointCount(), 1);
    p->update(1000.0);
    p->update(1000.0);
    EXPECT_EQ(canvas.strokes()[0]->pointCount(), 3);
    EXPECT_EQ(canvas.strokes()[1]->pointCount(), 2);
    EXPECT_EQ(p->entries()[0].nextPoint, 3);
    // Points are copied whole.
    EXPECT_EQ(canvas.strokes()[0]->point(2).x, 2.0f);
    EXPECT_EQ(canvas.strokes()[0]->point(2).size, 0.5f);
    EXPECT_EQ(canvas.strokes()[0]->point(2).time, 20.0);
    // Complete players do nothing more.
    p->update(5000.0);
    EXPECT_EQ(canvas.strokes().size(), 2);
    EXPECT_EQ(canvas.strokes()[0]->pointCount(), 3);
}

TEST_F(StrokePlayerTest, FutureStrokeTakesNoCanvasStrokeUntilItsTime)
{
    auto p = player({{100, 200}, {}});
    p->update(99.0);
    EXPECT_EQ(canvas.strokes().size(), 0);
    EXPECT_EQ(p->entries()[0].target, nullptr);
    p->update(100.0);
    EXPECT_EQ(canvas.strokes().size(), 1);
    // The stamp 200 is revealed at exactly 200, so a point is due once the time reaches its stamp.
    p->update(150.0);
    EXPECT_EQ(canvas.strokes()[0]->pointCount(), 1);
    p->update(200.0);
    EXPECT_EQ(canvas.strokes()[0]->pointCount(), 2);
    // The empty source stroke never creates a target.
    EXPECT_EQ(p->entries()[1].target, nullptr);
}

TEST_F(StrokePlayerTest, RetimeSpreadsPointsOverTheWindow)
{
    auto p = player({{0, 0, 0, 0}, {7}, {}});
    // The window 200 to 7000 gives 6800 / 4 = 1700 per point, so point k lands at 200 + (k + 1) ×
    // 1700; a lone point lands on 7000.
    p->retime(200, 7000);
    const Stroke& four = *p->entries()[0].source;
    const double expected[] = {1900, 3600, 5300, 7000};
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(four.point(k).time, expected[k]) << k;
    EXPECT_DOUBLE_EQ(p->entries()[1].source->point(0).time, 7000.0);
    EXPECT_EQ(p->entries()[2].source->pointCount(), 0);
}

TEST_F(StrokePlayerTest, ScaleMultipliesPositionsAndSizes)
{
    auto p = player({{0, 0}});
    p->scale(2, 1, 2, 1);
    const Stroke& s = *p->entries()[0].source;
    EXPECT_EQ(s.point(1).x, 2.0f);
    EXPECT_EQ(s.point(1).y, 0.0f);
    EXPECT_EQ(s.point(1).size, 0.5f);
    // Factors act on the already scaled source, and only the fourth one changes size: 0.5 × 0.5 =
    // 0.25.
    p->scale(1, 1, 1, 0.5f);
    EXPECT_EQ(s.point(1).size, 0.25f);
}

TEST_F(StrokePlayerTest, RevealedStrokesKeepTheCanvasStrokeAttributes)
{
    auto recycled = canvas.newStroke();
    recycled->attributes->step = 0.5f;
    // Once released, this canvas stroke is taken as the player's target instead of a new one, and
    // it keeps its step of 0.5.
    recycled->attributes->inUse = false;
    auto p = player({{0}});
    p->update(0.0);
    EXPECT_EQ(p->entries()[0].target, recycled);
    EXPECT_EQ(recycled->attributes->step, 0.5f);
}

TEST_F(StrokePlayerTest, UpdateAllUpdatesEveryPlayerInOrder)
{
    std::vector<boost::shared_ptr<StrokePlayer>> players {player({{0}}), nullptr, player({{0, 0}})};
    updateAll(players, 0.0);
    ASSERT_EQ(canvas.strokes().size(), 2);
    EXPECT_EQ(canvas.strokes()[0], players[0]->entries()[0].target);
    EXPECT_EQ(canvas.strokes()[1], players[2]->entries()[0].target);
}
