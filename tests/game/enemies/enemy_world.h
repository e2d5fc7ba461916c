// The fixture of the enemy and castle tests: the booted game (pools, play flow, services) and
// a small stage of our own, built by the real stage, castle and enemy builders from a stage
// record made in code, made the catalogue's current stage.
#pragma once

#include "engine/anim/animator.h"
#include "game/content/enemy_kinds.h"
#include "game/content/stage_builder.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/enemies/stage_castle.h"
#include "game/enemies/stage_castle_block_range.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "support/game_world.h"

namespace sk::test {

class EnemyWorld : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        kinds = game::LoadEnemyKinds(std::string(SK_SOURCE_DIR) + "/assets");
    }

    // A lane from z -8 to 40, the base castle at the near end and the enemies given.
    static game::StageDef Lane(std::vector<game::EnemyDef> enemies, std::vector<game::CastleDef> castles = {}) {
        game::StageDef d;
        d.name = "Test lane";
        d.floor.push_back({-8, 40, 8, 0, 0});
        game::CastleDef base;
        base.name = "Base";
        base.base = true;
        base.position = {0, 0, -4};
        base.size = {4.2f, 2.6f, 3.2f};
        base.ranges = 3;
        base.hp = 3;
        d.castles.push_back(base);
        for (auto& c : castles) d.castles.push_back(c);
        d.enemies = std::move(enemies);
        for (int k = 1; k <= 6; ++k) d.slotLayouts.push_back(game::DefaultSlotLayout(k));
        return d;
    }

    // Boots to the lobby, builds `def` and makes it the current stage. Play has started as far
    // as the castles know (ranges break), but the stage's enemies wait for StartEnemies.
    game::Stage* Make(const game::StageDef& def) {
        BootToLobby();
        game::StageManager* sm = game::StageManager::instance();
        GameObject* root = scene().Instantiate(game::BuildStageTemplate(def, kinds));
        stage = root->GetComponent<game::Stage>();
        sm->currentStage = stage;
        Play()->startPlay = true;
        return stage;
    }
    void StartEnemies() {
        for (game::Enemy* e : stage->enemyList) e->StartPlay();
    }
    game::StageCastle* Base() { return stage->baseCastle->GetComponent<game::StageCastle>(); }
    game::Enemy* First() { return stage->enemyList.front(); }

    std::shared_ptr<const game::EnemyKindTable> kinds;
    game::Stage* stage = nullptr;
};

}  // namespace sk::test
