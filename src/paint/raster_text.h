// Flat text in the raster font, for the authors' tools rather than the show:
// lines laid out from the glyph records (cell, offset and advance in
// pixels; see docs/raster-font.md) and drawn as textured quads in screen
// pixels, with untextured panels behind them. Characters the font lacks
// are skipped; each is named once in the debug log.
#pragma once

#include "corvel/directx/vertex_buffer.h"
#include "platform/d3dx9_math.h"

#include <array>
#include <bitset>
#include <string_view>
#include <vector>

class RasterFont;
struct RasterGlyph;

class RasterText {
public:
    static constexpr int kMaxQuads = 4096;
    static constexpr int kMaxPanels = 8;

    // The font must stay alive as long as this object.
    explicit RasterText(const RasterFont& font);
    ~RasterText();
    RasterText(const RasterText&) = delete;
    RasterText& operator=(const RasterText&) = delete;

    // Starts a batch on a screen of the given size, text drawn at `scale`
    // times the font's own pixel size.
    void begin(int screenWidth, int screenHeight, float scale);
    // Pixels from the top of one line to the top of the next.
    float lineHeight() const;
    float width(std::string_view text);
    // A line with the top left corner of its first cell at (x, y); returns
    // the pen's x after it. Glyphs past kMaxQuads are dropped.
    float add(float x, float y, std::string_view text, D3DCOLOR color);
    // A filled rectangle, drawn under the text.
    void addPanel(float x, float y, float width, float height, D3DCOLOR color);
    // Panels, then the glyphs page by page, alpha-blended over the back
    // buffer; leaves the world, view and projection transforms identity.
    void draw();

    int quadCount() const { return static_cast<int>(quads_.size()); }

private:
    struct Quad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
        D3DCOLOR color;
        int page;
    };
    struct Panel {
        float x, y, width, height;
        D3DCOLOR color;
    };

    const RasterGlyph* glyph(unsigned char code);
    int writeQuads(int page, bool panels);

    const RasterFont& font_;
    std::array<const RasterGlyph*, 256> glyphs_ {};
    std::bitset<256> reported_;
    std::vector<Quad> quads_;
    std::array<Panel, kMaxPanels> panels_ {};
    int panelCount_ = 0;
    int screenWidth_ = 1;
    int screenHeight_ = 1;
    float scale_ = 1.0f;
    corvel::directx::VertexBuffer buffer_;
};
