// The pool of strokes of a paint canvas: up to 1000 strokes, oldest first.
// Producers ask it for a fresh or recycled stroke; a full ring drops its
// oldest stroke to make room (its producer may still hold and grow it, but
// it is no longer drawn).
#pragma once

#include "paint/stroke.h"
#include "paint/view_frustum.h"

#include <boost/circular_buffer.hpp>
#include <boost/shared_ptr.hpp>

#include <vector>

class StrokeRing {
public:
    static constexpr int kCapacity = 1000;
    static constexpr int kStrokeCapacity = 64;

    StrokeRing();

    // The oldest released stroke (inUse false), made in use again with its
    // points removed and its other attributes kept; otherwise a new stroke of
    // 64 points pushed at the back.
    boost::shared_ptr<Stroke> newStroke();
    // Pushes a stroke made elsewhere at the back.
    void push(boost::shared_ptr<Stroke> stroke);
    void clear();

    // The visibility walk of a frame: every stroke in use with points gets
    // its box tested against the frustum (visible set accordingly) and the
    // visible ones are appended to out in ring order; all others are marked
    // not visible. out is emptied first and never grows past its capacity
    // when reserved for the ring.
    void collectVisible(const ViewFrustum& frustum, std::vector<Stroke*>& out) const;

    int size() const { return static_cast<int>(strokes_.size()); }
    const boost::shared_ptr<Stroke>& operator[](int i) const { return strokes_[static_cast<std::size_t>(i)]; }
    auto begin() const { return strokes_.begin(); }
    auto end() const { return strokes_.end(); }

private:
    boost::circular_buffer<boost::shared_ptr<Stroke>> strokes_;
};
