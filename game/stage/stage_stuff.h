// A collectible of the stage's act floating over the lane (an item of the act's collection).
// The first thrown character that touches it finds the item: it is saved at once with its "new"
// notice for the collection inventory, and the pickup vanishes. A stage whose item was found in
// an earlier play shows none. Owned by its stage.
#pragma once

#include "engine/scene/object.h"

namespace sk {
class Collider;
}

namespace sk::game {

class StageStuff : public Component {
public:
    // ---- authored ----
    int stuffNo = 0;                // the item's number in the collection table
    GameObject* model = nullptr;    // what spins over the lane

    // ---- runtime ----
    bool present = false;    // shown in this play: the item had not been found before
    bool collected = false;  // found in this play

    // Hides the pickup when the item was found before.
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Finds the item (once a play): AddStageStuff, the notice key 3000 + item, the pickup goes.
    void Collect();
    // Still there at the end of the play: the result offers a retry for it.
    bool IsMissed() const { return present && !collected; }

private:
    float spin_ = 0;
};

}  // namespace sk::game
