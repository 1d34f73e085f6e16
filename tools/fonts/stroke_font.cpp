/*
 * Turns a text source of glyph polylines into a grid file that a loader reads back by following
 * numbered cells. For each source line, buildStrokeFontFile parses the character header. tracesOf
 * then rasterises the polylines onto a 16 x 16 grid and cuts them into traces of up to four
 * neighbouring cells. resolveDirections reverses traces until traceLikeTheLoader, which repeats
 * the loader's search, reads back exactly the same traces. gridOf marks each trace's cells with
 * their step digits, and the rows up to the last used row and column are written out, each ending
 * in a carriage return.
 */
#include "stroke_font.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// Rows and columns both run from 0 to 15.
constexpr int gridSize = 16;
// The source is drawn on a coarse grid; the font is traced at twice its
// resolution, so that each brush trace of at most four cells is a short
// piece of its letter and neighbouring traces overlap under the brush.
constexpr double sourceScale = 2.0;
// A source row of -0.5 doubles to -1, and the offset of 1 moves it to grid row 0.
constexpr int rowOffset = 1; // source row -0.5 is grid row 0
// Because splitIntoTraces never makes longer traces, the grid only ever holds the symbols 0 to 3.
constexpr size_t maxTracePoints = 4;

struct Cell {
    int column, row;
    bool operator==(const Cell&) const = default;
};

using Trace = std::vector<Cell>;
using Grid = std::array<std::array<char, gridSize>, gridSize>;

// The eight surrounding cells count as neighbours, diagonals included; a cell is not its own
// neighbour.
bool neighbours(Cell a, Cell b) { return std::abs(a.column - b.column) <= 1 && std::abs(a.row - b.row) <= 1 && !(a == b); }

// Cells of a straight run from a to b, each a neighbour of the last.
std::vector<Cell> run(Cell a, Cell b)
{
    // The run takes as many steps as the longer axis needs, so each step moves at most one cell
    // along each axis.
    std::vector<Cell> cells;
    const int steps = std::max(std::abs(b.column - a.column), std::abs(b.row - a.row));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
        // From (0,0) to (3,1) there are 3 steps; the rows at t = 1/3 and t = 2/3 are 0.33 and
        // 0.67, which round to 0 and 1. That gives the cells (0,0), (1,0), (2,1) and (3,1).
        const Cell c { static_cast<int>(std::lround(a.column + (b.column - a.column) * t)),
            static_cast<int>(std::lround(a.row + (b.row - a.row) * t)) };
        if (cells.empty() || !(cells.back() == c))
            cells.push_back(c);
    }
    return cells;
}

// Splits n cells into ceil(n / 4) traces of nearly equal length.
void splitIntoTraces(const std::vector<Cell>& cells, std::vector<Trace>& traces)
{
    if (cells.empty())
        return;
    // This is the ceiling of n / 4, so 5 cells give 2 traces and 9 cells give 3.
    const size_t count = (cells.size() + maxTracePoints - 1) / maxTracePoints;
    size_t start = 0;
    for (size_t k = 0; k < count; ++k) {
        // Each trace takes the ceiling of the remaining cells divided by the remaining traces.
        // Five cells become traces of 3 and 2, and nine become 3, 3 and 3.
        const size_t length = (cells.size() - start) / (count - k) + ((cells.size() - start) % (count - k) ? 1 : 0);
        traces.emplace_back(cells.begin() + static_cast<long>(start), cells.begin() + static_cast<long>(start + length));
        start += length;
    }
}

// Steps beyond 9 are written as '*'.
char stepSymbol(size_t step) { return step <= 9 ? static_cast<char>('0' + step) : '*'; }

Grid gridOf(const std::vector<Trace>& traces)
{
    Grid grid;
    for (auto& row : grid)
        row.fill('.');
    for (const Trace& trace : traces)
        for (size_t i = 0; i < trace.size(); ++i)
            grid[static_cast<size_t>(trace[i].row)][static_cast<size_t>(trace[i].column)] = stepSymbol(i);
    return grid;
}

bool isSymbol(char c, size_t step) { return c == stepSymbol(step); }

// The loader's tracing, step for step: the lowest "0" first (rows from the
// bottom, columns from the left), then each next symbol searched in the
// 3 x 3 cells around the current one, top row first, left to right.
std::vector<Trace> traceLikeTheLoader(Grid grid)
{
    std::vector<Trace> traces;
    for (;;) {
        Cell start { -1, -1 };
        // Rows are scanned from the bottom (highest index) up. The start.row check stops the outer
        // loop once the inner loop's break has found a '0'.
        for (int row = gridSize - 1; row >= 0 && start.row < 0; --row)
            for (int column = 0; column < gridSize; ++column)
                if (grid[static_cast<size_t>(row)][static_cast<size_t>(column)] == '0') {
                    start = { column, row };
                    break;
                }
        if (start.row < 0)
            return traces;
        Trace trace;
        Cell current = start;
        // At step 0 the 3 x 3 window includes the start cell itself. A '0' in the row above is
        // still found first, which is one way adjacent traces can get mixed up.
        for (size_t step = 0;; ++step) {
            bool found = false;
            for (int row = current.row - 1; row <= current.row + 1 && !found; ++row)
                for (int column = current.column - 1; column <= current.column + 1; ++column) {
                    if (row < 0 || column < 0 || row >= gridSize || column >= gridSize)
                        continue;
                    char& symbol = grid[static_cast<size_t>(row)][static_cast<size_t>(column)];
                    if (isSymbol(symbol, step)) {
                        // Clearing the cell keeps it from being found again. The grid is a local
                        // copy, so the caller's grid is left unchanged.
                        symbol = ' ';
                        current = { column, row };
                        trace.push_back(current);
                        found = true;
                        break;
                    }
                }
            if (!found)
                break;
        }
        // The start cell holds a '0' and lies inside its own window, so each trace has at least
        // one cell. Each pass also consumes at least one '0', so the outer loop ends.
        traces.push_back(trace);
    }
}

// Both lists are sorted so that the order of the traces does not matter. The direction within each
// trace still does, because its cells are compared in sequence.
bool sameTraces(std::vector<Trace> a, std::vector<Trace> b)
{
    auto order = [](const Trace& x, const Trace& y) {
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
            [](Cell p, Cell q) { return p.row != q.row ? p.row < q.row : p.column < q.column; });
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return a == b;
}

// Some neighbouring traces confuse the tracer (it may step into the other
// trace's next cell first). Reversing traces resolves it; try the
// directions in a fixed order until the loader reads back what was meant.
bool resolveDirections(std::vector<Trace>& traces)
{
    const size_t n = traces.size();
    // Up to 2^n direction choices are tried. Above 15 traces the count is capped at 65536, and
    // only the first 16 traces can ever be reversed. Mask 0, the directions as built, is tried
    // first; with 3 traces, mask 5 reverses traces 0 and 2.
    const size_t combinations = n < 16 ? (size_t { 1 } << n) : 65536;
    const std::vector<Trace> original = traces;
    for (size_t mask = 0; mask < combinations; ++mask) {
        for (size_t i = 0; i < n; ++i) {
            // Each mask starts again from the original directions, so reversals from earlier masks
            // do not pile up.
            traces[i] = original[i];
            if (i < 16 && (mask >> i) & 1)
                std::reverse(traces[i].begin(), traces[i].end());
        }
        // On success the traces keep the directions that worked, and the caller writes them as
        // they stand.
        if (sameTraces(traceLikeTheLoader(gridOf(traces)), traces))
            return true;
    }
    return false;
}

struct GlyphLine {
    unsigned char code;
    std::string polylines;
};

GlyphLine parseHeader(const std::string& line)
{
    // "0x41:..." takes the two hex digits as code 65, while "A:..." takes the character itself. In
    // both cases the rest of the line after the colon holds the polylines.
    if (line.rfind("0x", 0) == 0 && line.size() > 5 && line[4] == ':')
        return { static_cast<unsigned char>(std::stoi(line.substr(2, 2), nullptr, 16)), line.substr(5) };
    if (line.size() >= 2 && line[1] == ':')
        return { static_cast<unsigned char>(line[0]), line.substr(2) };
    throw std::runtime_error("expected \"C:\" or \"0xNN:\" at the start");
}

std::vector<Trace> tracesOf(const std::string& polylines)
{
    std::vector<Trace> traces;
    // Marks the cells already claimed by earlier polylines of this glyph.
    std::vector<std::vector<bool>> used(gridSize, std::vector<bool>(gridSize, false));
    std::stringstream lines(polylines);
    std::string polyline;
    // Polylines are separated by '|', and their corners by whitespace, each written as
    // "column,row".
    while (std::getline(lines, polyline, '|')) {
        std::stringstream corners(polyline);
        std::string corner;
        std::vector<Cell> points;
        while (corners >> corner) {
            const size_t comma = corner.find(',');
            if (comma == std::string::npos)
                throw std::runtime_error("corner \"" + corner + "\" is not column,row");
            // The corner "2.5,3" becomes column 5 and row 6 + 1 = 7.
            const double column = std::stod(corner.substr(0, comma)) * sourceScale;
            const double row = std::stod(corner.substr(comma + 1)) * sourceScale;
            points.push_back({ static_cast<int>(std::lround(column)), static_cast<int>(std::lround(row)) + rowOffset });
        }
        if (points.empty())
            throw std::runtime_error("empty polyline");
        std::vector<Cell> cells;
        for (size_t i = 0; i < points.size(); ++i) {
            // The first corner stands alone; each later corner adds the run from the one before
            // it, and a cell repeated where two runs join is dropped.
            const std::vector<Cell> part = i == 0 ? std::vector<Cell> { points[0] } : run(points[i - 1], points[i]);
            for (const Cell& c : part)
                if (cells.empty() || !(cells.back() == c))
                    cells.push_back(c);
        }
        // Cells taken by an earlier polyline split this one there.
        std::vector<Cell> segment;
        for (const Cell& c : cells) {
            // Checked before the used lookup, which would otherwise index outside the grid.
            if (c.column < 0 || c.row < 0 || c.column >= gridSize || c.row >= gridSize)
                throw std::runtime_error("a cell lies outside the 16 x 16 grid");
            if (used[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)]) {
                // A lone cell cut off by a crossing adds nothing the crossing
                // trace does not already paint, and would confuse the tracer.
                if (segment.size() > 1)
                    splitIntoTraces(segment, traces);
                segment.clear();
                continue;
            }
            used[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)] = true;
            segment.push_back(c);
        }
        // The final piece is kept if it has more than one cell, or if nothing in the polyline was
        // taken. This lets a one-cell polyline, a dot, survive on its own.
        if (segment.size() > 1 || segment.size() == cells.size())
            splitIntoTraces(segment, traces);
    }
    // Every consecutive pair in every trace must touch, since the loader only searches the 3 x 3
    // cells around the current cell.
    for (const Trace& trace : traces)
        for (size_t i = 1; i < trace.size(); ++i)
            if (!neighbours(trace[i - 1], trace[i]))
                throw std::runtime_error("a trace jumps between cells that do not touch");
    return traces;
}

}

std::string buildStrokeFontFile(const std::string& sourceText)
{
    std::string out;
    // Indexed by character code, so a second line for the same character is rejected.
    std::vector<bool> defined(256, false);
    std::stringstream source(sourceText);
    std::string line;
    int lineNumber = 0;
    while (std::getline(source, line)) {
        ++lineNumber;
        // Skipped lines are still counted, so error messages name the real source line.
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        try {
            const GlyphLine glyph = parseHeader(line);
            if (defined[glyph.code])
                throw std::runtime_error("character defined twice");
            defined[glyph.code] = true;
            std::vector<Trace> traces = tracesOf(glyph.polylines);
            if (traces.empty())
                throw std::runtime_error("no strokes");
            if (!resolveDirections(traces))
                throw std::runtime_error("the loader would trace these strokes differently; move them apart");
            const Grid grid = gridOf(traces);
            // Starting at 0 means row 0 and column 0 are always written. A glyph whose highest row
            // is 9 and highest column is 6 writes 10 rows of 7 characters.
            int lastRow = 0, lastColumn = 0;
            for (const Trace& trace : traces)
                for (const Cell& c : trace) {
                    lastRow = std::max(lastRow, c.row);
                    lastColumn = std::max(lastColumn, c.column);
                }
            // Each glyph is written as its code byte and a carriage return, followed by its rows.
            out += static_cast<char>(glyph.code);
            out += '\r';
            for (int row = 0; row <= lastRow; ++row) {
                out.append(grid[static_cast<size_t>(row)].data(), static_cast<size_t>(lastColumn + 1));
                out += '\r';
            }
            // A glyph shorter than the full 16 rows is closed by a ";" line; a glyph using all 16
            // rows gets none.
            if (lastRow < gridSize - 1)
                out += ";\r";
        } catch (const std::exception& error) {
            // Every error for this line, from parsing to tracing, is rethrown with the source line
            // number in front.
            throw std::runtime_error("glyph source line " + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    out += "EOF\r";
    return out;
}
