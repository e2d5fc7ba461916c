// The fixture of the fighter tests: the booted game with the real character pools, a lane of
// our own (the base castle at the near end) built by the real stage, castle and enemy builders,
// and helpers that take characters from the pools the way a seat or a gate does and that watch
// an enemy's hit points frame by frame.
#pragma once

#include <vector>

#include "game/enemies/enemy_collider.h"
#include "game/throw/character_list.h"
#include "game/throw/player_throw.h"
#include "tests/game/enemies/enemy_world.h"

namespace sk::test {

class FighterWorld : public EnemyWorld {
protected:
    // A character of number `no` under the stage, active, at `pos`, ready and listed as living.
    game::PlayerThrow* Take(int no, const Vec3& pos, bool instanced = false) {
        GameObject* o = game::CharacterList::instance()->GetCharacter(no, instanced);
        if (!o) return nullptr;
        o->transform().SetParent(&stage->transform(), true);
        o->SetActive(true);
        o->transform().SetPositionAndRotation(pos, Math::Identity());
        auto* p = o->GetComponent<game::PlayerThrow>();
        p->Ready();
        stage->AddPlayer(p);
        return p;
    }
    template <class T>
    T* Fighter(game::PlayerThrow* p) { return p ? p->GetComponent<T>() : nullptr; }
    bool InPlay(game::PlayerThrow* p) {
        for (const auto& r : stage->playerList)
            if (r.get() == p) return true;
        return false;
    }
    // The first body part of `e` in play (not on a hidden eye variant) whose factor passes `pick`.
    template <class F>
    game::EnemyCollider* Part(game::Enemy* e, F pick) {
        for (game::EnemyCollider* c : e->colliderList)
            if (c->gameObject().activeInHierarchy() && pick(c->damageX)) return c;
        return nullptr;
    }
    // One hit seen by the hit points: when, and how much.
    struct Hit {
        double at;
        float amount;
    };
    // Steps frames for `seconds`, noting every drop of `e`'s hit points.
    std::vector<Hit> WatchHits(game::Enemy* e, double seconds) {
        std::vector<Hit> hits;
        float last = e->currentHP;
        const double end = clock().unscaledTime + seconds;
        while (clock().unscaledTime < end) {
            Step();
            if (e->currentHP < last - 1e-4f) hits.push_back({clock().unscaledTime, last - e->currentHP});
            last = e->currentHP;
        }
        return hits;
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double end = clock().unscaledTime + seconds;
        while (clock().unscaledTime < end) {
            if (done()) return true;
            Step();
        }
        return done();
    }
};

}  // namespace sk::test
