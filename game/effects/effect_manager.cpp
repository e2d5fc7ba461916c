/*
 * Hands out pooled particle copies and takes them back. InitEffect builds the pools and has to run
 * first, since a type without a pool yields nothing. Show takes a copy through TakeForShow, places
 * it and starts it; StartPlay then schedules ReturnAfter, which gives the copy to ReturnEffect.
 * Besides the pools, shown_ lists the copies Show has out, oldest first, so a crowded type can
 * reuse them.
 */
#include "game/effects/effect_manager.h"

#include <algorithm>

#include "engine/render/renderers.h"
#include "engine/scene/object.h"

namespace sk::game {

// The template must be an element of EffectList, because its index is worked out from its address.
// The count is a minimum: asking for 1 with initPoolAmount 10 makes 10, asking for 10 with 25
// makes 25.
void EffectManager::CreateEffect(const Template& t, int count) {
    if (!t) return;
    const auto index = static_cast<size_t>(&t - EffectList.data());
    int made = 0;
    int wanted = count;
    while (made < wanted) {
        GameObject* o = scene().Instantiate(t, &transform());
        ++instantiated_;
        ++made;
        auto* e = o->GetComponent<Effect>();
        if (!e) {
            Log::Warning("EffectManager: template " + t.name + " has no Effect on its root; not pooled");
            scene().DestroyImmediate(o);
            return;
        }
        // The first copy tells the type and how many copies this effect wants at least.
        if (made == 1) {
            wanted = std::max(count, static_cast<int>(e->initPoolAmount));
            if (index < templateTypes_.size()) templateTypes_[index] = e->effectType;
            // The list of shown copies is made with the pool, not at the type's first show.
            std::vector<GameObject*>& shown = shown_[e->effectType];
            if (shown.capacity() == 0) shown.reserve(2 * kMaxShown);  // the cap and a batch beyond it
        }
        o->SetActive(false);
        EffectPool[e->effectType].push_back(o);
        ++made_[e->effectType];
    }
}

void EffectManager::InitEffect() {
    templateTypes_.assign(EffectList.size(), EffectType::None);
    for (const Template& t : EffectList) CreateEffect(t, 10);
}

const Template* EffectManager::GetEffectObject(EffectType type) {
    // Both sizes bound the loop because EffectList is public and can change after InitEffect sized
    // the type table.
    for (size_t i = 0; i < EffectList.size() && i < templateTypes_.size(); ++i)
        if (templateTypes_[i] == type) return &EffectList[i];
    return nullptr;
}

Effect* EffectManager::GetEffect(EffectType type) {
    auto it = EffectPool.find(type);
    if (it == EffectPool.end()) return nullptr;
    // Growing inside CreateEffect leaves this iterator valid, as inserting into a std::map does
    // not move its entries.
    if (it->second.empty())
        if (const Template* t = GetEffectObject(type)) CreateEffect(*t, 1);
    if (it->second.empty()) return nullptr;
    GameObject* o = it->second.front();
    it->second.erase(it->second.begin());
    o->SetActive(true);
    return o->GetComponent<Effect>();
}

void EffectManager::ReturnEffect(Effect* effect) {
    if (!effect) return;
    GameObject& o = effect->gameObject();
    o.SetActive(false);
    o.transform().SetParent(&transform(), true);
    // Copies taken directly with GetEffect are not in the shown list, so finding nothing here is
    // normal.
    if (auto shown = shown_.find(effect->effectType); shown != shown_.end())
        if (auto at = std::find(shown->second.begin(), shown->second.end(), &o); at != shown->second.end())
            shown->second.erase(at);
    auto it = EffectPool.find(effect->effectType);
    if (it == EffectPool.end()) return;
    // A copy returned twice is pooled once; a double entry would hand the same object to two
    // callers.
    if (std::find(it->second.begin(), it->second.end(), &o) == it->second.end()) it->second.push_back(&o);
}

void EffectManager::Warm(EffectType type, int count) {
    const Template* t = GetEffectObject(type);
    if (!t) return;
    // With 10 made and 40 wanted, 30 are missing. The template's own minimum still applies, so a
    // shortfall of 2 can add 10.
    const int missing = count - made_[type];
    if (missing > 0) CreateEffect(*t, missing);
}

Effect* EffectManager::TakeForShow(EffectType type) {
    auto pool = EffectPool.find(type);
    if (pool == EffectPool.end()) return nullptr;
    std::vector<GameObject*>& shown = shown_[type];
    if (shown.capacity() == 0) shown.reserve(2 * kMaxShown);  // the cap and a batch beyond it
    GameObject* o = nullptr;
    // With 64 copies made, all of them shown, the next call takes the front one and appends it
    // again, which keeps the list oldest first. It is reactivated because a finished copy with
    // hide set stays listed but inactive.
    if (pool->second.empty() && made_[type] >= kMaxShown && !shown.empty()) {
        o = shown.front();
        shown.erase(shown.begin());
        o->SetActive(true);
    } else if (Effect* e = GetEffect(type)) {
        o = &e->gameObject();
    }
    if (!o) return nullptr;
    shown.push_back(o);
    return o->GetComponent<Effect>();
}

void EffectManager::Show(EffectType type, const Vec3& position) {
    EffectManager* m = IsInstance() ? instance() : nullptr;
    Effect* e = m ? m->TakeForShow(type) : nullptr;
    if (!e) return;
    e->transform().SetPosition(position);
    e->StartPlay(true);
}

void Effect::StartPlay(bool destroyAuto) {
    gameObject().SetActive(true);
    float longest = 0;
    for (Transform* child : transform().children()) {
        auto* ps = child->gameObject().GetComponent<ParticleSystem>();
        if (!ps) continue;
        ps->sortingOrder += 100;
        ps->Play();
        longest = std::max(longest, ps->main.duration);
    }
    if (longest > 0 && destroyAuto) {
        // A restarted copy may still have its earlier timer running, which would pool it in the
        // middle of the new play.
        StopRoutine(returnCo_);
        returnCo_ = StartRoutine(ReturnAfter(longest));
    }
}

Routine Effect::ReturnAfter(float seconds) {
    co_await WaitForSeconds{seconds};
    if (hide) {
        gameObject().SetActive(false);
        co_return;
    }
    if (EffectManager::IsInstance()) EffectManager::instance()->ReturnEffect(this);
}

}  // namespace sk::game
