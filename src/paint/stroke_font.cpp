#include "paint/stroke_font.h"

#include "paint/stroke_font_writer.h"
#include "paint/stroke_painter.h"
#include "serializer/file_reader.h"
#include "serializer/read_line.h"

#include <cstring>

namespace {

constexpr float kWobbleX = 0.1f;
constexpr float kWobbleY = 0.2f;
constexpr std::size_t kLineCapacity = 256;

// A line feed left over from a CR LF ending belongs to no line.
const char* lineText(const char* line)
{
    return line[0] == '\n' ? line + 1 : line;
}

bool isEndOfFile(const char* line)
{
    return std::strcmp(line, "EOF") == 0;
}

struct GridRead {
    int rows = 0;
    // The file ended ("EOF" or its last byte) inside the grid.
    bool endOfFile = false;
};

// Reads grid lines into the grid until ";", "EOF", the 16th line or the end
// of the file.
GridRead readGrid(Serializer::Reader& reader, FontGrid& grid)
{
    GridRead result;
    char buffer[kLineCapacity];
    for (int row = 0; row < kFontGridSize; ++row) {
        if (!Serializer::readLine(reader, buffer, sizeof buffer)) {
            result.endOfFile = true;
            return result;
        }
        const char* line = lineText(buffer);
        if (isEndOfFile(line)) {
            result.endOfFile = true;
            return result;
        }
        if (line[0] == ';')
            return result;
        for (int column = 0; column < kFontGridSize && line[column] != '\0'; ++column)
            grid[row][column] = line[column];
        ++result.rows;
    }
    return result;
}

} // namespace

StrokeFont::StrokeFont()
    : painter(new FontStrokePainter)
{
    for (int code = 0; code < 256; ++code) {
        characters[code].reset(new StrokeCharacter);
        characters[code]->code = static_cast<unsigned char>(code);
    }
}

StrokeFont::~StrokeFont() = default;

bool StrokeFont::load(const char* path)
{
    Serializer::FileReader reader(path);
    if (!reader.isOpen())
        return false;
    char buffer[kLineCapacity];
    while (Serializer::readLine(reader, buffer, sizeof buffer)) {
        const char* header = lineText(buffer);
        if (isEndOfFile(header))
            break;
        StrokeCharacter& target = character(static_cast<unsigned char>(header[0]));
        FontGrid grid = emptyFontGrid();
        const GridRead read = readGrid(reader, grid);
        // A last header without any grid line is a stray line, not a character.
        if (read.endOfFile && read.rows == 0)
            break;
        if (!traceCharacter(grid, target, path))
            return false;
        wobbleCharacter(target, kWobbleX, kWobbleY, fontWobbleRandom());
        if (read.endOfFile)
            break;
    }
    return true;
}
