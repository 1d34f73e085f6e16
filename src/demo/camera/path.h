// A value that moves along timed keys (the formation's flight): linear
// between neighbouring keys, held at the first key before it and at the
// last key after it. Keys are added in time order.
#pragma once

#include <cstdint>
#include <vector>

template <typename T>
class Path {
public:
    struct Key {
        std::int64_t time = 0;
        T value{};
    };

    void addKey(std::int64_t time, const T& value) { keys_.push_back(Key{time, value}); }

    T value(std::int64_t time) const
    {
        if (keys_.empty())
            return T{};
        if (time <= keys_.front().time)
            return keys_.front().value;
        if (time >= keys_.back().time)
            return keys_.back().value;
        std::size_t i = 0;
        while (!(keys_[i].time <= time && time < keys_[i + 1].time))
            ++i;
        const Key& a = keys_[i];
        const Key& b = keys_[i + 1];
        const auto f = static_cast<float>(static_cast<double>(time - a.time) / static_cast<double>(b.time - a.time));
        return a.value + (b.value - a.value) * f;
    }

    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};
