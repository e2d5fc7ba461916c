// Internal to the animation module: firing a clip's events over a stretch of playback time.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/scene/object.h"

namespace sk::anim_detail {

// Delivers the events of `clip` whose times playback passes going from `from` to `to`
// (playback seconds since the clip started, not wrapped): times in (from, to] going forward,
// [to, from) going backward, and an event exactly at `from` too when `includeStart`. Loop and
// PingPong repeat (once per pass; a ping-pong pass fires inner events both ways); any other
// mode plays the clip once. Stops when `source` (the animator or player) is destroyed or
// switched off by a receiver, or when `*playSerial` changes (a receiver played something else).
void FireEvents(const AnimationClip& clip, float from, float to, WrapMode wrap, bool includeStart,
                GameObject& target, const Component& source, const uint32_t* playSerial,
                std::vector<Component*>& scratch);

}  // namespace sk::anim_detail
