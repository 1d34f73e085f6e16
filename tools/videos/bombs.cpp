// Falling bombs over fields: sticks of bombs drop from above, and each
// bursts on the ground into a flash, a fireball, flying debris and a
// column of smoke that rises, spreads and darkens. Warm, saturated
// colours on a pale sky, soft-edged so the paint pipeline likes them.
#include "clips.h"
#include "draw.h"
#include "noise.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The simulation time step of one frame; velocities are in pixels per second.
constexpr float dt = 1.0f / clipFps;

// groundY is where this bomb bursts; bombs that are no longer alive are erased at the end of each
// step.
struct Bomb {
    float x, y, vx, vy, groundY;
    bool alive = true;
};

// Serves both smoke and fire puffs and the debris specks; debris is created with growth 0.
struct Puff {
    float x, y, vx, vy, radius, growth, age, life;
    Rgba colour;
};

// A ground point whose age drives the scorch mark, flash and fireball; it is removed once its age
// passes 1.2.
struct Burst {
    float x, y, age;
};

// All randomness comes from one seeded Random consumed in step order, so frames must be simulated
// in sequence to come out the same on every run.
class BombScene {
public:
    BombScene()
        : background_(clipSize, clipSize)
        , cloudTile_(clipSize, clipSize)
    {
        for (int y = 0; y < clipSize; ++y)
            for (int x = 0; x < clipSize; ++x) {
                const float u = (x + 0.5f) / clipSize, v = (y + 0.5f) / clipSize;
                // Only the red channel of cloudTile_ is used, to hold cloud density; the fbm
                // tiles, so sampleWrapped can scroll it without seams.
                cloudTile_.at(x, y).r = smoothstep(0.1f, 0.6f, periodicFbm(u, v, 4, 4, 0.5f, 300u));
                Rgba c;
                // Rows above 150 are sky, graded from blue at the top to a warm pale tone; the
                // rows below are fields.
                if (y < 150) {
                    c = mix(rgb(0.55f, 0.66f, 0.82f), rgb(0.93f, 0.86f, 0.72f), smoothstep(0.0f, 0.58f, v));
                } else {
                    const float field = periodicFbm(u, v, 6, 4, 0.5f, 301u);
                    // The sine of x + 1.8(y−150) draws slanted bands about 70 pixels apart.
                    const float stripes = std::sin((x + (y - 150) * 1.8f) * 0.09f) * 0.5f + 0.5f;
                    c = mix(rgb(0.62f, 0.56f, 0.3f), rgb(0.42f, 0.5f, 0.25f), clamp01(field + 0.5f));
                    c = mix(c, rgb(c.r * 0.85f, c.g * 0.85f, c.b * 0.8f), stripes * 0.4f);
                    // The first 25 field rows fade from a pale horizon tone into the field colour.
                    c = mix(rgb(0.78f, 0.74f, 0.62f), c, smoothstep(150.0f, 175.0f, static_cast<float>(y)));
                }
                background_.at(x, y) = c;
            }
    }

    // The drawn state is always the latest simulated one, so frames must be requested in
    // increasing order for each image to match its index.
    Image frame(int index)
    {
        // step(index) runs before index is drawn, so frame 0 already shows one step.
        while (simulated_ <= index) {
            step(simulated_);
            ++simulated_;
        }
        return draw(index);
    }

private:
    void dropStick(float t)
    {
        const float x = random_.range(30.0f, 226.0f);
        const int count = 3 + random_.below(3);
        const float vx = random_.range(-12.0f, 12.0f);
        for (int i = 0; i < count; ++i)
            bombs_.push_back({ x + i * vx * 0.25f, -10.0f - i * 22.0f, vx, 40.0f, random_.range(168.0f, 236.0f) });
        (void)t;
    }

    void explode(const Bomb& bomb)
    {
        bursts_.push_back({ bomb.x, bomb.groundY, 0.0f });
        for (int i = 0; i < 16; ++i) {
            // Angles between 3.4 and 6.0 radians have negative sine, and y grows downward, so
            // puffs are thrown upward and sideways, with an extra 12 px/s of upward speed.
            const float angle = random_.range(3.4f, 6.0f);
            const float speed = random_.range(8.0f, 45.0f);
            const float smoky = random_.unit();
            const Rgba colour = mix(rgb(0.95f, 0.55f, 0.15f), rgb(0.35f, 0.3f, 0.3f), smoky);
            puffs_.push_back({ bomb.x + random_.range(-6.0f, 6.0f), bomb.groundY - random_.range(0.0f, 8.0f),
                std::cos(angle) * speed, std::sin(angle) * speed - 12.0f, random_.range(5.0f, 10.0f), random_.range(3.0f, 7.0f),
                0.0f, random_.range(3.0f, 6.0f), colour });
        }
        // Debris is thrown faster than the puffs and then pulled down by the stronger gravity
        // applied in step.
        for (int i = 0; i < 14; ++i) {
            const float angle = random_.range(3.5f, 5.9f);
            const float speed = random_.range(60.0f, 140.0f);
            debris_.push_back({ bomb.x, bomb.groundY - 3.0f, std::cos(angle) * speed, std::sin(angle) * speed, 1.3f, 0.0f, 0.0f,
                random_.range(0.6f, 1.2f), rgb(0.15f, 0.1f, 0.08f) });
        }
    }

    void step(int index)
    {
        const float t = index * dt;
        // A stick drops at frame 5 of every 40, and at frame 22 with probability 0.6; the random
        // draw is made only on frame 22.
        if (index % 40 == 5 || (index % 40 == 22 && random_.unit() < 0.6f))
            dropStick(t);
        for (Bomb& bomb : bombs_) {
            if (!bomb.alive)
                continue;
            // Gravity of 160 px/s² applied with explicit Euler integration.
            bomb.vy += 160.0f * dt;
            bomb.x += bomb.vx * dt;
            bomb.y += bomb.vy * dt;
            // A bomb that reaches its ground line bursts in the same step and is erased below, so
            // it is never drawn there.
            if (bomb.y >= bomb.groundY) {
                bomb.alive = false;
                explode(bomb);
            }
        }
        std::erase_if(bombs_, [](const Bomb& b) { return !b.alive; });
        for (Puff& puff : puffs_) {
            puff.age += dt;
            puff.x += puff.vx * dt;
            puff.y += puff.vy * dt;
            puff.vx *= 0.96f;
            // Drag slows the puff, and the −6·dt term pushes it upward because y grows downward.
            puff.vy = puff.vy * 0.95f - 6.0f * dt; // smoke rises
            puff.radius += puff.growth * dt;
            // Fire cools into smoke.
            puff.colour = mix(puff.colour, rgb(0.28f, 0.25f, 0.27f), std::min(1.0f, dt * 0.9f));
        }
        std::erase_if(puffs_, [](const Puff& p) { return p.age > p.life; });
        for (Puff& d : debris_) {
            d.age += dt;
            d.vy += 200.0f * dt;
            d.x += d.vx * dt;
            d.y += d.vy * dt;
        }
        std::erase_if(debris_, [](const Puff& p) { return p.age > p.life; });
        for (Burst& burst : bursts_)
            burst.age += dt;
        std::erase_if(bursts_, [](const Burst& b) { return b.age > 1.2f; });
    }

    Image draw(int index) const
    {
        const float t = index * dt;
        Image image(clipSize, clipSize);
        // Sky with drifting cloud, fields below: the cloud layer is a
        // precomputed tile sampled with a moving offset.
        const float drift = t * 0.01f * clipSize;
        for (int y = 0; y < clipSize; ++y)
            for (int x = 0; x < clipSize; ++x) {
                Rgba c = background_.at(x, y);
                if (y < 150) {
                    // Doubling y squashes the clouds vertically, and drift shifts the sample
                    // position so the clouds slide sideways over time.
                    const float cloud = cloudTile_.sampleWrapped(x + drift, y * 2.0f).r;
                    c = mix(c, rgb(0.97f, 0.95f, 0.9f), cloud * 0.35f);
                }
                image.at(x, y) = c;
            }
        // Wrap is off, so shapes are clipped at the image edges; blend also ignores any pixel
        // outside the image.
        const Raster raster { clipSize, clipSize, false };
        // Scorch marks under bursts.
        for (const Burst& burst : bursts_)
            rasterDisc(raster, { burst.x, burst.y }, 14.0f, 6.0f,
                [&](int x, int y, float c) { image.blend(x, y, rgb(0.2f, 0.12f, 0.08f), c * 0.5f); });
        // Smoke and fire puffs, oldest behind.
        std::vector<const Puff*> order;
        for (const Puff& p : puffs_)
            order.push_back(&p);
        // The stable sort keeps creation order among equal ages, so the draw order is the same on
        // every run.
        std::stable_sort(order.begin(), order.end(), [](const Puff* a, const Puff* b) { return a->age > b->age; });
        for (const Puff* p : order) {
            // A puff fades over the last 40% of its life, and lit warms it toward yellow during
            // its first 1.2 s.
            const float fade = 1.0f - smoothstep(p->life * 0.6f, p->life, p->age);
            const float lit = 1.0f - smoothstep(0.0f, 1.2f, p->age);
            const Rgba colour = mix(p->colour, rgb(1.0f, 0.8f, 0.35f), lit * 0.6f);
            rasterDisc(raster, { p->x, p->y }, p->radius, p->radius * 0.6f,
                [&](int x, int y, float c) { image.blend(x, y, colour, c * 0.75f * fade); });
        }
        // Fireballs: flash, then a shrinking glowing core.
        for (const Burst& burst : bursts_) {
            // The fireball grows from 6 to 32 px over 0.25 s, and its heat fades from 0.1 s until
            // 1.2 s, when the burst is removed.
            const float size = 6.0f + 26.0f * smoothstep(0.0f, 0.25f, burst.age);
            const float heat = 1.0f - smoothstep(0.1f, 1.2f, burst.age);
            rasterDisc(raster, { burst.x, burst.y - size * 0.5f }, size, size * 0.5f,
                [&](int x, int y, float c) { image.blend(x, y, rgb(0.98f, 0.45f, 0.1f), c * heat * 0.85f); });
            rasterDisc(raster, { burst.x, burst.y - size * 0.45f }, size * 0.55f, size * 0.4f,
                [&](int x, int y, float c) { image.blend(x, y, rgb(1.0f, 0.9f, 0.45f), c * heat); });
        }
        for (const Puff& d : debris_)
            rasterDisc(raster, { d.x, d.y }, d.radius, 0.8f, [&](int x, int y, float c) { image.blend(x, y, d.colour, c); });
        // Bombs: dark bodies with fins, nose down along their fall.
        for (const Bomb& bomb : bombs_) {
            // The bomb points along its velocity, with the nose at its position and the tail 11 px
            // behind.
            const float angle = std::atan2(bomb.vy, bomb.vx);
            const Vec2 along { std::cos(angle), std::sin(angle) };
            const Vec2 nose { bomb.x, bomb.y };
            const Vec2 tail = nose - along * 11.0f;
            rasterCapsule(raster, nose, tail, 2.6f, 0.8f, [&](int x, int y, float c) { image.blend(x, y, rgb(0.12f, 0.12f, 0.14f), c); });
            const Vec2 across { -along.y, along.x };
            // The fins form a triangle behind the tail, 4 px long and 8 px wide.
            rasterPolygon(raster, { tail, tail - along * 4.0f + across * 4.0f, tail - along * 4.0f - across * 4.0f },
                [&](int x, int y, float c) { image.blend(x, y, rgb(0.12f, 0.12f, 0.14f), c); });
        }
        return image;
    }

    Image background_, cloudTile_;
    Random random_ { 1940 };
    int simulated_ = 0;
    std::vector<Bomb> bombs_;
    std::vector<Puff> puffs_, debris_;
    std::vector<Burst> bursts_;
};

}

// The returned function owns the scene through a shared_ptr, so the simulation persists between
// calls; copies of the function all advance the same scene.
std::function<Image(int)> BombClip::renderer()
{
    auto scene = std::make_shared<BombScene>();
    return [scene](int index) { return scene->frame(index); };
}
