// An enemy of a stage: placed by the stage template (the stage's enemy list) or released by a
// spawner. The stage starts it with the play and stops it when the stage fails; its own
// walking, fighting and dying arrive with the enemy unit.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace sk::game {

class Enemy : public Component {
public:
    // Play starts: the enemy may walk and attack from now on.
    virtual void StartPlay() { isPlay = true; }
    // The stage failed: the enemy stops where it stands.
    virtual void Stop() { isPlay = false; }

    bool IsDie() const { return die; }

    std::string kind;     // which enemy this is (the content builders' name for its look)
    bool isPlay = false;  // between StartPlay and Stop
    bool die = false;     // dead: its body parts are no longer hits
};

}  // namespace sk::game
