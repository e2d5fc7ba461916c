// The pooled particle effects (death puffs, splash, bomb blast, log hit) as templates for the
// effect manager.
#pragma once

#include <vector>

#include "engine/scene/scene.h"

namespace sk::game {

class EffectManager;

// One template per effect type, in the manager's list.
std::vector<Template> BuildEffectTemplates();

}  // namespace sk::game
