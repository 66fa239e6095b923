#pragma once

#include <cstdint>

namespace pelra {

// A stored reference to an entity: its room slot and the slot's generation
// when the reference was taken. The room resolves it to the entity only while
// that same entity still lives in the slot, so a reference kept past a
// removal or a reuse of the slot gives null instead of a stale object.
struct EntityRef {
    std::int16_t slot = -1;
    std::uint32_t generation = 0;

    bool IsSet() const { return slot >= 0; }
    void Clear() { *this = {}; }
    bool operator==(const EntityRef&) const = default;
};

}  // namespace pelra
