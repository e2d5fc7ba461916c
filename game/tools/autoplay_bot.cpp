#include "game/tools/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/ad_sdk.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/time/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_config.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/tools/run_report.h"
#include "game/tools/touch_script.h"
#include "game/stage/stage.h"
#include "game/stage/stage_manager.h"
#include "game/throw/character_list.h"

namespace sk::game {
namespace {

constexpr int kFinger = 0;       // the game's one finger; a --record captures it
constexpr float kArcherReach = 16;  // an archer shoots from 0.8 of its range of 20
constexpr float kUiPause = 0.6f;    // seconds between two presses of screen buttons

float throwSpeed() { return GameConfig::IsInstance() ? GameConfig::instance()->characterThrowSpeed : 10.0f; }
float gravity() { return GameConfig::IsInstance() ? GameConfig::instance()->gravityY : -8.0f; }

Vec2 flat(const Vec3& v) { return Vec2(v.x, v.z); }

// Height of the throw arc from `from` to `to` where it crosses depth `z`; none when it does not.
bool ArcAt(const Vec3& from, const Vec3& to, float z, Vec3& at) {
    if ((z - from.z) * (z - to.z) > 0 || std::abs(to.z - from.z) < 1e-3f) return false;
    const float d = glm::length(flat(to - from));
    const float T = d / throwSpeed();
    if (T <= 0) return false;
    const float g = gravity();
    const float v = (to.y - from.y) / T - g * 0.5f * T;
    const float f = (z - from.z) / (to.z - from.z);
    const float t = f * T;
    at = Vec3(from.x + f * (to.x - from.x), from.y + v * t + g * 0.5f * t * t, z);
    return true;
}

// The gate the arc from `from` to `to` flies through, or none.
const Collider* GatePassed(const Stage* stage, const Vec3& from, const Vec3& to) {
    if (!stage) return nullptr;
    for (StageMultiply* m : stage->multiply) {
        if (!m || !m->gameObject().activeInHierarchy()) continue;
        const Collider* c = m->gameObject().GetComponentInChildren<Collider>();
        if (!c) continue;
        const Bounds b = c->bounds();
        Vec3 at;
        if (!ArcAt(from, to, b.center.z, at)) continue;
        // A margin keeps the body (not only its centre) inside the frame.
        const Vec3 half = b.extents - Vec3(0.25f, 0.25f, 0);
        if (std::abs(at.x - b.center.x) < half.x && std::abs(at.y - b.center.y) < half.y) return c;
    }
    return nullptr;
}

// The stage just played is the last of the list (the next clear starts the list over).
bool LastOfList(const std::vector<RunReport::StageRun>& stages) {
    StageManager* sm = StageManager::instance();
    return sm && !stages.empty() && stages.back().stage >= sm->GetStageCount();
}

// What the bot presses: a shown widget (ui::FindShown) that takes presses.
bool Interactable(const ui::RectTransform* rt) {
    if (!rt) return false;
    const auto* button = rt->GetComponent<ui::Button>();
    return (!button || button->interactable) && rt->interactable();
}

}  // namespace

Vec3 AutoplayBot::PlanAim(const std::string& kind, const Vec3& seat, const Vec3& enemy, const Vec3& velocity,
                          float enemyHeight, const Stage* stage) {
    if (kind == "bow") {
        // An archer shoots from where it lands: land it within reach in front of the enemy,
        // through a gate when one stands on the way (every copy shoots too).
        if (stage)
            for (StageMultiply* m : stage->multiply) {
                if (!m || !m->gameObject().activeInHierarchy()) continue;
                const Collider* c = m->gameObject().GetComponentInChildren<Collider>();
                if (!c) continue;
                const Vec3 g = c->bounds().center;
                for (float dz : {1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.5f}) {
                    const Vec3 p(g.x, 0, g.z + dz);
                    if (p.z > enemy.z || glm::length(flat(enemy - p)) > kArcherReach) continue;
                    if (GatePassed(stage, seat, p)) return p;
                }
            }
        const float z = std::max(enemy.z - kArcherReach * 0.7f, std::min(enemy.z, 3.0f));
        return Vec3(enemy.x, 0, z);
    }
    // Everything else must meet the enemy's body: aim at the floor just behind where its feet
    // will be when the throw arrives, so the falling arc runs into its legs and belly.
    Vec3 feet = enemy;
    for (int i = 0; i < 4; ++i) {
        const float T = glm::length(flat(feet - seat)) / throwSpeed();
        feet = enemy + Vec3(velocity.x, 0, velocity.z) * T;
    }
    Vec3 aim(feet.x, 0, feet.z + 0.3f + 0.05f * enemyHeight);
    // A gate a little to the side of that line pays: every copy flies on beside the original.
    if (stage && !GatePassed(stage, seat, aim))
        for (float dx : {-0.4f, 0.4f, -0.8f, 0.8f}) {
            const Vec3 shifted = aim + Vec3(dx, 0, 0);
            if (GatePassed(stage, seat, shifted)) return shifted;
        }
    return aim;
}

Vec3 AutoplayBot::PlanPickup(const Vec3& seat, const Vec3& pickup) {
    // A floor point on the line from the seat through the pickup, as far beyond it as makes the
    // arc cross the pickup's depth at its height.
    Vec2 dir = flat(pickup - seat);
    const float len = glm::length(dir);
    if (len < 1e-3f) return pickup;
    dir /= len;
    Vec3 best(pickup.x, 0, pickup.z);
    float bestErr = 1e9f;
    for (float beyond = 0.25f; beyond <= 20.0f; beyond += 0.25f) {
        const Vec3 p(pickup.x + dir.x * beyond, 0, pickup.z + dir.y * beyond);
        Vec3 at;
        if (!ArcAt(seat, p, pickup.z, at)) continue;
        const float err = std::abs(at.y - pickup.y);
        if (err < bestErr) {
            bestErr = err;
            best = p;
        }
    }
    return best;
}

void AutoplayBot::Finger(int phase, const Vec2& screen) {
    Input* in = Input::Current();
    if (!in) return;
    // On a grid of 1/16 design pixel, so a recording of the run (in design pixels) feeds the
    // very same positions back.
    const Vec2 design = glm::round(ScreenToDesign(screen) * 16.0f) / 16.0f;
    const Vec2 at = DesignToScreen(design);
    if (phase == 0) in->FingerDown(kFinger, at);
    else if (phase == 1) in->FingerMove(kFinger, at);
    else in->FingerUp(kFinger, at);
    finger_ = at;
}

ui::RectTransform* AutoplayBot::Shown(const char* id) const { return ui::FindShownTop(scene(), id); }

bool AutoplayBot::Tap(ui::RectTransform* rt) {
    if (!rt || Time::time() < nextThrow_) return false;
    const Vec2* c = rt->screenCorners();
    liftAt_ = (c[0] + c[2]) * 0.5f;
    Finger(0, liftAt_);
    lift_ = true;
    nextThrow_ = Time::time() + kUiPause;
    return true;
}

void AutoplayBot::Finish(const std::string& why) {
    if (done_) return;
    done_ = true;
    LogFinishedStages();
    Log::Info("Bot: done, " + why);
    if (Runtime* rt = Runtime::Current()) rt->Quit();
}

void AutoplayBot::LogFinishedStages() {
    const auto& stages = RunReport::Get().stages;
    while (logged_ < stages.size() && !stages[logged_].open) {
        const RunReport::StageRun& s = stages[logged_++];
        char line[160];
        std::snprintf(line, sizeof line, "Bot: stage %d %s, %.1f s, %d throws, %d kills", s.stage, s.result.c_str(),
                      s.seconds, s.throws, s.enemiesKilled);
        Log::Info(line);
        fails_ = s.result == "fail" ? fails_ + 1 : 0;
    }
}

void AutoplayBot::Update() {
    if (done_) return;
    if (lift_) {
        Finger(2, liftAt_);
        lift_ = false;
        return;
    }
    LogFinishedStages();
    GamePlayManager* play = GamePlayManager::instance();
    GameManager* gm = GameManager::instance();
    if (!play || !gm || !gm->bootFinished || !play->initLoad) return;

    // An ad on screen: wait for it, and close it once it lets itself be closed.
    if (AdSdk::Instance().shown()) {
        if (AdSdk::Instance().CanClose()) Tap(Shown("ad.close"));
        return;
    }

    if (play->IsStartPlay()) {
        if (!play->IsInputEnable()) return;
        StageManager* sm = StageManager::instance();
        Stage* stage = sm ? sm->GetCurrentStage() : nullptr;
        Camera* cam = stage && stage->GetCamera() ? stage->GetCamera()->GetComponent<Camera>() : nullptr;
        if (stage && cam) Play(*stage, *cam);
        return;
    }
    if (drag_ != Drag::None) {  // the stage ended under the finger
        Finger(2, finger_);
        drag_ = Drag::None;
        return;
    }
    if (quitAfterPay_) {
        Finish(stageLimit > 0 ? "the stage limit is reached" : "the list is played through");
        return;
    }

    // The result screen: its card says clear or fail; its buttons do not press while it is
    // busy (the gauge filling, a press already taken).
    if (Shown("result")) {
        const bool clear = Shown("result.clear") != nullptr;
        ui::RectTransform* button = Shown(clear ? "result.next" : "result.restart");
        if (button && !Interactable(button)) return;
        const auto& stages = RunReport::Get().stages;
        const int played = static_cast<int>(stages.size());
        const bool lastOfList = LastOfList(stages);
        if (!clear) {
            if (stageLimit > 0 && played >= stageLimit) return Finish("the stage limit is reached");
            if (fails_ >= maxFailsInARow) return Finish("stage " + std::to_string(stages.back().stage) + " failed " +
                                                        std::to_string(fails_) + " times in a row");
            Tap(button);
            return;
        }
        if (Tap(button) && ((stageLimit > 0 && played >= stageLimit) || (stageLimit == 0 && lastOfList)))
            quitAfterPay_ = true;
        return;
    }

    // The lobby: press start once the loading screens are gone.
    if (Shown("loading")) return;
    // A popup the lobby opened by itself (the rating request, a new character) covers the
    // start button: close the top one as a player would, with its close button.
    if (Shown("popup")) {
        Tap(Shown("popup.close"));
        return;
    }
    if (ui::RectTransform* start = Shown("lobby.start"); start && Interactable(start)) Tap(start);
}

void AutoplayBot::TrackEnemies(Stage& stage) {
    const double now = Time::time();
    if (lastTrack_ >= 0 && now - lastTrack_ < 0.2) return;
    const double dt = lastTrack_ >= 0 ? now - lastTrack_ : 0;
    lastTrack_ = now;
    std::vector<Tracked> next;
    for (Enemy* e : stage.gameObject().GetComponentsInChildren<Enemy>()) {
        if (!e || e->IsDie() || !e->startPlay) continue;
        Tracked t;
        t.enemy = e;
        t.position = e->transform().position();
        for (const Tracked& old : tracked_)
            if (old.enemy.get() == e && dt > 0) {
                const Vec3 v = (t.position - old.position) / static_cast<float>(dt);
                t.velocity = old.velocity * 0.5f + v * 0.5f;
            }
        next.push_back(t);
    }
    tracked_ = std::move(next);
}

const AutoplayBot::Tracked* AutoplayBot::ChooseTarget() const {
    const Tracked* best = nullptr;
    float bestScore = 1e9f;
    StageManager* sm = StageManager::instance();
    Stage* stage = sm ? sm->GetCurrentStage() : nullptr;
    for (const Tracked& t : tracked_) {
        Enemy* e = t.enemy.get();
        if (!e || e->IsDie()) continue;
        bool listed = false;
        if (stage)
            for (const auto& r : stage->enemyListCheck) listed = listed || r.get() == e;
        // The nearest to the castles first; the enemies that decide the clear a little sooner.
        const float score = t.position.z - (listed ? 3.0f : 0.0f);
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best;
}

void AutoplayBot::Play(Stage& stage, Camera& cam) {
    if (stage_.get() != &stage) {  // a new stage object: a new play
        stage_ = &stage;
        pickupTries_ = 0;
        tracked_.clear();
        lastTrack_ = -1;
    }
    TrackEnemies(stage);
    const double now = Time::time();
    auto toScreen = [&](const Vec3& w) { return Vec2(cam.WorldToScreenPoint(w)); };
    auto heightOf = [](Enemy* e) {
        return e->Head ? std::max(1.0f, e->Head->transform().position().y - e->transform().position().y) : 2.5f;
    };

    if (drag_ == Drag::None) {
        if (now < nextThrow_) return;
        const Tracked* target = ChooseTarget();
        // The act's collectible, while no enemy is near the castles: a few throws made for it.
        StageStuff* stuff = stage.stageStuff;
        const bool calm = !target || target->position.z > 14;
        if (stuff && stuff->IsMissed() && calm && pickupTries_ < 3) {
            for (StageCharacterSlot* slot : stage.slotList) {
                if (!slot || !slot->GetPlayer()) continue;
                const auto* box = slot->GetComponent<Collider>();
                seat_ = slot;
                target_ = nullptr;
                kind_ = "pickup";
                aim_ = PlanPickup(slot->transform().position(), stuff->transform().position());
                Finger(0, toScreen(slot->transform().TransformPoint(box ? box->center() : Vec3(0))));
                drag_ = Drag::Down;
                moves_ = 0;
                waitFrame_ = true;
                ++pickupTries_;
                return;
            }
            return;
        }
        if (!target) return;
        CharacterList* pools = CharacterList::instance();
        for (StageCharacterSlot* slot : stage.slotList) {
            if (!slot || !slot->GetPlayer()) continue;
            const int no = slot->characterNo;
            kind_ = pools && no >= 1 && no <= pools->CharacterAmount() ? pools->characterList[no - 1].kind : "sword";
            const auto* box = slot->GetComponent<Collider>();
            const Vec3 centre = slot->transform().TransformPoint(box ? box->center() : Vec3(0));
            seat_ = slot;
            target_ = target->enemy;
            aim_ = PlanAim(kind_, slot->transform().position(), target->position, target->velocity,
                           heightOf(target->enemy.get()), &stage);
            Finger(0, toScreen(centre));
            drag_ = Drag::Down;
            moves_ = 0;
            waitFrame_ = true;
            return;
        }
        return;
    }
    // Every touch is looked at a whole frame after it went in, whatever order this frame's
    // updates run in.
    if (waitFrame_) {
        waitFrame_ = false;
        return;
    }
    waitFrame_ = true;
    StageCharacterSlot* slot = seat_.get();
    if (drag_ == Drag::Down) {
        if (!slot || stage.selectSlot.get() != slot) {  // the touch did not take the seat
            Finger(2, finger_);
            drag_ = Drag::None;
            nextThrow_ = now + 0.3;
            return;
        }
        drag_ = Drag::Aiming;
    }
    // Re-plan toward where the target is now.
    if (Enemy* e = target_.get(); e && !e->IsDie() && moves_ < 3 && kind_ != "pickup")
        for (const Tracked& t : tracked_)
            if (t.enemy.get() == e)
                aim_ = PlanAim(kind_, slot ? slot->transform().position() : Vec3(0), t.position, t.velocity, heightOf(e),
                               &stage);
    const Vec3 marker = stage.throwTargetPoint;
    const bool onAim = moves_ > 0 && glm::length(marker - aim_) < 0.8f;
    if (onAim || moves_ >= 6) {
        Finger(2, finger_);
        drag_ = Drag::None;
        nextThrow_ = now + 0.15;
        return;
    }
    // The marker sits where the cursor's ray meets the lane, so on screen it shows the cursor;
    // the cursor moves TouchSensitive times the finger.
    Vec2 goal = toScreen(aim_);
    if (moves_ > 0 && !onAim) {
        // The marker fell short of a floor point beyond the remembered enemy: pass the cursor
        // over the target's body once, so the aim remembers it where it stands now.
        if (Enemy* e = target_.get(); e && !primed_) {
            goal = toScreen(e->transform().position() + Vec3(0, heightOf(e) * 0.5f, 0));
            primed_ = true;
        }
    } else {
        primed_ = false;
    }
    const float k = GameConfig::IsInstance() ? GameConfig::instance()->TouchSensitive : 3.0f;
    // Before the first move the cursor is where the finger went down; after it, the marker shows
    // it (the marker is where the cursor's ray meets the lane, or a point on that ray).
    const Vec2 cursor = moves_ == 0 ? finger_ : toScreen(marker);
    Finger(1, finger_ + (goal - cursor) / std::max(k, 0.01f));
    ++moves_;
}

}  // namespace sk::game
