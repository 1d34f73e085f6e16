/*
 * Keeps the schedule as a vector of entries appended by addPart and moves one `current` index
 * through it. update reads the clock on each step, advances at most one entry once the clock has
 * passed the current entry's end, and then refreshes the part's elapsed and remaining times from
 * activationTime. skip jumps by a delta, resets the clock to the target entry's start and
 * re-activates through activateCurrent. `current` and activationTime are shared by these three
 * methods, so a part's elapsed time is counted from its latest activation.
 */
#include "demo/demo_part_manager.h"

#include "app/debug_log.h"
#include "demo/demo_clock.h"
#include "demo/demo_part.h"

#include <algorithm>
#include <utility>

std::int64_t DemoPartManager::addPart(
    std::int64_t start, boost::shared_ptr<DemoPart> part, std::int32_t mode, std::int64_t end)
{
    // The duration is stored once as end - start: start 10000 and end 25000 give 15000, which
    // becomes the part's `remaining` on activation.
    entries_.push_back(Entry{std::move(part), mode, start, end, end - start});
    return end;
}

std::int32_t DemoPartManager::clampedIndex(std::int64_t index) const
{
    // Both callers return early on an empty schedule, so `last` is at least 0. With 4 entries, an
    // index of 5 gives 3 and an index of -2 gives 0.
    const auto last = static_cast<std::int64_t>(entries_.size()) - 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(index, 0, last));
}

void DemoPartManager::takeOffStage(DemoPart& part)
{
    part.enabled = false;
    part.deactivate();
}

void DemoPartManager::activateCurrent(std::int64_t time)
{
    if (entries_.empty())
        return;
    const Entry& entry = entries_[static_cast<std::size_t>(current)];
    entry.part->remaining = entry.duration;
    entry.part->elapsed = 0;
    entry.part->activate(entry.mode);
    entry.part->enabled = true;
    activationTime = time;
}

void DemoPartManager::update()
{
    if (entries_.empty())
        return;
    const std::int64_t t = clock_.time;
    const auto last = static_cast<std::int32_t>(entries_.size()) - 1;
    // The last entry stays on stage for good, however late it gets.
    if (t > entries_[static_cast<std::size_t>(current)].end && current < last) {
        takeOffStage(*entries_[static_cast<std::size_t>(current)].part);
        // The `current < last` test above means the +1 never needs clamping here; the clamp only
        // matters in skip.
        current = clampedIndex(std::int64_t{current} + 1);
        const Entry& next = entries_[static_cast<std::size_t>(current)];
        next.part->remaining = next.duration;
        next.part->elapsed = 0;
        // Activation is counted from this step's time, not from the entry's start. If the end is
        // 25000 and the step comes at 25010, the new part's elapsed is 0 at 25010.
        activationTime = t;
        next.part->activate(next.mode);
    }

    const Entry& entry = entries_[static_cast<std::size_t>(current)];
    // On a switching step this is 0, because activationTime was just set to t.
    const std::int64_t elapsed = t - activationTime;
    entry.part->elapsed = elapsed;
    partElapsed = elapsed;
    // On the last entry, which never switches, this keeps falling below 0 once the clock passes
    // its end.
    entry.part->remaining = entry.duration - elapsed;
    entry.part->update();
}

void DemoPartManager::skip(std::int32_t delta)
{
    if (entries_.empty())
        return;
    takeOffStage(*entries_[static_cast<std::size_t>(current)].part);
    current = clampedIndex(std::int64_t{current} + delta);
    const Entry& entry = entries_[static_cast<std::size_t>(current)];
    // The clock is reset before activateCurrent, which then reads the new start as activationTime,
    // so the part begins with elapsed 0 exactly at its entry's start.
    clock_.reset(entry.start);
    debugLog("Skip to part: %i at:%lld\n", current, static_cast<long long>(entry.start));
    activateCurrent(clock_.time);
}
