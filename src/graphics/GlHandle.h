#pragma once

#include <cstdint>
#include <utility>

namespace pelra {

// An OpenGL name with exactly one owner. Its value is the number the drawing
// code uses, or empty, the owner's own "none". It is moved, never copied, and
// freed by Freer when destroyed or given another name; the freer makes no GL
// call without a current context (at engine end the driver frees them all).
template <typename Freer, std::uint32_t empty>
class GlHandle {
public:
    GlHandle() = default;
    GlHandle(std::uint32_t name, Freer freer) : name(name), freer(freer) {}
    ~GlHandle() { Free(); }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;
    GlHandle(GlHandle&& other) noexcept : name(other.Release()), freer(other.freer) {}
    GlHandle& operator=(GlHandle&& other) noexcept {
        if (this != &other) {
            Free();
            name = other.Release();
            freer = other.freer;
        }
        return *this;
    }

    // Takes over newName; the name held until now is freed.
    GlHandle& operator=(std::uint32_t newName) {
        if (newName != name) {
            Free();
            name = newName;
        }
        return *this;
    }

    // The number the drawing code uses.
    operator std::uint32_t() const { return name; }
    std::uint32_t Get() const { return name; }
    bool Empty() const { return name == empty; }
    // Frees the name and leaves the handle empty.
    void Reset() {
        Free();
        name = empty;
    }
    // Gives the name up without freeing it.
    std::uint32_t Release() { return std::exchange(name, empty); }

private:
    void Free() {
        if (name != empty) freer(name);
    }

    std::uint32_t name = empty;
    Freer freer{};
};

// Display lists are freed while a context is current.
struct DisplayListFreer {
    void operator()(std::uint32_t list) const;
};

}  // namespace pelra
