/*
 * Lays out and draws screen-pixel text with a RasterFont. The constructor builds a 256-entry table
 * from character code to glyph record, and a vertex buffer with a fixed index pattern for
 * kMaxQuads quads. Each frame the caller runs begin, then any number of add and addPanel calls,
 * then draw. add and addPanel only record rectangles; draw fills the buffer and draws the panels
 * untextured, then issues one draw per font page that has glyphs. width and add advance the pen by
 * the same amount, so width predicts where add leaves the pen.
 */
#include "paint/raster_text.h"

#include "app/debug_log.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "paint/raster_font.h"

using namespace corvel::directx;

namespace {

// Glyph record values (see docs/raster-font.md).
enum GlyphValue { kCode, kPage, kCellX, kCellY, kCellWidth, kCellHeight, kOffsetX, kAdvance };
// Header values after the page count: pixel size, line height, baseline.
constexpr int kLineHeightValue = 1;

// Each vertex is 24 bytes: three position floats, a 4-byte colour and two texture coordinates,
// matching POSITION_DIFFUSE_TEX1.
constexpr int kVertexStride = 24;

// Reads a record value as a signed 16-bit number, so an offset stored as 0xFFFE becomes -2 and
// moves the cell two pixels left.
float signedValue(std::uint16_t value)
{
    return static_cast<float>(static_cast<std::int16_t>(value));
}

} // namespace

RasterText::RasterText(const RasterFont& font) : font_(font)
{
    // Codes of 256 and above are left out, since text is looked up by unsigned char. The table
    // holds pointers into the font's glyph map, which stay valid only while those map entries
    // exist.
    for (const auto& [code, record] : font.definition.glyphs)
        if (code < 256)
            glyphs_[code] = &record;
    quads_.reserve(kMaxQuads);
    // The buffer holds four vertices for each of the kMaxQuads quads, so writeQuads never has to
    // grow it.
    buffer_.init(4 * kMaxQuads, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_LIST, kVertexStride);
    buffer_.createIndices(6 * kMaxQuads);
    // Quad k uses vertices 4k to 4k+3 in the order top-left, top-right, bottom-left, bottom-right
    // (as put writes them), and the triangles (0,1,2) and (1,3,2) cover it. For k = 2 the indices
    // are 8, 9, 10, 9, 11, 10. The largest index is 16383, which fits in a WORD.
    for (int k = 0; k < kMaxQuads; ++k) {
        const auto v = static_cast<WORD>(4 * k);
        const WORD pattern[6] = {v, static_cast<WORD>(v + 1), static_cast<WORD>(v + 2), static_cast<WORD>(v + 1),
                                 static_cast<WORD>(v + 3), static_cast<WORD>(v + 2)};
        for (int i = 0; i < 6; ++i)
            buffer_.setIndex(6 * k + i, pattern[i]);
    }
}

RasterText::~RasterText() = default;

void RasterText::begin(int screenWidth, int screenHeight, float scale)
{
    // This clear is what starts each frame's batch empty; without begin, quads pile up across
    // frames until kMaxQuads. A non-positive screen size becomes 1 so the projection in draw never
    // spans zero pixels.
    quads_.clear();
    panelCount_ = 0;
    screenWidth_ = screenWidth > 0 ? screenWidth : 1;
    screenHeight_ = screenHeight > 0 ? screenHeight : 1;
    scale_ = scale;
}

float RasterText::lineHeight() const
{
    // This is the second header value after the page count. At scale 2, a value of 18 gives a line
    // height of 36 pixels.
    return static_cast<float>(font_.definition.moreHeaderValues[kLineHeightValue]) * scale_;
}

const RasterGlyph* RasterText::glyph(unsigned char code)
{
    // The reported_ bit limits the log to one line per missing code for this object's whole life;
    // begin does not reset it.
    const RasterGlyph* found = glyphs_[code];
    if (found == nullptr && !reported_.test(code)) {
        reported_.set(code);
        debugLog("Raster font has no character 0x%02X: skipped.\n", code);
    }
    return found;
}

float RasterText::width(std::string_view text)
{
    float pen = 0.0f;
    for (const char c : text)
        if (const RasterGlyph* g = glyph(static_cast<unsigned char>(c)))
            pen += static_cast<float>(g->values[kAdvance]) * scale_;
    return pen;
}

float RasterText::add(float x, float y, std::string_view text, D3DCOLOR color)
{
    float pen = x;
    for (const char c : text) {
        const RasterGlyph* g = glyph(static_cast<unsigned char>(c));
        if (g == nullptr)
            continue;
        const auto& v = g->values;
        const int page = v[kPage];
        // A glyph with zero cell width, a page beyond the loaded pages, or no room left below
        // kMaxQuads gets no quad but still advances the pen.
        if (v[kCellWidth] > 0 && page < static_cast<int>(font_.pages.size())
            && quads_.size() < static_cast<std::size_t>(kMaxQuads)) {
            const RasterFontPage& p = font_.pages[static_cast<std::size_t>(page)];
            Quad q;
            // Example at scale 2, with pen 100, offset -1 and a 10x12 cell at (40,0) on a 256x256
            // page: x0 = 98, x1 = 118, y1 = y + 24, u0 = 40/256 = 0.15625 and u1 = 50/256.
            q.x0 = pen + signedValue(v[kOffsetX]) * scale_;
            q.y0 = y;
            q.x1 = q.x0 + static_cast<float>(v[kCellWidth]) * scale_;
            q.y1 = y + static_cast<float>(v[kCellHeight]) * scale_;
            q.u0 = static_cast<float>(v[kCellX]) * p.inverseWidth;
            q.v0 = static_cast<float>(v[kCellY]) * p.inverseHeight;
            q.u1 = static_cast<float>(v[kCellX] + v[kCellWidth]) * p.inverseWidth;
            q.v1 = static_cast<float>(v[kCellY] + v[kCellHeight]) * p.inverseHeight;
            q.color = color;
            q.page = page;
            quads_.push_back(q);
        }
        pen += static_cast<float>(v[kAdvance]) * scale_;
    }
    return pen;
}

void RasterText::addPanel(float x, float y, float width, float height, D3DCOLOR color)
{
    // Panels beyond kMaxPanels are dropped without any message.
    if (panelCount_ < kMaxPanels)
        panels_[static_cast<std::size_t>(panelCount_++)] = {x, y, width, height, color};
}

// Writes the panels, or the glyphs of one page, into the buffer; returns
// the number of quads written.
int RasterText::writeQuads(int page, bool panels)
{
    int written = 0;
    // Writes one quad into slot `written`, with corners in the order the constructor's index
    // pattern expects. The count doubles as the slot index, so each writeQuads call fills the
    // buffer from the start.
    auto put = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, D3DCOLOR color) {
        const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}};
        for (int i = 0; i < 4; ++i) {
            const int vertex = 4 * written + i;
            buffer_.setPosition(vertex, corners[i][0], corners[i][1], 0.0f);
            buffer_.setColor(vertex, color);
            buffer_.setTexCoord(vertex, corners[i][2], corners[i][3]);
        }
        ++written;
    };
    if (panels) {
        for (int i = 0; i < panelCount_; ++i) {
            const Panel& p = panels_[static_cast<std::size_t>(i)];
            // Panels get zero texture coordinates; draw binds no texture for them and takes their
            // alpha from the diffuse colour.
            put(p.x, p.y, p.x + p.width, p.y + p.height, 0.0f, 0.0f, 0.0f, 0.0f, p.color);
        }
        return written;
    }
    // Each page pass scans every quad, so the cost is quads times pages.
    for (const Quad& q : quads_)
        if (q.page == page)
            put(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, q.color);
    return written;
}

void RasterText::draw()
{
    IDirect3DDevice9* device = getDevice();
    if (device == nullptr)
        return;
    D3DXMATRIX pixels;
    // Passing top 0 and bottom screenHeight puts (0,0) at the top-left pixel with y growing
    // downwards, matching the coordinates given to add.
    D3DXMatrixOrthoOffCenterLH(&pixels, 0.0f, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_),
                               0.0f, -1.0f, 1.0f);
    setShader(nullptr);
    device->SetPixelShader(nullptr);
    setTransform(TransformKind::WORLD, nullptr);
    setTransform(TransformKind::VIEW, nullptr);
    setTransform(TransformKind::PROJECTION, &pixels);
    setBlendMode(BlendMode::ALPHA);

    setTexture(nullptr, 0);
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // The panels are written and drawn before any glyph page, because each writeQuads call
    // overwrites the buffer from slot 0.
    if (const int panels = writeQuads(0, true); panels > 0)
        buffer_.draw(2 * panels, 4 * panels);

    setTextureMode(TextureMode::MODULATE, 0);
    for (int page = 0; page < static_cast<int>(font_.pages.size()); ++page) {
        const int written = writeQuads(page, false);
        if (written == 0)
            continue;
        setTexture(&font_.pages[static_cast<std::size_t>(page)].texture, 0);
        // The draw has to happen before the next page's writeQuads, which reuses the same buffer
        // slots.
        buffer_.draw(2 * written, 4 * written);
    }
    // Texture, projection and blending are reset here so later drawing does not inherit the pixel
    // projection or the alpha blending.
    setTexture(nullptr, 0);
    setTransform(TransformKind::PROJECTION, nullptr);
    setBlendMode(BlendMode::DISABLED);
}
