#include "game/stage/stage.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "game/core/game_manager.h"
#include "game/core/game_play_manager.h"
#include "game/throw/character_list.h"

namespace sk::game {

void Stage::Awake() {
    enemyListCheck.assign(enemyList.begin(), enemyList.end());
    castleCheckList.clear();
    for (GameObject* c : castleList) castleCheckList.emplace_back(c);
    if (baseCastle) castleCheckList.emplace_back(baseCastle);
    for (StageMultiply* m : multiply)
        if (m) m->gameObject().SetActive(false);
    enemySpawnList = gameObject().GetComponentsInChildren<StageEnemySpawn>();
}

void Stage::Start() {
    // The crowd renderer of the character pools draws through this stage's camera; it is
    // handed over when the pools exist.
}

void Stage::LoadCharacterSlot() {
    for (GameObject* layout : characterSlot)
        if (layout) layout->SetActive(false);
    CharacterList* list = CharacterList::instance();
    const int n = list ? list->CharacterAmount() : 0;
    slotList.clear();
    if (n < 1 || n > static_cast<int>(characterSlot.size()) || !characterSlot[n - 1]) {
        Log::Error("Stage \"" + gameObject().name + "\" has no seat layout for " + std::to_string(n) + " characters");
        return;
    }
    characterSlot[n - 1]->SetActive(true);
    slotList = characterSlot[n - 1]->GetComponentsInChildren<StageCharacterSlot>();
    for (int i = 0; i < n && i < static_cast<int>(slotList.size()); ++i) {
        slotList[i]->SetCharacterNo(i + 1);
        slotList[i]->LoadCharacter();
    }
}

void Stage::StartPlay() {
    startPlay = true;
    for (Enemy* e : enemyList)
        if (e) e->StartPlay();
    for (StageEnemySpawn* s : enemySpawnList)
        if (s) s->StartPlay();
    for (StageMultiply* m : multiply)
        if (m) {
            m->gameObject().SetActive(true);
            m->Run();
        }
}

void Stage::ClearStage(bool /*clear*/, bool /*skipStage*/) {
    // Hides the aim preview once the preview exists; the stage stays on screen behind the result.
}

void Stage::Release() {
    CharacterList* list = CharacterList::instance();
    for (auto& ref : playerList)
        if (PlayerThrow* p = ref.get(); p && list) list->ReleaseCharacter(&p->gameObject(), p->characterNo);
    playerList.clear();
}

void Stage::RemoveEnemy(Enemy* enemy) {
    auto it = std::find_if(enemyListCheck.begin(), enemyListCheck.end(),
                           [enemy](const Ref<Enemy>& r) { return r.get() == enemy; });
    if (it == enemyListCheck.end()) return;
    enemyListCheck.erase(it);
    CheckClear();
}

// An enemy destroyed without being removed no longer counts as standing: once every listed
// enemy is gone, either way, the stage is cleared.
void Stage::CheckClear() {
    if (std::any_of(enemyListCheck.begin(), enemyListCheck.end(), [](const Ref<Enemy>& r) { return r.get(); })) return;
    enemyListCheck.clear();
    for (StageCharacterSlot* s : slotList) s->Win();
    if (GamePlayManager* play = GamePlayManager::instance()) play->StageClear(false, 3);
}

void Stage::Update() {
    if (startPlay && !enemyListCheck.empty()) CheckClear();
}

void Stage::RemoveCastle(GameObject* castle) {
    castleCheckList.erase(std::remove_if(castleCheckList.begin(), castleCheckList.end(),
                                         [castle](const ObjectRef& r) { return r.get() == castle; }),
                          castleCheckList.end());
    if (!castle || castle != baseCastle) return;
    for (StageCharacterSlot* s : slotList) s->Destroyed();
    failing = true;
    Ref<Stage> self(this);
    if (GameManager* gm = GameManager::instance()) gm->Delay(2.0f, [self] {
        Stage* stage = self.get();
        if (!stage) return;
        for (auto& e : stage->enemyListCheck)
            if (Enemy* enemy = e.get()) enemy->Stop();
        if (GamePlayManager* play = GamePlayManager::instance()) play->StageFail();
    });
}

void Stage::AddPlayer(PlayerThrow* p) {
    if (p) playerList.emplace_back(p);
}

void Stage::RemovePlayer(PlayerThrow* p) {
    auto it = std::find_if(playerList.begin(), playerList.end(),
                           [p](const Ref<PlayerThrow>& r) { return r.get() == p; });
    if (it == playerList.end() || !p) return;
    playerList.erase(it);
    if (CharacterList* list = CharacterList::instance()) list->ReleaseCharacter(&p->gameObject(), p->characterNo);
}

Enemy* Stage::GetNearestEnemy(const Vec3& pos) const {
    Enemy* best = nullptr;
    float bound = 100000.0f;
    for (const auto& r : enemyListCheck) {
        Enemy* e = r.get();
        if (!e) continue;
        const float d = glm::distance(e->transform().position(), pos);
        if (d <= bound) {  // on a tie the later enemy wins
            bound = d;
            best = e;
        }
    }
    return best;
}

namespace {

// The entry nearest to `pos` on the ground plane (height ignored) within `bound`; on equal
// distances the earlier entry keeps its place.
template <class List, class Position>
auto nearestOnGround(const List& list, const Vec3& pos, float bound, Position position) -> decltype(list.front().get()) {
    decltype(list.front().get()) best = nullptr;
    for (const auto& ref : list) {
        auto* item = ref.get();
        if (!item) continue;
        const Vec3 p = position(*item);
        const float d = glm::length(Vec2(p.x - pos.x, p.z - pos.z));
        if (d < bound) {
            bound = d;
            best = item;
        }
    }
    return best;
}

}  // namespace

StageCastle* Stage::FindEnemyTarget(const Vec3& pos) const {
    GameObject* best = nearestOnGround(castleCheckList, pos, 10000.0f,
                                       [](GameObject& c) { return c.transform().position(); });
    return best ? best->GetComponent<StageCastle>() : nullptr;
}

GameObject* Stage::FindEnemyTargetPlayer(const Vec3& pos) const {
    PlayerThrow* best = nearestOnGround(playerList, pos, 10000.0f,
                                        [](PlayerThrow& p) { return p.transform().position(); });
    return best ? &best->gameObject() : nullptr;
}

void Stage::OnTouchDown(const Vec3& /*pos*/) {}
void Stage::OnTouchMove(const Vec3& /*pos*/) {}
void Stage::OnTouchUp(const Vec3& /*pos*/) {}

}  // namespace sk::game
