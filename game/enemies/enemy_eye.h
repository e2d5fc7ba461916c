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

// A uniform whole number in [lo, hi] for how a unit looks when it is made (which eye variant,
// which idle clip). These draws come from their own stream, seeded from the game's seed, so
// placing one more unit on a stage does not shift every gameplay draw after it.
int LookDraw(int lo, int hi);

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
