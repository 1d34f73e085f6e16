/*
 * Each player keeps its canvas and its loaded entries in Imp. update copies due source points into
 * canvas strokes, one point per entry per call. retime and scale rewrite the source points
 * themselves, which later updates then reveal.
 */
#include "paint/stroke_player.h"

#include "paint/paint_canvas.h"
#include "paint/stroke_file.h"

struct StrokePlayer::Imp {
    PaintCanvas* canvas = nullptr;
    StrokeList entries;
};

StrokePlayer::StrokePlayer(PaintCanvas* canvas, const char* path, corvel::directx::VornTexture* brushTexture)
    : imp_(std::make_unique<Imp>())
{
    imp_->canvas = canvas;
    if (path)
        loadStrokeFile(path, brushTexture, imp_->entries);
}

StrokePlayer::~StrokePlayer() = default;

void StrokePlayer::update(double time)
{
    for (PlayerEntry& entry : imp_->entries) {
        if (entry.nextPoint >= entry.source->pointCount())
            continue;
        const StrokePoint& p = entry.source->point(entry.nextPoint);
        // The negated test makes a NaN time wait like a point not yet due. Several due points
        // still take several updates.
        if (!(time >= p.time))
            continue;
        if (entry.nextPoint == 0 && !entry.target) {
            // Without a canvas the entry stays at point 0 with no target and is tried again on the
            // next update.
            if (!imp_->canvas)
                continue;
            entry.target = imp_->canvas->newStroke();
        }
        entry.target->addPoint(p);
        ++entry.nextPoint;
    }
}

void StrokePlayer::retime(std::int64_t startMs, std::int64_t endMs)
{
    for (PlayerEntry& entry : imp_->entries) {
        Stroke& source = *entry.source;
        const int n = source.pointCount();
        if (n == 0)
            continue;
        // Start 0, end 1000 and 4 points give times 250, 500, 750 and 1000; nextPoint is left as
        // it is.
        const double m = static_cast<double>(endMs - startMs) / n;
        double u = static_cast<double>(startMs);
        for (int k = 0; k < n; ++k) {
            u += m;
            source.point(k).time = u;
        }
    }
}

void StrokePlayer::scale(float sx, float sy, float sz, float sizeFactor)
{
    for (PlayerEntry& entry : imp_->entries) {
        Stroke& source = *entry.source;
        for (int k = 0; k < source.pointCount(); ++k) {
            StrokePoint& p = source.point(k);
            p.x *= sx;
            p.y *= sy;
            p.z *= sz;
            p.size *= sizeFactor;
        }
        // The points have moved, so the stroke's bounds are marked stale.
        source.attributes->boundsDirty = true;
    }
}

const StrokeList& StrokePlayer::entries() const
{
    return imp_->entries;
}

void updateAll(const std::vector<boost::shared_ptr<StrokePlayer>>& players, double time)
{
    for (const auto& player : players)
        if (player)
            player->update(time);
}
