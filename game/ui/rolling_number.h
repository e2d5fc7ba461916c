// A counter text that rolls from the value it shows to a new one over `m_During` seconds,
// showing grouped digits ("1,234") on every frame of the roll.
#pragma once

#include "engine/scene/component.h"

namespace sk::ui {
class Text;
}

namespace sk::game {

class RollingNumber : public Component {
public:
    void Awake() override;

    // Rolls to `next`; on a hidden counter only the request is remembered.
    void PlayToTime(int next);
    float DurinTime() const { return m_During; }

    static float GetMovedValue(float start, float end, float distance);

    ui::Text* m_numberText = nullptr;
    float m_During = 1;
    float m_currentValue = 0;
    float m_nextValue = 0;

private:
    Routine Roll();
};

}  // namespace sk::game
