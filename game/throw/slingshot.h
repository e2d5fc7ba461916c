// The launcher model on the base castle; it turns toward the aim point around the stage's
// launcher pivot. Its band wears the rope the player has selected: each rope is a pair of
// materials (the band, its stripes), built with the model.
#pragma once

#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace sk {
class MeshRenderer;
}

namespace sk::game {

class Slingshot : public Component {
public:
    struct RopeLook {
        MaterialPtr band, stripe;
    };
    // Puts rope `no` on the band; a number without a look keeps the band as it is.
    void SetRope(int no);
    int GetRopeNo() const { return ropeNo; }

    std::vector<RopeLook> ropes;          // rope n is entry n - 1
    std::vector<MeshRenderer*> bandParts;   // the band's own parts
    std::vector<MeshRenderer*> stripeParts; // the stripes on it
    int ropeNo = 0;                       // the rope worn (0: the model's own band)
};

}  // namespace sk::game
