/*
 * Runs one stage from loading to its result. Awake fills the lists of standing enemies and
 * castles, LoadCharacterSlot seats the characters, and StartPlay, which reports those seats and so
 * must come after it, opens the stage to touches and to the clear check. A touch passes through
 * OnTouchDown, OnTouchMove and OnTouchUp, which share the chosen seat and the aim point, and can
 * end with a character joining playerList. Enemies and castles leave through RemoveEnemy and
 * RemoveCastle, which lead to the win or the loss in PlayFlow, while Release hands characters back
 * to their pools.
 */
#include "game/stage/stage.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/ray.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "game/core/game_config.h"
#include "game/core/delays.h"
#include "game/core/play_flow.h"
#include "game/core/game_events.h"
#include "game/core/design_space.h"
#include "game/stage/camera_controller.h"
#include "game/stage/stage_manager.h"
#include "game/stage/trajectory.h"
#include "game/throw/character_list.h"

namespace sk::game {

namespace {

Camera* cameraOf(GameObject* o) { return o ? o->GetComponent<Camera>() : nullptr; }

// The tunables, looked up (and made with their defaults when the scene has none).
const GameConfig& config() {
    static const GameConfig defaults;  // only while the game is quitting and makes no services
    const GameConfig* c = GameConfig::instance();
    return c ? *c : defaults;
}

}  // namespace

void Stage::Awake() {
    // The units under the stage layer find the catalogue's current stage through this.
    Battlefield::SetCurrentSource([]() -> Battlefield* {
        StageManager* sm = StageManager::instance();
        return sm ? sm->GetCurrentStage() : nullptr;
    });
    // These working copies shrink during play, while the authored lists stay as they are:
    // StartPlay still walks enemyList.
    enemyListCheck.assign(enemyList.begin(), enemyList.end());
    castleCheckList.clear();
    for (GameObject* c : castleList) castleCheckList.emplace_back(c);
    // A base castle that is also in castleList is entered twice; RemoveCastle erases every match,
    // so no second entry stays behind.
    if (baseCastle) castleCheckList.emplace_back(baseCastle);
    // The multipliers stay hidden until StartPlay switches them on and runs them.
    for (StageMultiply* m : multiply)
        if (m) m->gameObject().SetActive(false);
    enemySpawnList = gameObject().GetComponentsInChildren<StageEnemySpawn>();
}

void Stage::Start() {
    // The crowd of thrown characters is drawn (and culled) by this stage's camera.
    if (RenderSystem* rs = RenderSystem::For(scene()))
        if (auto* cam = camera ? camera->GetComponent<Camera>() : nullptr) rs->crowd().SetCamera(cam);
}

void Stage::LoadCharacterSlot() {
    for (GameObject* layout : characterSlot)
        if (layout) layout->SetActive(false);
    CharacterList* list = CharacterList::instance();
    const int n = list ? list->CharacterAmount() : 0;
    slotList.clear();
    // Layouts are picked by head count: three characters use characterSlot[2]. With no fitting
    // layout slotList stays empty, so the later loops over the seats do nothing.
    if (n < 1 || n > static_cast<int>(characterSlot.size()) || !characterSlot[n - 1]) {
        Log::Error("Stage \"" + gameObject().name + "\" has no seat layout for " + std::to_string(n) + " characters");
        return;
    }
    characterSlot[n - 1]->SetActive(true);
    slotList = characterSlot[n - 1]->GetComponentsInChildren<StageCharacterSlot>();
    // Seats are numbered from 1 in the order the hierarchy returns them. The second bound covers a
    // layout that holds fewer seats than there are characters.
    for (int i = 0; i < n && i < static_cast<int>(slotList.size()); ++i) {
        slotList[i]->SetCharacterNo(i + 1);
        slotList[i]->LoadCharacter();
    }
}

void Stage::StartPlay() {
    startPlay = true;
    ReportSeats();
    for (Enemy* e : enemyList)
        if (e) {
            e->StartPlay();
            if (e->frozenAtStart > 0) e->OnFrozen(e->frozenAtStart);
        }
    for (StageEnemySpawn* s : enemySpawnList)
        if (s) s->StartPlay();
    for (StageMultiply* m : multiply)
        if (m) {
            m->gameObject().SetActive(true);
            m->Run();
        }
}

void Stage::ReportSeats() const {
    events::SeatsPlaced placed;
    Camera* cam = cameraOf(camera);
    if (!cam) {
        // Without a camera the event still goes out, with no seats in it, so listeners are told of
        // the play start either way.
        GameEvents::Emit(std::move(placed));
        return;
    }
    auto& seats = placed.seats;
    for (StageCharacterSlot* slot : slotList) {
        const auto* box = slot->GetComponent<Collider>();
        // The collider's centre is in the seat's own space and has to be brought into the world
        // before projection; a seat without a collider reports its origin.
        const Vec3 centre = slot->transform().TransformPoint(box ? box->center() : Vec3(0));
        const Vec3 screen = cam->WorldToScreenPoint(centre);
        seats.push_back({slot->characterNo, ScreenToDesign(Vec2(screen))});
    }
    GameEvents::Emit(std::move(placed));
}

void Stage::ClearStage() {
    if (Trajectory::IsInstance()) Trajectory::instance()->ClearTrajectory();
}

void Stage::Release() {
    CharacterList* list = CharacterList::instance();
    // A character that no longer exists yields null here and is skipped; the others return to the
    // pool of their own characterNo.
    for (auto& ref : playerList)
        if (PlayerThrow* p = ref.get(); p && list) list->ReleaseCharacter(&p->gameObject(), p->characterNo);
    playerList.clear();
    // The seats give back the characters they show, so a stage change costs the pools nothing.
    for (StageCharacterSlot* slot : slotList) slot->ReleaseCharacter();
}

void Stage::RemoveEnemy(Enemy* enemy) {
    auto it = std::find_if(enemyListCheck.begin(), enemyListCheck.end(),
                           [enemy](const Ref<Enemy>& r) { return r.get() == enemy; });
    // An enemy that is not listed, such as one reported a second time, ends here without another
    // clear check.
    if (it == enemyListCheck.end()) return;
    enemyListCheck.erase(it);
    CheckClear();
}

// An enemy destroyed without being removed no longer counts as standing: once every listed
// enemy is gone, either way, the stage is cleared.
void Stage::CheckClear() {
    if (std::any_of(enemyListCheck.begin(), enemyListCheck.end(), [](const Ref<Enemy>& r) { return r.get(); })) return;
    // Emptying the list first makes the clear happen once: Update skips an empty list, and
    // RemoveEnemy finds nothing in it.
    enemyListCheck.clear();
    for (StageCharacterSlot* s : slotList) s->Win();
    PlayFlow::StageClear(false, 3);
}

void Stage::Update() {
    // The list must hold something to be checked, so a stage authored without enemies is not
    // cleared at its first frame.
    if (startPlay && !enemyListCheck.empty()) CheckClear();
}

void Stage::RemoveCastle(GameObject* castle) {
    castleCheckList.erase(std::remove_if(castleCheckList.begin(), castleCheckList.end(),
                                         [castle](const ObjectRef& r) { return r.get() == castle; }),
                          castleCheckList.end());
    // Sent for the base castle and for the others alike; only the base castle goes on to the
    // failure below.
    if (castle) GameEvents::Emit(events::CastleLost{});
    if (!castle || castle != baseCastle) return;
    for (StageCharacterSlot* s : slotList) s->Destroyed();
    failing = true;
    // The stage may be gone before the two seconds are over, so the delayed call holds a reference
    // it can test instead of a bare `this`.
    Ref<Stage> self(this);
    if (Delays* delays = Delays::instance()) delays->Delay(2.0f, [self] {
        Stage* stage = self.get();
        if (!stage) return;
        // Enemies are stopped only now, so those still standing carry on through the two seconds
        // after the fall.
        for (auto& e : stage->enemyListCheck)
            if (Enemy* enemy = e.get()) enemy->Stop();
        PlayFlow::StageFail();
    });
}

void Stage::AddPlayer(PlayerThrow* p) {
    if (!p) return;
    playerList.emplace_back(p);
    GameEvents::Emit(events::CharactersInPlay{static_cast<int>(playerList.size())});
}

void Stage::RemovePlayer(PlayerThrow* p) {
    auto it = std::find_if(playerList.begin(), playerList.end(),
                           [p](const Ref<PlayerThrow>& r) { return r.get() == p; });
    // A null `p` can match an entry whose character is gone, so it is ruled out before `p` is used
    // below. A character that is not listed is not released from here.
    if (it == playerList.end() || !p) return;
    playerList.erase(it);
    if (CharacterList* list = CharacterList::instance()) list->ReleaseCharacter(&p->gameObject(), p->characterNo);
}

// Height counts in this distance, unlike in the ground queries below: an enemy 3 units along and 4
// up is 5 away.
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
        // Only x and z enter: an offset of (3, 50, 4) counts as 5.
        const float d = glm::length(Vec2(p.x - pos.x, p.z - pos.z));
        if (d < bound) {
            bound = d;
            best = item;
        }
    }
    return best;
}

}  // namespace

// Castles taken out by RemoveCastle are no longer candidates. The nearest object is chosen before
// its component is looked up, so one without a StageCastle gives null, not the next nearest
// castle.
StageCastle* Stage::FindEnemyTarget(const Vec3& pos) const {
    GameObject* best = nearestOnGround(castleCheckList, pos, 10000.0f,
                                       [](GameObject& c) { return c.transform().position(); });
    return best ? best->GetComponent<StageCastle>() : nullptr;
}

// Searches only characters already thrown and still listed; those waiting in the seats are not in
// playerList.
GameObject* Stage::FindEnemyTargetPlayer(const Vec3& pos) const {
    PlayerThrow* best = nearestOnGround(playerList, pos, 10000.0f,
                                        [](PlayerThrow& p) { return p.transform().position(); });
    return best ? &best->gameObject() : nullptr;
}

void Stage::ShakeCamera() const {
    if (auto* rig = camera ? camera->GetComponent<CameraController>() : nullptr) rig->Shake();
}

Stage* Stage::Of(const Component& c) {
    if (Stage* s = c.gameObject().GetComponentInParent<Stage>()) return s;
    StageManager* sm = StageManager::instance();
    return sm ? sm->GetCurrentStage() : nullptr;
}

void Stage::OnTouchDown(const Vec3& pos) {
    if (!startPlay) return;
    touchStart = touchCurrent = touchScreenPos = pos;
    cursorMoved = false;
    Camera* cam = cameraOf(camera);
    if (cam) {
        const Ray ray = cam->ScreenPointToRay(Vec2(pos));
        static const uint32_t seats = LayerMask::GetMask({"StageCharacterSlot"});
        RaycastHit hit;
        if (Physics::Raycast(ray.origin, ray.direction, 500.0f, seats, hit) && hit.collider)
            if (auto* slot = hit.collider->gameObject().GetComponentInParent<StageCharacterSlot>(); slot && slot->GetPlayer())
                selectSlot = slot;
    }
    StageCharacterSlot* slot = selectSlot.get();
    if (!slot || !throwPos) return;
    // The first arc goes to the default aim point, at the preview's own speed.
    throwTargetPoint = Trajectory::instance()->SetTrajectory(slot->transform().position(), throwPos->transform().position(),
                                                             10.0f, config().gravityY, Vec3(0, 0, -1));
}

void Stage::OnTouchMove(const Vec3& pos) {
    StageCharacterSlot* slot = selectSlot.get();
    if (!startPlay || !slot) return;
    const GameConfig& cfg = config();
    const Vec3 d = pos - touchCurrent;
    touchCurrent = pos;
    // Only the change since the last event is scaled, so the cursor drifts away from the finger:
    // with a TouchSensitive of 2, a 10 pixel move shifts it by 20.
    touchScreenPos += d * cfg.TouchSensitive;

    const Input* in = Input::Current();
    const float w = in ? static_cast<float>(in->screenWidth()) : 0.0f;
    const float h = in ? static_cast<float>(in->screenHeight()) : 0.0f;
    // Keeps a margin at both sides: on a screen 1000 pixels wide the cursor stays between 50 and
    // 950.
    if (touchScreenPos.x < w * 0.05f) touchScreenPos.x = w * 0.05f;
    else if (touchScreenPos.x > w * 0.95f) touchScreenPos.x = w * 0.95f;
    if (touchScreenPos.y < touchStart.y) touchScreenPos.y = touchStart.y;
    else if (touchScreenPos.y > h * 0.9f) touchScreenPos.y = h * 0.9f;
    // The poller sends a move in the touch's first frame too: until the cursor has moved, a tap
    // keeps the default aim of the touch start instead of aiming at what lies under the seat.
    cursorMoved = cursorMoved || touchScreenPos != touchStart;
    if (!cursorMoved) return;

    Camera* cam = cameraOf(camera);
    if (!cam) return;
    const Ray ray = cam->ScreenPointToRay(Vec2(touchScreenPos));
    // The point on the ray as far from the camera as the remembered enemy is deep behind it
    // (measured along the ray, so it falls a little short of that depth).
    auto projected = [&] { return ray.origin + ray.direction * (targetPointAim.z - ray.origin.z); };
    // A zero vector means no enemy has been hit yet. The memory is not reset when a touch ends, so
    // the next touch can still use it.
    const bool memory = glm::length(targetPointAim) > 0;
    Vec3 marker(0, 0, -1);
    static const int floorLayer = Layers::NameToLayer("Floor");
    static const int enemyLayer = Layers::NameToLayer("Enemy");
    static const uint32_t aimMask = LayerMask::GetMask({"Enemy", "Structure", "Floor"});
    RaycastHit hit;
    if (Physics::Raycast(ray.origin, ray.direction, cfg.MaxThrowDistance, aimMask, hit) && hit.collider) {
        throwTargetPoint = hit.point;
        const int layer = hit.collider->gameObject().layer;
        if (layer == floorLayer) {
            marker = Vec3(0, 1, 0);
            // Floor seen behind the remembered enemy would pull the aim past it. With the enemy at
            // z = 20, a floor hit at z = 35 is replaced by the projected point, while one at z =
            // 12 stands.
            if (memory && hit.point.z > targetPointAim.z) {
                throwTargetPoint = projected();
                marker = Vec3(0, 0, -1);
            }
        } else if (layer == enemyLayer) {
            // Only enemy hits refresh the memory; a structure is aimed at where it was hit and
            // leaves the memory alone.
            targetPointAim = hit.point;
        }
    } else {
        // With nothing in reach the aim falls back to the remembered depth, or to the far end of
        // the ray when there is no memory.
        throwTargetPoint = memory ? projected() : ray.origin + ray.direction * cfg.MaxThrowDistance;
    }
    // The point the preview returns replaces the raw hit, and it is the one OnTouchUp throws at.
    throwTargetPoint = Trajectory::instance()->SetTrajectory(slot->transform().position(), throwTargetPoint,
                                                             cfg.characterThrowSpeed, cfg.gravityY, marker);
    if (sllingshot && startPos) {
        const Vec3 p = startPos->transform().position();
        // The direction has no height, so the launcher turns about the vertical axis only and does
        // not tilt towards high targets.
        sllingshot->transform().SetRotation(
            Math::LookRotation(Vec3(throwTargetPoint.x - p.x, 0, throwTargetPoint.z - p.z)));
    }
}

void Stage::OnTouchUp(const Vec3& /*pos*/) {
    if (!startPlay) return;
    // Done before the seat check, so the preview also goes when no seat was selected.
    Trajectory::instance()->ClearTrajectory();
    StageCharacterSlot* slot = selectSlot.get();
    if (!slot) return;
    // Further moves are ignored until a new touch picks a seat. The launcher is straightened as
    // well, even if the seat then has no character to give.
    selectSlot = nullptr;
    if (sllingshot) sllingshot->transform().SetRotation(Math::Identity());
    PlayerThrow* c = slot->NextCharacter();
    if (!c) return;
    const GameConfig& cfg = config();
    // Under the stage's transform, Stage::Of finds this stage by walking up from the character.
    c->transform().SetParent(&transform(), true);
    c->Throw(throwTargetPoint, cfg.characterThrowSpeed, cfg.gravityY);
    if (!c->throwStart) {
        // A target with no ground distance from the seat cannot be flown to: the character
        // goes back to its pool instead of standing in the air.
        if (CharacterList* pools = CharacterList::instance()) pools->ReleaseCharacter(&c->gameObject(), c->characterNo);
        return;
    }
    // Listed before the Thrown event goes out, so a listener already finds the character in
    // playerList; CharactersInPlay is therefore emitted first.
    AddPlayer(c);
    GameEvents::Emit(events::Thrown{Time::time(), slot->characterNo, throwTargetPoint, c->handle()});
}

}  // namespace sk::game
