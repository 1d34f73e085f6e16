/*
 * Tests of turning a character grid into strokes with traceCharacter and of jittering the result
 * with wobbleCharacter. gridOf lays text rows into an empty grid; trace runs traceCharacter on it
 * and keeps the grid, which tracing changes in place. expectPoints checks that each point sits at
 * its cell scaled by 0.01 (column to x, row to y), with z 0, size 0.01 and colour 0x00FFFFFF. The
 * digits 0 onward mark the order of points in a stroke. Tracing uses up cells, limits a stroke to
 * its last four points, and signals a character with no strokes by returning false and posting a
 * quit message.
 */
#include "paint/stroke_font_writer.h"

#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

FontGrid gridOf(std::initializer_list<const char*> rows)
{
    FontGrid grid = emptyFontGrid();
    int r = 0;
    for (const char* row : rows) {
        // Copies each row up to its end or the grid width. Cells that no row reaches keep what
        // emptyFontGrid put there.
        for (int c = 0; row[c] && c < kFontGridSize; ++c)
            grid[r][c] = row[c];
        ++r;
    }
    return grid;
}

struct Traced {
    StrokeCharacter character;
    FontGrid grid;
    // Stays false unless traceCharacter reports success.
    bool ok = false;
};

Traced trace(std::initializer_list<const char*> rows)
{
    Traced t;
    t.grid = gridOf(rows);
    // traceCharacter edits the grid, so t.grid shows which cells were used up.
    t.ok = traceCharacter(t.grid, t.character);
    return t;
}

void expectPoints(const Stroke& stroke, std::initializer_list<std::pair<int, int>> cells)
{
    ASSERT_EQ(stroke.pointCount(), static_cast<int>(cells.size()));
    int i = 0;
    // Each pair is (column, row): the column becomes x and the row becomes y.
    for (auto [column, row] : cells) {
        EXPECT_FLOAT_EQ(stroke.point(i).x, static_cast<float>(column) * 0.01f) << "point " << i;
        EXPECT_FLOAT_EQ(stroke.point(i).y, static_cast<float>(row) * 0.01f) << "point " << i;
        EXPECT_EQ(stroke.point(i).z, 0.0f);
        EXPECT_FLOAT_EQ(stroke.point(i).size, 0.01f);
        EXPECT_EQ(stroke.point(i).color, 0x00FFFFFFu);
        ++i;
    }
}

} // namespace

TEST(StrokeFontWriter, OneRowGivesOneStroke)
{
    const Traced t = trace({"0123"});
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.character.strokes.size(), 1u);
    // Only the last four of six points are kept in the next test, so four is the limit, not just
    // this stroke's length.
    EXPECT_EQ(t.character.strokes[0]->capacity(), 4);
    expectPoints(*t.character.strokes[0], {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_FLOAT_EQ(t.character.width, 0.03f);
    // The traced cells are used up.
    EXPECT_EQ(t.grid[0][0], ' ');
    EXPECT_EQ(t.grid[0][3], ' ');
}

TEST(StrokeFontWriter, LongTraceKeepsItsLastFourPointsButWidthSeesAll)
{
    const Traced t = trace({"012345"});
    ASSERT_EQ(t.character.strokes.size(), 1u);
    expectPoints(*t.character.strokes[0], {{2, 0}, {3, 0}, {4, 0}, {5, 0}});
    // The width is the largest column times 0.01, here 5 × 0.01, taken from all six points even
    // though two were dropped.
    EXPECT_FLOAT_EQ(t.character.width, 0.05f);
}

TEST(StrokeFontWriter, StarsContinueAfterTheTenthPoint)
{
    // Thirteen cells run on through the stars after 9, and the last four, columns 9 to 12, are
    // kept.
    const Traced t = trace({"0123456789***"});
    ASSERT_EQ(t.character.strokes.size(), 1u);
    expectPoints(*t.character.strokes[0], {{9, 0}, {10, 0}, {11, 0}, {12, 0}});
}

TEST(StrokeFontWriter, LowerStrokeIsTracedFirst)
{
    // The stroke in row 2 comes out before the one in row 0.
    const Traced t = trace({"  01", "", "01"});
    ASSERT_EQ(t.character.strokes.size(), 2u);
    expectPoints(*t.character.strokes[0], {{0, 2}, {1, 2}});
    expectPoints(*t.character.strokes[1], {{2, 0}, {3, 0}});
}

TEST(StrokeFontWriter, FollowsDiagonalsAndPrefersUpperLeftNeighbour)
{
    // From the 0 both 1s are neighbours; the one in the upper row wins.
    const Traced t = trace({"1  ", " 0 ", " 12"});
    ASSERT_EQ(t.character.strokes.size(), 1u);
    expectPoints(*t.character.strokes[0], {{1, 1}, {0, 0}});
    // The other 1 and the 2 stay: they belong to no traced stroke.
    EXPECT_EQ(t.grid[2][1], '1');
    EXPECT_EQ(t.grid[2][2], '2');
}

TEST(StrokeFontWriter, StrayNextPointEndsTheStroke)
{
    // The 1 is two cells away, not next to the 0, so the stroke stops at the 0. The width is 0
    // because only column 0 was traced.
    const Traced t = trace({"0  1"});
    ASSERT_EQ(t.character.strokes.size(), 1u);
    expectPoints(*t.character.strokes[0], {{0, 0}});
    EXPECT_EQ(t.grid[0][3], '1');
    EXPECT_FLOAT_EQ(t.character.width, 0.0f);
}

TEST(StrokeFontWriter, CellsAtTheGridEdgesAreReachable)
{
    FontGrid grid = emptyFontGrid();
    // Row and column 15 are the last in the grid. The stroke runs upward and left from the corner,
    // and column 15 gives a width of 0.15.
    grid[15][15] = '0';
    grid[14][15] = '1';
    grid[13][14] = '2';
    StrokeCharacter character;
    ASSERT_TRUE(traceCharacter(grid, character));
    expectPoints(*character.strokes[0], {{15, 15}, {15, 14}, {14, 13}});
    EXPECT_FLOAT_EQ(character.width, 0.15f);
}

TEST(StrokeFontWriter, EmptyGridIsFatalForACharacterWithoutStrokes)
{
    // There is no 0 cell to start a stroke, so a character with no strokes fails and asks the
    // application to quit.
    FontGrid grid = gridOf({"1234", "abc"});
    StrokeCharacter character;
    EXPECT_FALSE(traceCharacter(grid, character));
    EXPECT_TRUE(quitMessagePosted());
    EXPECT_TRUE(character.strokes.empty());

    // A character that already has strokes just gets no more.
    const Traced t = trace({"01"});
    StrokeCharacter more = t.character;
    FontGrid empty = emptyFontGrid();
    EXPECT_TRUE(traceCharacter(empty, more));
    EXPECT_EQ(more.strokes.size(), 1u);
}

TEST(StrokeFontWriter, WobbleOffsetsThenShears)
{
    const Traced t = trace({"", "", "", "", "", "", "", "", "", "", "0"});
    StrokeCharacter character = t.character;
    // The generator starts at state 1; the existing worked numbers trace it from there.
    LcgRandom random;
    wobbleCharacter(character, 0.1f, 0.2f, random);

    // Worked out by hand for the point (0, 0.1) from the generator's start
    // state 1: state 22695478 gives r1 = 346 / 32767 = 0.0105594, state
    // 2156045615 gives r2 = 130 / 32767 = 0.0039674.
    //   x = 0 + (0.0105594 x 0.02 - 0.01) x 0.1 = -0.00097888
    //   y = 0.1 + (0.0039674 x 0.02 - 0.01) x 0.2 = 0.09801587
    //   x' = x - 0.2 x y^2 / 0.01 / 6 = -0.03300258
    //   y' = y + 0.1 x x^2 / 0.01 / 6 = 0.09801747 (x before the shear)
    const StrokePoint& p = character.strokes[0]->point(0);
    EXPECT_NEAR(p.x, -0.03300258f, 1e-6f);
    EXPECT_NEAR(p.y, 0.09801747f, 1e-6f);
    // One point uses two draws, so the state after the second draw is left.
    EXPECT_EQ(random.state, 2156045615u);
}

TEST(StrokeFontWriter, WobbleRepeatsFromTheSameStateAndDiffersWhenRunOn)
{
    // A reference trace of the same grid, used only for its stroke count.
    const Traced t = trace({"0123", " 0 1"});
    auto wobbled = [&](LcgRandom& random) {
        StrokeCharacter c;
        FontGrid grid = gridOf({"0123", " 0 1"});
        traceCharacter(grid, c);
        wobbleCharacter(c, 0.1f, 0.2f, random);
        return c;
    };
    LcgRandom first;
    // second is used twice, so its second run starts from an advanced state and must give
    // different points.
    LcgRandom second;
    const StrokeCharacter a = wobbled(first);
    const StrokeCharacter b = wobbled(second);
    const StrokeCharacter c = wobbled(second);
    ASSERT_EQ(a.strokes.size(), t.character.strokes.size());
    EXPECT_EQ(a.strokes[0]->point(0).x, b.strokes[0]->point(0).x);
    EXPECT_EQ(a.strokes[1]->point(1).y, b.strokes[1]->point(1).y);
    EXPECT_NE(a.strokes[0]->point(0).x, c.strokes[0]->point(0).x);
}
