// The aim preview of the game scene: the Trajectory service with its dot template and target
// marker.
#pragma once

#include "engine/scene/scene.h"

namespace sk::game {

// The dot the arc is drawn with.
Template AimDotTemplate();
// Creates the Trajectory object (100 pooled dots, the marker hidden) in `scene`.
GameObject* BuildAimPreview(Scene& scene);

}  // namespace sk::game
