// A fighter's place in one of the fighter system's arrays (FighterSystem): the walk it is on,
// the blows it strikes, the shadow it casts. Running while it has one.
#pragma once

#include <cstdint>

namespace sk::game {

struct FighterPlace {
    int32_t index = -1;
    bool IsRunning() const { return index >= 0; }
    explicit operator bool() const { return IsRunning(); }
};

}  // namespace sk::game
