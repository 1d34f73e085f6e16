/*
 * Builds procedural marks as brush strokes and paints them into a source picture of their own.
 * makeProceduralMarks looks up the kind by name, makes a Marks builder 256 pixels tall and aspect
 * times 256 wide, runs that kind's generator on it, and calls finish to draw the strokes onto
 * white. Marks owns a single seeded generator, so the same kind, budget and seed give the same
 * strokes. Its add clamps each stroke into the picture and ignores strokes once maxStrokes is
 * reached, which keeps every generator within the budget.
 */
#include "procedural_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

// Every kind shares this height in pixels. Only the width changes with the kind's aspect: for
// example, 0.8 gives lround(204.8) = 205.
constexpr int kHeight = 256;

class Marks {
public:
    // All randomness comes from random_ in call order, so adding or reordering a uniform() call
    // changes every mark drawn after it.
    Marks(int width, int maxStrokes, std::uint32_t seed) : width_(width), maxStrokes_(maxStrokes), random_(seed) {}

    // A new distribution is built on each call; it draws in [lo, hi) from the shared generator.
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    int width() const { return width_; }
    bool full() const { return static_cast<int>(strokes_.size()) >= maxStrokes_; }
    int room() const { return maxStrokes_ - static_cast<int>(strokes_.size()); }

    // Blood: deep red, some darker, some brighter (the effect reads depth
    // from the colour's lightness).
    cv::Vec3f blood() { return { uniform(0.32f, 0.78f), uniform(0.01f, 0.06f), uniform(0.02f, 0.07f) }; }

    // Points come by value, so clamping and extending them does not touch the caller's vector.
    // Strokes offered once the budget is reached, or with no points, are dropped without notice.
    void add(std::vector<cv::Point2f> points, float radius, const cv::Vec3f& colour)
    {
        if (full() || points.empty())
            return;
        for (cv::Point2f& p : points) {
            // Clamping to the last pixel row and column keeps every point inside the picture,
            // whatever the generators compute.
            p.x = std::clamp(p.x, 0.0f, static_cast<float>(width_ - 1));
            p.y = std::clamp(p.y, 0.0f, static_cast<float>(kHeight - 1));
        }
        // A single point gets a second one nudged by (0.4, 0.2) radii, so every stroke has at
        // least two points. With radius 10 the second point sits 4 right and 2 down.
        if (points.size() == 1)
            points.push_back(points[0] + cv::Point2f(radius * 0.4f, radius * 0.2f));
        BrushStroke stroke;
        stroke.points = std::move(points);
        stroke.radius = radius;
        stroke.colour = colour;
        strokes_.push_back(std::move(stroke));
    }

    // A line from a to b through `count` points, bent sideways by `wobble`.
    std::vector<cv::Point2f> line(cv::Point2f a, cv::Point2f b, int count, float wobble)
    {
        std::vector<cv::Point2f> points;
        const cv::Point2f along = b - a;
        const float length = std::hypot(along.x, along.y);
        // side is the unit normal of a to b. When a equals b it is zero, so the line collapses to
        // repeated copies of a and nothing divides by zero.
        const cv::Point2f side = length > 0 ? cv::Point2f(-along.y / length, along.x / length) : cv::Point2f(0, 0);
        const float phase = uniform(0, 6.28f);
        for (int i = 0; i < count; ++i) {
            // For count 1 the single point is placed at a, which avoids dividing by zero. For
            // count 6, t runs 0, 0.2, ..., 1.
            const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
            // The sin(pi t) factor is zero at t = 0 and t = 1, so the ends stay exactly at a and
            // b. The random phase makes each line bend differently in between.
            const float bend = wobble * std::sin(phase + t * 5.0f) * std::sin(t * std::numbers::pi_v<float>);
            points.push_back(a + along * t + side * bend);
        }
        return points;
    }

    // The strokes are moved out, so finish belongs last: a second call would paint nothing. The
    // 0..255 mask becomes alpha in 0..1.
    ProceduralMarks finish()
    {
        ProceduralMarks marks;
        marks.strokes = std::move(strokes_);
        marks.picture.colour = cv::Mat(kHeight, width_, CV_32FC3, cv::Scalar(1, 1, 1));
        cv::Mat painted(kHeight, width_, CV_8UC1, cv::Scalar(0));
        for (const BrushStroke& stroke : marks.strokes)
            paintStroke(marks.picture.colour, &painted, stroke);
        painted.convertTo(marks.picture.alpha, CV_32F, 1.0 / 255.0);
        return marks;
    }

private:
    int width_;
    int maxStrokes_;
    std::mt19937 random_;
    std::vector<BrushStroke> strokes_;
};

// Splashes: a wet core thrown outwards in spikes, with droplets around.
void splash(Marks& m, cv::Point2f centre, float scale)
{
    const cv::Vec3f core = m.blood();
    // uniform(0, 4) truncates to 0..3, so a splash has 5 to 8 lobes, 4 to 7 spikes and 6 to 13
    // drops.
    const int lobes = 5 + static_cast<int>(m.uniform(0, 4));
    for (int i = 0; i < lobes; ++i) {
        const float angle = m.uniform(0, 6.28f);
        const cv::Point2f out(std::cos(angle), std::sin(angle));
        const float reach = scale * m.uniform(0.25f, 0.55f);
        // Lobes start 0.05 scale from the centre and reach 0.25 to 0.55 scale. They all share one
        // core colour, while the spikes and drops each draw their own.
        m.add(m.line(centre + out * (scale * 0.05f), centre + out * reach, 6, scale * 0.06f), scale * m.uniform(0.12f, 0.18f), core);
    }
    const int spikes = 4 + static_cast<int>(m.uniform(0, 4));
    for (int i = 0; i < spikes; ++i) {
        const float angle = m.uniform(0, 6.28f);
        const cv::Point2f out(std::cos(angle), std::sin(angle));
        const float from = scale * m.uniform(0.3f, 0.5f), to = scale * m.uniform(0.7f, 1.05f);
        m.add(m.line(centre + out * from, centre + out * to, 4, scale * 0.04f), scale * m.uniform(0.035f, 0.06f), m.blood());
    }
    const int drops = 6 + static_cast<int>(m.uniform(0, 8));
    for (int i = 0; i < drops; ++i) {
        const float angle = m.uniform(0, 6.28f);
        const float distance = scale * m.uniform(0.6f, 1.3f);
        const cv::Point2f at = centre + cv::Point2f(std::cos(angle), std::sin(angle)) * distance;
        // Each droplet is a short two-point dash, 0.05 scale long, pointing away from the centre.
        m.add({ at, at + cv::Point2f(std::cos(angle), std::sin(angle)) * (scale * 0.05f) }, scale * m.uniform(0.02f, 0.05f), m.blood());
    }
}

void splashes(Marks& m)
{
    const float w = static_cast<float>(m.width());
    // Three fixed splashes come first. At height 256 their scales are 107.5, 61.4 and 41 pixels.
    splash(m, { w * 0.42f, kHeight * 0.45f }, kHeight * 0.42f);
    splash(m, { w * 0.75f, kHeight * 0.72f }, kHeight * 0.24f);
    splash(m, { w * 0.2f, kHeight * 0.78f }, kHeight * 0.16f);
    // The loop ends because add stops accepting strokes once the budget is full.
    while (!m.full())
        splash(m, { m.uniform(0.1f, 0.9f) * w, m.uniform(0.1f, 0.9f) * kHeight }, kHeight * m.uniform(0.08f, 0.14f));
}

// Drips: a smear along the top from which blood runs down in wobbling
// lines, each ending in a drop.
void drips(Marks& m)
{
    const float w = static_cast<float>(m.width());
    const cv::Vec3f top = m.blood();
    for (int i = 0; i < 3; ++i) {
        // The three top smears lie at 8, 12 and 16 percent of the height (y about 20.5, 30.7 and
        // 41), each with radius 12.8.
        const float y = kHeight * (0.08f + 0.04f * static_cast<float>(i));
        m.add(m.line({ w * 0.05f, y }, { w * 0.95f, y + m.uniform(-6, 6) }, 10, 6), kHeight * 0.05f, top);
    }
    // Each drip takes two strokes, a run and its drop. An odd leftover slot is therefore left
    // unused rather than spent on a run without a drop.
    while (m.room() >= 2) {
        const float x = m.uniform(0.06f, 0.94f) * w;
        const float from = kHeight * m.uniform(0.08f, 0.16f);
        const float to = kHeight * m.uniform(0.35f, 0.97f);
        const float radius = kHeight * m.uniform(0.012f, 0.028f);
        const cv::Vec3f colour = m.blood();
        // One extra point per 10 pixels of length: a drip from y 30 to y 200 gets 8 + 17 = 25
        // points, and the total is capped at 30.
        const int points = 8 + static_cast<int>((to - from) / 10.0f);
        m.add(m.line({ x, from }, { x + m.uniform(-8, 8), to }, std::min(points, 30), 3), radius, colour);
        m.add({ { x, to }, { x, to + radius } }, radius * 1.6f, colour);
    }
}

// Runs: long streams down the whole height, each ending in a drop; the
// pictures part plays them twice, thin over full.
void runs(Marks& m)
{
    const float w = static_cast<float>(m.width());
    constexpr int kRuns = 16;
    // There are at most 16 runs, one per sixteenth of the width, with each x jittered inside its
    // slot.
    for (int i = 0; i < kRuns && m.room() >= 2; ++i) {
        const float x = (static_cast<float>(i) + m.uniform(0.2f, 0.8f)) / kRuns * w;
        const float from = kHeight * m.uniform(0.0f, 0.25f);
        const float to = kHeight * m.uniform(0.45f, 0.98f);
        const float radius = kHeight * m.uniform(0.012f, 0.03f);
        const cv::Vec3f colour = m.blood();
        const float end = x + m.uniform(-10, 10);
        m.add(m.line({ x, from }, { end, to }, 24, 4), radius, colour);
        // The drop sits at the run's bent end, 1.5 times as wide as the run.
        m.add({ { end, to }, { end, to + radius } }, radius * 1.5f, colour);
    }
}

// Smears: broad strokes dragged across, as by a hand, thinning out.
void smears(Marks& m)
{
    const float w = static_cast<float>(m.width());
    while (!m.full()) {
        const cv::Point2f a(m.uniform(0.0f, 0.5f) * w, m.uniform(0.15f, 0.85f) * kHeight);
        // Smears start in the left half and extend 0.3 to 0.5 widths to the right; add clamps any
        // overshoot.
        const cv::Point2f b(a.x + m.uniform(0.3f, 0.5f) * w, a.y + m.uniform(-0.25f, 0.25f) * kHeight);
        const cv::Vec3f colour = m.blood();
        const float radius = kHeight * m.uniform(0.04f, 0.09f);
        m.add(m.line(a, b, 10, 14), radius, colour);
        // Streaks left by the dragging fingers.
        for (int i = 0; i < 3 && !m.full(); ++i) {
            // Streaks lie at -0.7, 0 and +0.7 radius from the smear's line. They run 10 to 30
            // pixels past its end, in a colour darkened by 0.8.
            const cv::Point2f offset(0, (static_cast<float>(i) - 1.0f) * radius * 0.7f);
            m.add(m.line(a + offset, b + offset + cv::Point2f(m.uniform(10, 30), 0), 8, 10), radius * 0.25f, m.blood() * 0.8f);
        }
    }
}

// A hand print: the palm pressed first, then the spread fingers and the
// thumb, then smudges under the wrist.
void handprint(Marks& m)
{
    const float w = static_cast<float>(m.width());
    const cv::Vec3f colour = m.blood();
    const cv::Point2f palm(w * 0.5f, kHeight * 0.68f);
    const float palmRadius = kHeight * 0.055f;
    // The palm is four horizontal bands, rows -2 to 1, each 0.9 palm radii apart (about 12.7
    // pixels at height 256).
    for (int row = -2; row <= 1; ++row) {
        const float y = static_cast<float>(row) * palmRadius * 0.9f;
        m.add(m.line(palm + cv::Point2f(-w * 0.15f, y), palm + cv::Point2f(w * 0.13f, y + 2.0f), 5, 2), palmRadius, colour);
    }
    // Four fingers, little finger first, fanned out from the top of the palm.
    const float offsets[] = { -0.17f, -0.06f, 0.05f, 0.15f };
    const float angles[] = { -0.38f, -0.13f, 0.07f, 0.28f };
    const float lengths[] = { 0.2f, 0.28f, 0.3f, 0.26f };
    for (int f = 0; f < 4; ++f) {
        const cv::Point2f base(palm.x + w * offsets[f], kHeight * 0.54f);
        // The direction (sin a, -cos a) points straight up at angle 0 because image y grows
        // downward; negative angles lean left.
        const cv::Point2f tip = base + cv::Point2f(std::sin(angles[f]), -std::cos(angles[f])) * (kHeight * lengths[f]);
        m.add(m.line(base, tip, 7, 1.5f), kHeight * 0.03f, colour);
    }
    const cv::Point2f thumbBase(palm.x + w * 0.17f, kHeight * 0.7f);
    // The thumb leaves the palm's right side, tilted 0.95 radians to the right, and is 0.2 of the
    // height long.
    m.add(m.line(thumbBase, thumbBase + cv::Point2f(std::sin(0.95f), -std::cos(0.95f)) * (kHeight * 0.2f), 6, 2),
          kHeight * 0.034f, colour);
    while (!m.full()) {
        const cv::Point2f at(palm.x + w * m.uniform(-0.2f, 0.2f), kHeight * m.uniform(0.78f, 0.88f));
        m.add(m.line(at, at + cv::Point2f(m.uniform(-8, 8), m.uniform(10, 30)), 5, 2), kHeight * m.uniform(0.008f, 0.02f), m.blood());
    }
}

// The square frame: from each corner heavy strokes run along both sides
// to their middles, so that the frame closes as they grow; a second coat
// follows slightly off the first.
void frame(Marks& m)
{
    const float w = static_cast<float>(m.width());
    const float margin = kHeight * 0.08f;
    // The corners sit 8 percent of the height (about 20.5 pixels) inside every edge.
    const cv::Point2f corners[] = { { margin, margin }, { w - margin, margin }, { w - margin, kHeight - margin }, { margin, kHeight - margin } };
    // Each coat adds 8 black strokes, two per corner toward the midpoints of the adjacent sides. A
    // budget under 16 cuts the second coat.
    for (int coat = 0; coat < 2 && !m.full(); ++coat) {
        const float radius = kHeight * (coat == 0 ? 0.06f : 0.04f);
        // A single random shift moves all four corners of a coat together, so the second coat lies
        // slightly off the first.
        const cv::Point2f shift(m.uniform(-3, 3), m.uniform(-3, 3));
        for (int c = 0; c < 4; ++c) {
            const cv::Point2f corner = corners[c] + shift;
            const cv::Point2f next = corners[(c + 1) % 4] + shift;
            const cv::Point2f previous = corners[(c + 3) % 4] + shift;
            m.add(m.line(corner, (corner + next) * 0.5f, 16, 2.5f), radius, { 0, 0, 0 });
            m.add(m.line(corner, (corner + previous) * 0.5f, 16, 2.5f), radius, { 0, 0, 0 });
        }
    }
}

} // namespace

ProceduralMarks makeProceduralMarks(const std::string& kind, int maxStrokes, std::uint32_t seed)
{
    struct Kind {
        const char* name;
        float aspect;
        void (*make)(Marks&);
    };
    static const Kind kinds[] = {
        { "splashes", 1.0f, splashes }, { "drips", 0.8f, drips },         { "runs", 0.6f, runs },
        { "smears", 1.4f, smears },     { "handprint", 0.8f, handprint }, { "frame", 1.0f, frame },
    };
    // Kinds are matched by exact name in a linear search over the table.
    for (const Kind& k : kinds)
        if (kind == k.name) {
            Marks marks(static_cast<int>(std::lround(k.aspect * kHeight)), maxStrokes, seed);
            k.make(marks);
            return marks.finish();
        }
    // Reached only when no name matched.
    throw std::runtime_error("unknown procedural marks " + kind);
}
