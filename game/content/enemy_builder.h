// Builds enemies from their kinds (assets/Enemies/enemy_kinds.json): the unit's root with its
// Enemy, its model (bones, body meshes, an animator with the states, flags and events of the
// kind), its body-part colliders, its anchors and its eye variants.
#pragma once

#include <string>

#include "engine/scene/scene.h"
#include "game/content/enemy_kinds.h"

namespace sk::game {

class Enemy;

// Builds one enemy of `kind` under `parent`, at a local position and turned by `yaw` degrees.
// Used inside template builders (the stage's placed enemies), so creation steps run with the
// template's.
Enemy* BuildEnemy(GameObject& parent, const EnemyKindDef& kind, const Vec3& position, float yaw,
                  const std::string& name);
// A template of one enemy of `kind`, for spawners that release enemies during play.
Template EnemyTemplate(const EnemyKindDef& kind);

}  // namespace sk::game
