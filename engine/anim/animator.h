// The skeletal animator: a component on a model's root that plays named states (a clip with
// a speed and a loop flag) on a rig of the bone transforms below it. Layer 0 is the base;
// higher layers override the bones their clips touch, blended in by the layer's weight.
// Bool flags drive transitions between states. The AnimationSystem advances every enabled
// animator once per frame after Update and the routines, before LateUpdate.
//
// Transitions: a transition with a flag fires at the moment SetBool changes that flag to the
// wanted value while its layer is in the `from` state (any state when `from` is empty; a
// state never transitions to itself through an any-state transition). A transition without a
// flag fires when the `from` state's clip, not looping, reaches its end. Flags and flag
// transitions work while the animator is switched off too; the pose then waits for it to be
// switched on again. Switching off keeps the state and its time (no reset to the default).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/sampling.h"
#include "engine/anim/skeleton.h"
#include "engine/scene/component.h"
#include "engine/scene/system_members.h"

namespace sk {

class AnimationSystem;

// The state names the game plays.
namespace AnimStates {
inline constexpr const char* Idle = "Idle";
inline constexpr const char* Walk = "Walk";
inline constexpr const char* Fall = "Fall";
inline constexpr const char* Attack = "Attack";
inline constexpr const char* Attacked = "Attacked";
inline constexpr const char* Damage = "Damage";
inline constexpr const char* Shake = "Shake";
inline constexpr const char* Appear = "Appear";
inline constexpr const char* Die = "Die";
inline constexpr const char* Win = "Win";
}  // namespace AnimStates

struct AnimatorState {
    std::string name;
    ClipPtr clip;
    float speed = 1;
    bool loop = true;
    int layer = 0;  // the layer Play(name) uses when no layer is given
};

struct AnimatorTransition {
    std::string from;  // "" = any state
    std::string to;
    std::string flag;  // "" = when `from` finishes (non-looping)
    bool value = true;
    float fade = 0;    // cross-fade seconds
    int layer = 0;
};

class Animator : public Component {
public:
    // Playback speed of every layer; 0 freezes the pose, negative plays backwards.
    float speed = 1;

    // --- set-up (usually from a template builder) --------------------------------------
    // The rig; by default every transform below this object, built at the first need.
    void SetRig(Rig rig);
    const Rig& rig();
    // Adds a state, or replaces the state of that name.
    AnimatorState& AddState(std::string name, ClipPtr clip, float stateSpeed = 1, bool loop = true,
                            int layer = 0);
    void AddTransition(AnimatorTransition transition);
    // Adds layers up to `index` (new layers start with weight 0).
    void EnsureLayer(int index);
    // The state played when the animator first becomes enabled (none: the first state added).
    std::string defaultState;

    // --- playback -------------------------------------------------------------------------
    // Plays `name` from its start on `layer` (the state's own layer when -1). An unknown state
    // or a layer below 0 logs a warning and changes nothing. `fade` > 0 cross-fades from the
    // layer's current state (or, on an idle layer, from the layers beneath) over that many
    // seconds of animation time.
    void Play(std::string_view name, int layer = -1, float fade = 0);
    void CrossFade(std::string_view name, float fade, int layer = -1) { Play(name, layer, fade); }
    bool HasState(std::string_view name) const;
    const AnimatorState* GetState(std::string_view name) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Layer 0 always blends at weight 1 whatever is set.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    void SetBool(std::string_view flag, bool value);
    bool GetBool(std::string_view flag) const;  // false for a flag never set

    // Current state of a layer ("" when none), its playback time in seconds and its
    // normalized time (time / clip length; counts whole loops, so 2.25 = a quarter into the
    // third pass).
    const std::string& GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view name, int layer = 0) const;
    float GetStateTime(int layer = 0) const;
    float GetNormalizedTime(int layer = 0) const;
    // A non-looping state that has reached its end.
    bool IsFinished(int layer = 0) const;

    // Advances by `dt` seconds (the system passes scaled frame time; this multiplies by
    // `speed` and each state's speed), fires events, follows finish transitions and writes
    // the pose. Does nothing while disabled.
    void Advance(float dt);
    // Writes the pose of the current time without advancing.
    void Evaluate();

    // Component lifecycle
    void JoinSystems() override;
    void LeaveSystems() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;
        bool firstStep = true;  // events at the very start fire on the first advance
    };
    struct Layer {
        float weight = 0;
        Playing current;
        Playing previous;      // fading out
        float fadeLength = 0;  // 0 = no fade running
        float fadeTime = 0;
    };
    struct Flag {
        std::string name;
        bool value = false;
    };

    int FindState(std::string_view name) const;
    void EnsureRig();
    void StartState(int layerIndex, int state, float fade);
    void StepLayer(int layerIndex, float dt);
    void BuildPose();

    Rig rig_;
    bool rigBuilt_ = false;
    std::vector<AnimatorState> states_;
    std::vector<ClipBinding> bindings_;  // per state, bound to the rig lazily
    std::vector<AnimatorTransition> transitions_;
    std::vector<Layer> layers_ = std::vector<Layer>(1, Layer{1, {}, {}, 0, 0});
    std::vector<Flag> flags_;
    std::vector<BonePose> rest_, pose_, scratch_;
    std::vector<uint8_t> mask_, layerMask_;
    std::vector<Component*> receivers_;
    SystemSlot animSlot_;  // in its animation system, while enabled
    uint32_t playSerial_ = 0;  // bumped by every state start
    bool startedDefault_ = false;
    friend class AnimationSystem;
};

}  // namespace sk
