/*
 * Lays out and paints lines of stroke-font text. The constructor measures the capitals once. Then
 * width and strokeCount size a line, placeLine turns that size and a TextPlacement into the world
 * transform, and paintCharacter draws one character's strokes through the font's painter with a
 * partial reveal. paint runs these steps in that order for a whole line. StrokeTextStates sets the
 * device states for this painting and, on destruction, restores depth, culling and the world
 * transform.
 */
#include "paint/stroke_text.h"

#include "app/debug_log.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "paint/stroke_font.h"
#include "paint/stroke_painter.h"

#include <algorithm>
#include <cfloat>

using namespace corvel::directx;

namespace {

constexpr unsigned char kSpace = ' ';
// The painter tapers a stroke to nothing at both ends of what it reveals.
// Revealing past the stroke's end stretches the taper beyond it: the
// stroke starts thin and ends full, so that the next trace of the same
// line continues it instead of leaving a gap between two thin tips.
constexpr float kStrokeReach = 1.25f;
// The character whose strokes give the height of the capitals.
constexpr unsigned char kCapitalReference = 'H';

// Starts inverted, so empty() stays true until at least one point has been added.
struct VerticalExtent {
    float top = FLT_MAX;
    float bottom = -FLT_MAX;
    bool empty() const { return top > bottom; }
};

// Font y grows downwards, so top is the smallest y and bottom the largest.
void extendBy(VerticalExtent& extent, const StrokeCharacter& character)
{
    for (const auto& stroke : character.strokes)
        for (int i = 0; i < stroke->pointCount(); ++i) {
            extent.top = std::min(extent.top, stroke->point(i).y);
            extent.bottom = std::max(extent.bottom, stroke->point(i).y);
        }
}

} // namespace

StrokeText::StrokeText(StrokeFont& font) : font_(font)
{
    VerticalExtent extent;
    extendBy(extent, font.character(kCapitalReference));
    // Falls back to every character when 'H' has no strokes or is flat. If even that gives no
    // height, the default capTop_ 0 and baseline_ 0.06 stay, so placeLine never divides by zero.
    if (extent.empty() || extent.bottom - extent.top <= 0.0f)
        for (int code = 0; code < 256; ++code)
            extendBy(extent, font.character(static_cast<unsigned char>(code)));
    if (!extent.empty() && extent.bottom - extent.top > 0.0f) {
        capTop_ = extent.top;
        baseline_ = extent.bottom;
    }
}

bool StrokeText::has(unsigned char code)
{
    if (code == kSpace || !font_.character(code).strokes.empty())
        return true;
    // The bitset makes each missing code log only once per StrokeText. Codes outside printable
    // ASCII are shown as '?'.
    if (!reported_.test(code)) {
        reported_.set(code);
        debugLog("Stroke font has no character 0x%02X ('%c'): skipped.\n", code, code >= 32 && code < 127 ? code : '?');
    }
    return false;
}

float StrokeText::advance(unsigned char code)
{
    if (!has(code))
        return 0.0f;
    if (code == kSpace)
        return kWordGap;
    return font_.character(code).width + kLetterGap;
}

// Drops only the gap after the last drawn character, and only when that is a letter. Example:
// letters of width 0.3 and 0.2 give 0.35 + 0.25 − 0.05 = 0.55. A trailing space keeps its word
// gap, and empty text gives 0.
float StrokeText::width(std::string_view text)
{
    float pen = 0.0f;
    float lastGap = 0.0f;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (!has(code))
            continue;
        pen += advance(code);
        lastGap = code == kSpace ? 0.0f : kLetterGap;
    }
    return std::max(0.0f, pen - lastGap);
}

// Skips has(), so nothing is logged. A missing character adds no strokes, since has() treats it as
// one with an empty stroke list.
int StrokeText::strokeCount(std::string_view text)
{
    int count = 0;
    for (const char c : text)
        count += static_cast<int>(font_.character(static_cast<unsigned char>(c)).strokes.size());
    return count;
}

void StrokeText::placeLine(float lineWidth, const TextPlacement& where)
{
    // Example: capHeight 0.1 over a cap span of 0.06 gives a scale of about 1.67. With aspect 1.6,
    // scaleX is about 1.04. The 0.01 floor keeps a zero aspect from dividing by zero.
    float scale = where.capHeight / (baseline_ - capTop_);
    float scaleX = scale / std::max(where.aspect, 0.01f);
    if (where.maxWidth > 0.0f && lineWidth * scaleX > where.maxWidth) {
        // Both axes shrink by the same factor, so letters keep their shape.
        const float shrink = where.maxWidth / (lineWidth * scaleX);
        scale *= shrink;
        scaleX *= shrink;
    }
    float alignX = 0.0f;
    if (where.align == TextPlacement::Align::centre)
        alignX = lineWidth * 0.5f;
    else if (where.align == TextPlacement::Align::right)
        alignX = lineWidth;
    const float middle = (capTop_ + baseline_) * 0.5f;

    // Font y grows downwards, scene y upwards.
    D3DXMATRIX world;
    D3DXMatrixScaling(&world, scaleX, -scale, 1.0f);
    world.m[3][0] = where.x - alignX * scaleX;
    // With y flipped, font y = middle lands on where.y, which puts the anchor at the capitals'
    // middle height.
    world.m[3][1] = where.y + middle * scale;
    setTransform(TransformKind::WORLD, &world);
}

void StrokeText::paintCharacter(unsigned char code, float penX, float reveal, const TextLook& look)
{
    const StrokeCharacter& character = font_.character(code);
    const int strokes = static_cast<int>(character.strokes.size());
    if (strokes == 0 || reveal <= 0.0f)
        return;
    FontStrokePainter& painter = *font_.painter;
    painter.color = look.color;
    // Example: 3 strokes at reveal 0.5 give traced = 1.5. Stroke 0 gets 1.25, stroke 1 gets 0.5 ×
    // 1.25 = 0.625, and stroke 2 is not painted.
    const float traced = std::min(reveal, 1.0f) * static_cast<float>(strokes);
    const Vector3 offset {penX, 0.0f, 0.0f};
    for (int i = 0; i < strokes && static_cast<float>(i) < traced; ++i) {
        painter.revealFraction = std::min(traced - static_cast<float>(i), 1.0f) * kStrokeReach;
        painter.paint(character.strokes[static_cast<std::size_t>(i)].get(), look.brush, offset);
    }
    // Puts the shared painter back to full reveal for its other users.
    painter.revealFraction = 1.0f;
}

void StrokeText::paint(std::string_view text, const TextPlacement& where, const TextLook& look)
{
    placeLine(width(text), where);
    // The reveal counts strokes across the whole line. Each character gets (traced − before) / its
    // own strokes: above 1 for characters already done, which paintCharacter clamps, and 0 or less
    // for ones not yet reached, which it skips. Example: traced 5 and before 4 on a 3-stroke
    // character give 1/3.
    const float traced = std::clamp(look.reveal, 0.0f, 1.0f) * static_cast<float>(strokeCount(text));
    float pen = 0.0f;
    float before = 0.0f;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (!has(code))
            continue;
        const auto strokes = static_cast<float>(font_.character(code).strokes.size());
        if (strokes > 0.0f)
            paintCharacter(code, pen, (traced - before) / strokes, look);
        before += strokes;
        pen += advance(code);
    }
}

StrokeTextStates::StrokeTextStates(const VornTexture* brush)
{
    IDirect3DDevice9* device = getDevice();
    // Without a device nothing is saved or set, and the destructor likewise restores nothing.
    if (device == nullptr)
        return;
    device->GetRenderState(D3DRS_ZENABLE, &zEnable_);
    device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite_);
    device->GetRenderState(D3DRS_CULLMODE, &cullMode_);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    setShader(nullptr);
    device->SetPixelShader(nullptr);
    // Built once per process: x and y span −1 … 1 and depth −100 … 100, matching scene
    // coordinates.
    static const D3DXMATRIX sceneProjection = [] {
        D3DXMATRIX matrix;
        D3DXMatrixOrthoOffCenterLH(&matrix, -1.0f, 1.0f, -1.0f, 1.0f, -100.0f, 100.0f);
        return matrix;
    }();
    setTransform(TransformKind::PROJECTION, &sceneProjection);
    setTransform(TransformKind::VIEW, nullptr);
    setTexture(brush, 0);
    setTextureMode(TextureMode::MODULATE, 0);
    setBlendMode(BlendMode::ALPHA);
}

StrokeTextStates::~StrokeTextStates()
{
    IDirect3DDevice9* device = getDevice();
    if (device == nullptr)
        return;
    // Only the world transform and the three saved states are put back. The projection, view,
    // texture and blend settings stay as the constructor left them.
    setTransform(TransformKind::WORLD, nullptr);
    device->SetRenderState(D3DRS_ZENABLE, zEnable_);
    device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite_);
    device->SetRenderState(D3DRS_CULLMODE, cullMode_);
}
