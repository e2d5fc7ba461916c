// The character pools: one first-in, first-out pool per character number, filled once while
// play is set up (InitCharacterPool) so that throws and gate copies during play only move
// objects between lists. Numbers: 1..N the standard form of catalogue entry n - 1, 101..100+N
// its instanced form (drawn by the crowd renderer; only for entries with an instanced
// template), 201 and 202 the change characters (archer, fire fighter). Idle objects are
// inactive children of this service's object and owned by the pools; a taken object belongs
// to its taker until it is released. Nothing is destroyed; pools only grow, and only while more
// objects are out at once than ever before.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"

namespace sk::game {

// One catalogue entry (authored data, filled from assets/ by the content builders).
struct CharacterInfo {
    std::string kind;            // "sword", "bow", "bomb", "log", "frost", "slow"
    Template character;          // the standard form
    Template characterAnimIns;   // the instanced form; empty when the entry has none
    float spawnTime = 3.0f;      // seconds a launcher seat needs to bring this character back
};

// A template with its picture for the screens; declared for the catalogue, used by nothing yet.
struct CharacterResInfo {
    Template character;
    uint32_t image = 0;
};

// A FIFO of parked objects that reuses its storage: taking and returning never allocates once
// the ring has grown to the most objects it held at one time.
class CharacterPoolList {
public:
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    void push_back(GameObject* o);
    GameObject* pop_front();
    GameObject* at(int i) const { return ring_[(head_ + i) % ring_.size()]; }
    // A character that returns to this pool was made: the ring keeps room for every one, so
    // giving them all back never grows it.
    void Adopt();

private:
    void Grow(int atLeast);
    std::vector<GameObject*> ring_;
    int head_ = 0;
    int count_ = 0;
    int made_ = 0;
};

class CharacterList : public SceneboundSingleton<CharacterList> {
public:
    // Builds every pool: 30 (initPoolAmount) objects per character in its instanced pool when
    // it has an instanced form (plus 10 standard ones), else all in its standard pool, and
    // initPoolAmount per change character. New objects park at height 100 for 0.2 s.
    void InitCharacterPool();
    int CharacterAmount() const { return static_cast<int>(characterList.size()); }
    // An object of number `no`, inactive and under this object; `checkAnimInsPool` prefers the
    // instanced pool (no + 100). Made on the spot when the pool is dry (one from a dry instanced
    // pool carries the number asked for, `no`, but returns to the instanced pool); none for a
    // number without a pool.
    GameObject* GetCharacter(int no, bool checkAnimInsPool);
    GameObject* GetCharacterAnimIns(int no);
    // Fills the pool of `no` (its instanced pool when `instanced` and the character has one)
    // until `parked` objects wait in it, made as the boot makes them: play that is about to hold
    // a crowd makes its characters before, not while it plays.
    void Warm(int no, int parked, bool instanced);
    // Back to the pool of `no`: reset, deactivated, parented here, recycled (Scene::Recycle: refs
    // to it and its components from this use resolve to none), appended at the end. An object
    // made on demand in its instanced form goes to the instanced pool of its number instead, so
    // a standard take (a launcher seat's figure) never gets an instanced form.
    void ReleaseCharacter(GameObject* object, int no);
    // Seconds of refill for a character number; 10 for a number outside the catalogue.
    float GetSpawnTime(int no) const;
    // Dresses the launcher characters in skin `no` (the shop's selected character): their
    // templates are rebuilt by `dress` and, once the pools are built, every parked object of the
    // old look is destroyed and the pools are filled anew. Objects out in play keep their look
    // until they come back, and are destroyed then. False when `no` is already worn.
    bool SetSkin(int no);
    int GetSkin() const { return skinNo_; }
    // Texture id of the character's picture; 0 when none.
    uint32_t GetUIImage(int no) const;
    // Objects instantiated by the pools so far (building and growth), for tests and benches.
    int InstantiatedCount() const { return instantiated_; }

    bool useAnimInstancing = false;
    std::vector<CharacterInfo> characterList;   // index = number - 1
    std::vector<uint32_t> characterImageList;   // index = number - 1
    std::vector<Template> characterChangeList;  // index = number - 201
    int initPoolAmount = 30;
    MaterialPtr disableMaterial;                // the not-yet-ready look of a launcher figure
    std::map<int, CharacterPoolList> characterPool;
    std::map<int, CharacterPoolList> characterPoolAnimIns;
    // Rebuilds characterList for a skin (set by the content that filled it).
    std::function<void(CharacterList&, int)> dress;

private:
    void BuildPools();
    void CreateCharacter(int amount, int no, const Template& t, CharacterPoolList& list);
    GameObject* Make(const Template& t, int no, bool instancedForm = false);
    int instantiated_ = 0;
    int skinNo_ = 0;
    bool built_ = false;
};

}  // namespace sk::game
