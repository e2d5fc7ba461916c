// A ranged fighter's bow; new arrows appear at `firePos`.
#pragma once

#include "engine/scene/component.h"

namespace sk { class GameObject; }

namespace sk::game {

class WeaponBow : public Component {
public:
    GameObject* firePos = nullptr;
};

}  // namespace sk::game
