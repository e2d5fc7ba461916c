// One eye variant of an enemy: the eyes with their own clip player, which plays idle, hit,
// eye-hit and die clips by name. The enemy shows one variant per unit and tells it what
// happened; the eye lives with the enemy's model.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace sk {
class ClipPlayer;
}

namespace sk::game {

class EnemyEye : public Component {
public:
    std::vector<std::string> idle, hit, hitEye, die;  // clip names of the clip player
    float hitPlayProb = 50;                            // percent chance a body hit plays a hit clip
    ClipPlayer* clipPlayer = nullptr;                  // found on this object when unset
    bool playHit = false;
    bool died = false;

    void Awake() override;
    void OnEnable() override;

    void OnIdle();
    void OnHit();
    void OnHitEye();
    void OnDie();

private:
    // Plays a random clip of `clips` as a hit and goes back to idle after its length.
    void PlayHitClip(const std::vector<std::string>& clips);
    bool PlayRandom(const std::vector<std::string>& clips);
};

}  // namespace sk::game
