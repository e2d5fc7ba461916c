// One block range of a castle: a marker object under the castle that claims, at creation, the
// castle's blocks lying within `distance` of it. Breaking it (only while play runs) shakes the
// camera, hands its blocks to physics with a push, removes them 5 s later and deactivates the
// marker. The blocks are not children of the marker, so they fly on after it is hidden.
#pragma once

#include <vector>

#include "engine/scene/object.h"

namespace sk {
class Collider;
}

namespace sk::game {

class StageCastle;

class StageCastleBlockRange : public Component {
public:
    float distance = 2;                 // radius within which blocks belong to this range
    StageCastle* castle = nullptr;
    std::vector<GameObject*> blockList;
    bool broken = false;

    // Takes out of `colliderList`, in order, every collider nearer than `distance` (3D) and
    // keeps its object as a block of this range.
    void SetInfo(StageCastle* parent, std::vector<Collider*>& colliderList);
    // Breaks the range; nothing before play has started.
    void Destroy();
};

}  // namespace sk::game
