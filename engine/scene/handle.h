// Handles that know when what they point at has died: an index into the scene's slot table
// plus the slot's generation. Passed by value; the null handle is {0, 0}.
#pragma once

#include <cstdint>

namespace sk {

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

}  // namespace sk
