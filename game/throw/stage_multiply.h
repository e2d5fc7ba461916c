// A multiplier gate ("x2", "x3", ...) on the lane. Hidden until play starts; then it shows and
// cycles through its multipliers.
#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace sk::game {

class StageMultiply : public Component {
public:
    // Starts the value cycling (the stage calls it at play start, after showing the gate).
    virtual void Run() { running = true; }

    std::vector<int> amountList{2};  // the multipliers the gate cycles through
    bool running = false;
};

}  // namespace sk::game
