// Shared ownership of a Direct3D object: one heap-allocated count shared by
// all copies. Wrapping a fresh object takes over its own reference (no
// AddRef); the object is released once, when the last handle lets go.
#pragma once

#include <utility>

namespace corvel::directx {

template <class T>
class ComHandle {
public:
    ComHandle() = default;
    explicit ComHandle(T* object) : count_(object ? new int(1) : nullptr), object_(object) {}
    ComHandle(const ComHandle& other) : count_(other.count_), object_(other.object_)
    {
        if (count_)
            ++*count_;
    }
    ComHandle(ComHandle&& other) noexcept
        : count_(std::exchange(other.count_, nullptr)), object_(std::exchange(other.object_, nullptr))
    {
    }
    ComHandle& operator=(ComHandle other) noexcept
    {
        std::swap(count_, other.count_);
        std::swap(object_, other.object_);
        return *this;
    }
    ~ComHandle() { reset(); }

    void reset()
    {
        if (count_ && --*count_ == 0) {
            delete count_;
            object_->Release();
        }
        count_ = nullptr;
        object_ = nullptr;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Number of handles sharing the object (0 when empty).
    int useCount() const { return count_ ? *count_ : 0; }

private:
    int* count_ = nullptr;
    T* object_ = nullptr;
};

} // namespace corvel::directx
