#include "game/stage/stage_stuff.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/time/clock.h"
#include "game/data/user_data_manager.h"
#include "game/core/play_flow.h"
#include "game/throw/character_rigid_body_dummy.h"
#include "game/throw/player_throw.h"

namespace sk::game {

void StageStuff::Awake() {
    UserDataManager* u = UserDataManager::instance();
    present = stuffNo > 0 && !(u && u->IsStageStuff(stuffNo));
    collected = false;
    if (!present) gameObject().SetActive(false);
}

void StageStuff::Update() {
    if (!model) return;
    spin_ += 90.0f * Time::deltaTime();
    model->transform().SetLocalRotation(Math::Euler(Vec3(0, spin_, 0)));
}

void StageStuff::OnTriggerEnter(Collider& other) {
    if (!present || collected) return;
    // Only a character of the player's picks it up: its flight body in flight (which flies
    // on its own, out of the character's tree), or a collider of the character itself.
    auto* flight = other.GetComponent<CharacterRigidBodyDummy>();
    if (!(flight && flight->GetPlayer()) && !other.gameObject().GetComponentInParent<PlayerThrow>()) return;
    if (!PlayFlow::IsStartPlay()) return;  // not before play starts, nor after it ended
    Collect();
}

void StageStuff::Collect() {
    if (!present || collected) return;
    collected = true;
    if (UserDataManager* u = UserDataManager::instance()) {
        u->AddStageStuff(stuffNo);
        u->AddNotifyKey(3000 + stuffNo);
    }
    Log::Info("Collectible " + std::to_string(stuffNo) + " found");
    gameObject().SetActive(false);
}

}  // namespace sk::game
