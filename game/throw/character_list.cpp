/*
 * Keeps parked characters in ring queues, one per number, and makes new objects when a queue runs
 * dry. InitCharacterPool fills the queues through BuildPools, GetCharacter takes from the front
 * and ReleaseCharacter resets an object and puts it at the back. Main characters use keys from 1
 * in characterPool, their instanced forms use the number plus 100 in characterPoolAnimIns, and
 * change characters start at 201 in characterPool. Adding and removing the 100 has to agree
 * between taking and releasing, or an object ends up in the wrong queue.
 */
#include "game/throw/character_list.h"

#include <algorithm>

#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "game/core/delays.h"
#include "game/throw/player_throw.h"

namespace sk::game {

// ---- CharacterPoolList ----------------------------------------------------------------------

void CharacterPoolList::Grow(int atLeast) {
    // Unrolled into a larger ring, oldest first.
    std::vector<GameObject*> grown;
    // At least doubles, with a floor of 16: a full ring of 16 asked for 17 becomes 32. The resize
    // below then turns the whole reserved capacity into slots.
    grown.reserve(static_cast<size_t>(std::max({16, atLeast, static_cast<int>(ring_.size()) * 2})));
    for (int i = 0; i < count_; ++i) grown.push_back(at(i));
    grown.resize(grown.capacity(), nullptr);
    ring_.swap(grown);
    head_ = 0;
}

// Counts an object as belonging to this pool, whether parked or out, and widens the ring now, so
// that push_back finds room when they all come back.
void CharacterPoolList::Adopt() {
    ++made_;
    if (made_ > static_cast<int>(ring_.size())) Grow(made_);
}

void CharacterPoolList::push_back(GameObject* o) {
    // Also covers the very first push: the ring is empty then, and the modulo below would divide
    // by zero.
    if (count_ == static_cast<int>(ring_.size())) Grow(count_ + 1);
    // In a ring of 16 with head 14 and 3 parked, slots 14, 15 and 0 are taken and the new object
    // goes to (14 + 3) % 16 = 1.
    ring_[(head_ + count_) % ring_.size()] = o;
    ++count_;
}

GameObject* CharacterPoolList::pop_front() {
    if (count_ == 0) return nullptr;
    GameObject* o = ring_[head_];
    ring_[head_] = nullptr;
    head_ = (head_ + 1) % static_cast<int>(ring_.size());
    --count_;
    return o;
}

// ---- CharacterList --------------------------------------------------------------------------

void CharacterList::InitCharacterPool() {
    RenderSystem* rs = RenderSystem::For(scene());
    useAnimInstancing = rs && rs->crowd().IsInstancingSupported();
    built_ = true;
    BuildPools();
}

bool CharacterList::SetSkin(int no) {
    if (no == skinNo_) return false;
    // The number is set and `dress` is called before BuildPools, because Make stamps skinNo_ on
    // each new object and copies the templates as they are at that moment. Before the first build
    // nothing more is needed.
    skinNo_ = no;
    if (dress) dress(*this, no);
    if (!built_) return true;
    // The launcher characters' pools start again in the new look; the change characters keep
    // theirs (they are not the player's own).
    for (auto* pools : {&characterPool, &characterPoolAnimIns})
        for (auto it = pools->begin(); it != pools->end();) {
            if (it->first > 200) {
                ++it;
                continue;
            }
            while (GameObject* o = it->second.pop_front()) scene().Destroy(o);
            it = pools->erase(it);
        }
    BuildPools();
    return true;
}

void CharacterList::BuildPools() {
    for (size_t i = 0; i < characterList.size(); ++i) {
        const int no = static_cast<int>(i) + 1;
        // Every main number gets its keys before the first object is made, so a lookup during
        // creation meets an empty pool and not a missing one.
        characterPool[no];
        if (characterList[i].characterAnimIns) characterPoolAnimIns[no + 100];
    }
    for (size_t i = 0; i < characterList.size(); ++i) {
        const CharacterInfo& info = characterList[i];
        const int no = static_cast<int>(i) + 1;
        if (!info.characterAnimIns) {
            CreateCharacter(initPoolAmount, no, info.character, characterPool[no]);
        } else {
            // A character with an instanced form gets a fixed 10 plain objects, and the configured
            // amount goes under no + 100. Without instancing support that second pool is filled
            // from the plain template, so callers use the same keys either way.
            CreateCharacter(10, no, info.character, characterPool[no]);
            CreateCharacter(initPoolAmount, no + 100, useAnimInstancing ? info.characterAnimIns : info.character,
                            characterPoolAnimIns[no + 100]);
        }
    }
    for (size_t i = 0; i < characterChangeList.size(); ++i) {
        const int no = 201 + static_cast<int>(i);
        if (characterPool.count(no)) continue;  // built once; a new skin does not dress them
        CreateCharacter(initPoolAmount, no, characterChangeList[i], characterPool[no]);
    }
}

GameObject* CharacterList::Make(const Template& t, int no, bool instancedForm) {
    if (!t) return nullptr;
    GameObject* o = scene().Instantiate(t, &transform());
    ++instantiated_;
    if (auto* p = o->GetComponent<PlayerThrow>()) {
        p->SetCharacterNo(no);
        p->instancedForm = instancedForm;
        p->skinNo = skinNo_;
    }
    return o;
}

void CharacterList::CreateCharacter(int amount, int no, const Template& t, CharacterPoolList& list) {
    Delays* delays = Delays::instance();
    for (int k = 0; k < amount; ++k) {
        GameObject* o = Make(t, no);
        // Make returns none only for an empty template, so further rounds would fail too.
        if (!o) return;
        o->transform().SetPosition(Vec3(2.0f * static_cast<float>(k), 100.0f, 0.0f));
        list.Adopt();
        list.push_back(o);
        // Its creation steps run while it is active and out of sight; then it parks, unless it
        // was taken meanwhile (it is no longer under the pools' object): one in play stays.
        ObjectRef ref(o);
        const Transform* home = &transform();  // compared, never followed
        auto park = [ref, home] {
            if (GameObject* g = ref.get(); g && g->transform().parent() == home) g->SetActive(false);
        };
        if (delays) delays->Delay(0.2f, park);
        else park();
    }
}

GameObject* CharacterList::GetCharacter(int no, bool checkAnimInsPool) {
    if (checkAnimInsPool) {
        // Number 3 looks under key 103, and a number already in the hundreds is used as it is.
        // Without an instanced pool for the key, the search goes on in characterPool with the
        // number as given.
        const int key = no < 100 ? no + 100 : no;
        if (auto it = characterPoolAnimIns.find(key); it != characterPoolAnimIns.end()) {
            if (it->second.empty()) {
                // Key 103 is entry 2, the same entry as plain number 3.
                const size_t entry = static_cast<size_t>(key - 101);
                if (entry >= characterList.size()) return nullptr;
                it->second.Adopt();  // it comes back to this pool
                // An object made here keeps the plain number and is marked as the instanced form,
                // while those made in advance carry the number plus 100. ReleaseCharacter uses the
                // mark to find the right pool.
                return Make(characterList[entry].characterAnimIns, no, no < 100);
            }
            return it->second.pop_front();
        }
    }
    auto it = characterPool.find(no);
    if (it == characterPool.end()) return nullptr;
    if (it->second.empty()) {
        if (no < 200) {
            const size_t entry = static_cast<size_t>(no - 1);
            if (entry >= characterList.size()) return nullptr;
            it->second.Adopt();
            return Make(characterList[entry].character, no);
        }
        const size_t entry = static_cast<size_t>(no - 201);
        if (entry >= characterChangeList.size()) return nullptr;
        it->second.Adopt();
        return Make(characterChangeList[entry], no);
    }
    return it->second.pop_front();
}

void CharacterList::Warm(int no, int parked, bool instanced) {
    if (no < 1 || no > static_cast<int>(characterList.size())) return;
    const CharacterInfo& info = characterList[static_cast<size_t>(no - 1)];
    const bool toInstanced = instanced && info.characterAnimIns;
    const int key = toInstanced ? no + 100 : no;
    auto& pools = toInstanced ? characterPoolAnimIns : characterPool;
    auto it = pools.find(key);
    if (it == pools.end()) return;
    // Counts parked objects only, not those in play: asked for 5 with 3 parked, it makes 2.
    const int missing = parked - static_cast<int>(it->second.size());
    if (missing <= 0) return;
    const Template& t = toInstanced && useAnimInstancing ? info.characterAnimIns : info.character;
    CreateCharacter(missing, key, t, it->second);
}

// Takes parked objects from characterPool under the plain number. Only when that pool is empty
// does it make a new one, from the instanced template if the character has one.
GameObject* CharacterList::GetCharacterAnimIns(int no) {
    auto it = characterPool.find(no);
    if (it == characterPool.end()) return nullptr;
    if (!it->second.empty()) return it->second.pop_front();
    const size_t entry = static_cast<size_t>(no - 1);
    if (entry >= characterList.size()) return nullptr;
    const CharacterInfo& info = characterList[entry];
    it->second.Adopt();
    return Make(info.characterAnimIns ? info.characterAnimIns : info.character, no);
}

void CharacterList::ReleaseCharacter(GameObject* object, int no) {
    if (!object) return;
    if (auto* p = object->GetComponent<PlayerThrow>()) p->ResetState();
    object->SetActive(false);
    object->transform().SetParent(&transform(), true);
    scene().Recycle(object);  // refs from this use (delayed calls, targets) resolve to none
    const auto* flight = object->GetComponent<PlayerThrow>();
    // The range leaves out the change characters, from 201 up: SetSkin keeps their pools, so an
    // older skin number is no reason to drop them.
    if (flight && flight->skinNo != skinNo_ && no >= 1 && no <= 199) {
        // Dressed in a skin no longer worn: it leaves instead of going back into a pool.
        scene().Destroy(object);
        return;
    }
    // Has to come before the pool is chosen: a marked object released as 3 becomes 103 and so goes
    // to characterPoolAnimIns.
    if (flight && flight->instancedForm && no >= 1 && no <= 99) no += 100;
    auto& pools = (no >= 101 && no <= 199) ? characterPoolAnimIns : characterPool;
    auto it = pools.find(no);
    if (it == pools.end()) {
        // Only numbers the pools handed out come back; anything else stays parked, unpooled.
        Log::Warning("CharacterList::ReleaseCharacter: no pool for character number " + std::to_string(no));
        return;
    }
    it->second.push_back(object);
}

float CharacterList::GetSpawnTime(int no) const {
    // Numbers outside the main range refill in a flat 10 s, the same time StageCharacterSlot uses
    // when there are no pools.
    if (no < 1 || no > CharacterAmount()) return 10.0f;
    return characterList[no - 1].spawnTime;
}

uint32_t CharacterList::GetUIImage(int no) const {
    const size_t i = static_cast<size_t>(no - 1);
    return no >= 1 && i < characterImageList.size() ? characterImageList[i] : 0;
}

}  // namespace sk::game
