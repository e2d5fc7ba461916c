// The fixture of the flight, gate, pool and fighter tests: the game booted to the lobby (the
// real stage 1, the real character pools), play started, and helpers that take characters
// from the pools and put props (floor, walls, water, enemies, pads) away from the stage, at
// x = 60 and beyond, where nothing of the stage reaches.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_collider.h"
#include "game/fighters/player.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"
#include "support/game_world.h"

namespace sk::test {

class ThrowWorld : public GameWorld {
protected:
    void SetUp() override {
        GameWorld::SetUp();
        BootToLobby();
        Advance(0.3);  // the pools' new objects park after 0.2 s
    }
    game::Stage* CurrentStage() { return game::StageManager::instance()->GetCurrentStage(); }
    game::CharacterList* Pools() { return game::CharacterList::instance(); }

    // A character of number `no` as a launcher seat or a gate would take it: under the stage,
    // active, at `pos`, made ready and listed among the stage's living characters.
    game::PlayerThrow* Take(int no, const Vec3& pos, bool instanced = true) {
        GameObject* o = Pools()->GetCharacter(no, instanced);
        if (!o) return nullptr;
        o->transform().SetParent(&CurrentStage()->transform(), true);
        o->SetActive(true);
        o->transform().SetPositionAndRotation(pos, Math::Identity());
        auto* p = o->GetComponent<game::PlayerThrow>();
        p->Ready();
        CurrentStage()->AddPlayer(p);
        return p;
    }
    // A static box collider (on `layer`) centred at `centre`.
    GameObject* Box(int layer, const Vec3& centre, const Vec3& size, const std::string& name = "Prop") {
        GameObject* o = scene().CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(centre);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // Ground whose top is at height `top`, spanning x0..x1 and z0..z1.
    GameObject* Ground(float x0, float x1, float z0, float z1, float top = 0) {
        return Box(Layers::Floor, Vec3((x0 + x1) / 2, top - 0.25f, (z0 + z1) / 2), Vec3(x1 - x0, 0.5f, z1 - z0), "Ground");
    }
    // An enemy with one hittable body part (a box of `size` standing at `foot`).
    game::Enemy* MakeEnemy(const Vec3& foot, const Vec3& size = Vec3(2, 4, 2)) {
        GameObject* o = scene().CreateObject("TestEnemy", &CurrentStage()->transform());
        o->transform().SetPosition(foot);
        auto* e = o->AddComponent<game::Enemy>();
        GameObject* part = scene().CreateObject("Body", &o->transform());
        part->layer = Layers::Enemy;
        part->transform().SetLocalPosition(Vec3(0, size.y / 2, 0));
        part->AddComponent<BoxCollider>()->SetSize(size);
        part->AddComponent<game::EnemyCollider>()->SetEnemy(e);
        return e;
    }
    // Runs physics-stepped frames until `done` or `seconds` pass; false on time-out.
    template <class F>
    bool RunUntil(F done, double seconds, float dt = 1.0f / 60.0f) {
        const double end = clock().unscaledTime + seconds;
        while (clock().unscaledTime < end) {
            if (done()) return true;
            Step(1, dt);
        }
        return done();
    }
};

}  // namespace sk::test
