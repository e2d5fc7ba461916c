/*
 * Rolls a number text towards a new value with a routine. PlayToTime stores the goal and starts
 * Roll if the object is active; Roll moves the shown value on frame by frame, and m_currentValue
 * takes the goal only at the end.
 */
#include "game/ui/rolling_number.h"

#include <cmath>

#include "engine/scene/object.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"
#include "engine/ui/text.h"

namespace sk::game {

void RollingNumber::Awake() {
    if (!m_numberText) m_numberText = GetComponent<ui::Text>();
}

// Snaps to `end` once the gap is below one step: 95 to 100 by 10 gives 100, not 105.
float RollingNumber::GetMovedValue(float start, float end, float distance) {
    if (start == end || std::fabs(start - end) < distance) return end;
    return start < end ? start + distance : start - distance;
}

void RollingNumber::PlayToTime(int next) {
    m_nextValue = static_cast<float>(next);
    if (gameObject().activeInHierarchy()) StartRoutine(Roll());
}

Routine RollingNumber::Roll() {
    const float value = m_nextValue;
    float shown = m_currentValue;
    const float distance = std::fabs(shown - value);
    float limit = m_During;
    co_await NextFrame{};
    while (true) {
        const float dt = Time::deltaTime();
        // With a distance of 100, m_During 1 and dt 0.02 the step is 2; a duration of 0 goes the
        // whole way in one step.
        const float step = distance * (m_During > 0 ? dt / m_During : 1.0f);
        shown = GetMovedValue(shown, m_nextValue, step);
        if (m_numberText) m_numberText->SetNumber(static_cast<int64_t>(std::trunc(shown)));
        if (limit < 0) {
            m_currentValue = m_nextValue;
            if (m_numberText) m_numberText->SetNumber(static_cast<int64_t>(value));
            co_return;
        }
        limit -= dt;
        co_await NextFrame{};
    }
}

}  // namespace sk::game
