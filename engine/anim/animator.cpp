/*
 * Plays named states on a stack of layers and writes the blended pose to a rig. Play, SetBool and
 * the end of a clip all start states through StartState; Advance then moves each layer with
 * StepLayer, which fires events, and Evaluate blends the layers from 0 upwards. Layers refer to
 * states by index, and bindings_ must run parallel to states_: a change of states or rig clears it
 * and EnsureRig rebuilds it. Event receivers may call back in mid-step, so no reference into the
 * lists may be used after FireEvents.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/anim/events.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace sk {

namespace {
// Lets GetCurrentStateName return a reference even when no state plays.
const std::string kNoState;
}

void Animator::SetRig(Rig rig) {
    rig_ = std::move(rig);
    // Keeps EnsureRig from replacing this rig with one made from the hierarchy.
    rigBuilt_ = true;
    bindings_.clear();
}

const Rig& Animator::rig() {
    EnsureRig();
    return rig_;
}

// A state whose name exists is replaced in place, so its index stays good for any layer playing
// it. The returned reference holds only until the next state is added, as that can move the list.
AnimatorState& Animator::AddState(std::string name, ClipPtr clip, float stateSpeed, bool loop,
                                  int layer) {
    AnimatorState s{std::move(name), std::move(clip), stateSpeed, loop, std::max(layer, 0)};
    bindings_.clear();
    EnsureLayer(s.layer);
    const int existing = FindState(s.name);
    if (existing >= 0) {
        states_[existing] = std::move(s);
        return states_[existing];
    }
    states_.push_back(std::move(s));
    return states_.back();
}

void Animator::AddTransition(AnimatorTransition transition) {
    EnsureLayer(std::max(transition.layer, 0));
    transitions_.push_back(std::move(transition));
}

void Animator::EnsureLayer(int index) {
    while (static_cast<int>(layers_.size()) <= index) layers_.push_back(Layer{});
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(std::string_view name) const { return FindState(name) >= 0; }

const AnimatorState* Animator::GetState(std::string_view name) const {
    const int i = FindState(name);
    return i >= 0 ? &states_[i] : nullptr;
}

void Animator::EnsureRig() {
    if (!rigBuilt_) {
        rig_ = Rig::FromHierarchy(transform());
        rigBuilt_ = true;
        bindings_.clear();
    }
    // AddState clears bindings_, so a replaced state is noticed here although the number of states
    // is unchanged.
    if (bindings_.size() == states_.size() && rest_.size() == static_cast<size_t>(rig_.boneCount()))
        return;
    const Skeleton& sk = rig_.skeleton();
    sk.RestPose(rest_);
    bindings_.clear();
    mask_.assign(sk.bones.size(), 0);
    for (const AnimatorState& s : states_) {
        if (s.clip) {
            bindings_.push_back(ClipBinding::Bind(sk, *s.clip));
        } else {
            // A state without a clip drives no bone, but the pose builder still reads its
            // mask bone by bone.
            bindings_.emplace_back();
            bindings_.back().mask.assign(sk.bones.size(), 0);
        }
        const ClipBinding& b = bindings_.back();
        // The union covers all states, playing or not, so a channel that no playing state drives
        // is still handed to WritePose with its rest value.
        for (size_t i = 0; i < b.mask.size(); ++i) mask_[i] |= b.mask[i];
    }
}

void Animator::Play(std::string_view name, int layer, float fade) {
    const int state = FindState(name);
    if (state < 0) {
        Log::Warning("Animator: no state \"" + std::string(name) + "\" on \"" + gameObject().name + "\"");
        return;
    }
    // A negative layer means the state's own; any other number overrides it.
    if (layer < 0) layer = states_[state].layer;
    StartState(layer, state, fade);
}

// Restarts from time 0 even if the state is already playing. A layer remembers one outgoing state,
// so a fade begun during another fade drops the older one.
void Animator::StartState(int layerIndex, int state, float fade) {
    EnsureLayer(layerIndex);
    Layer& L = layers_[layerIndex];
    if (fade > 0) {
        // With nothing playing on the layer the new state fades in over what lies beneath.
        L.previous = L.current;
        L.fadeLength = fade;
        L.fadeTime = 0;
    } else {
        L.previous = Playing{};
        L.fadeLength = 0;
        L.fadeTime = 0;
    }
    L.current = Playing{state, 0, true};
    // Also set for a state played by hand, so that Advance does not start the default over it.
    startedDefault_ = true;
    ++playSerial_;
}

// A weight stored for layer 0 has no effect: GetLayerWeight and BuildPose both take that layer as
// 1.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0) {
        Log::Warning("Animator: layer " + std::to_string(layer) + " does not exist");
        return;
    }
    EnsureLayer(layer);
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer == 0) return 1;
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[layer].weight;
}

// Only a change of value fires transitions. A new flag counts as false, so setting it to false at
// first merely stores it.
void Animator::SetBool(std::string_view flag, bool value) {
    auto it = std::find_if(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == flag; });
    if (it == flags_.end()) {
        flags_.push_back(Flag{std::string(flag), false});
        it = flags_.end() - 1;
    }
    if (it->value == value) return;
    it->value = value;
    // One transition per layer for one change, the first that matches in the order added.
    std::vector<int> fired;
    for (size_t i = 0; i < transitions_.size(); ++i) {
        const AnimatorTransition& t = transitions_[i];
        if (t.flag != flag || t.value != value) continue;
        const int layer = std::max(t.layer, 0);
        // Stops one change from running down a chain: with A to B and then B to C on the same flag
        // and value, the first leaves the layer in B, which the second would match at once.
        if (std::find(fired.begin(), fired.end(), layer) != fired.end()) continue;
        const std::string& current = GetCurrentStateName(layer);
        // An empty from matches whatever the layer plays except the target, which is therefore not
        // restarted.
        if (t.from.empty() ? current == t.to : current != t.from) continue;
        const int to = FindState(t.to);
        if (to < 0) {
            Log::Warning("Animator: transition to unknown state \"" + t.to + "\" on \"" +
                         gameObject().name + "\"");
            continue;
        }
        fired.push_back(layer);
        StartState(layer, to, t.fade);
    }
}

bool Animator::GetBool(std::string_view flag) const {
    for (const Flag& f : flags_)
        if (f.name == flag) return f.value;
    return false;
}

// During a fade this is the incoming state. The reference points into the state list, so copy the
// name before adding states.
const std::string& Animator::GetCurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[layer].current.state < 0) return kNoState;
    return states_[layers_[layer].current.state].name;
}

bool Animator::IsInState(std::string_view name, int layer) const {
    const int s = (layer >= 0 && layer < layerCount()) ? layers_[layer].current.state : -1;
    return s >= 0 && states_[s].name == name;
}

float Animator::GetStateTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[layer].current.time;
}

// Looping time is not wrapped, so the whole part counts finished loops: time 5 in a clip of length
// 2 gives 2.5.
float Animator::GetNormalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    const Playing& p = layers_[layer].current;
    if (p.state < 0) return 0;
    const AnimatorState& s = states_[p.state];
    const float len = s.clip ? s.clip->length : 0;
    if (!(len > 0)) return s.loop ? 0.0f : 1.0f;
    return p.time / len;
}

bool Animator::IsFinished(int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const Playing& p = layers_[layer].current;
    if (p.state < 0) return false;
    const AnimatorState& s = states_[p.state];
    if (s.loop) return false;
    const float len = s.clip ? s.clip->length : 0;
    // Without a clip the length is 0, so a state that does not loop counts as finished at once.
    return p.time >= len;
}

void Animator::StepLayer(int layerIndex, float dt) {
    const int state = layers_[layerIndex].current.state;
    if (state < 0) return;
    // Copied, not referenced: a receiver of this step's events may add or replace states,
    // which moves the state list and can free the clip being walked.
    const ClipPtr clip = states_[state].clip;
    const bool loop = states_[state].loop;
    const float len = clip ? clip->length : 0;
    const float step = dt * speed * states_[state].speed;

    // The fading-out state keeps moving so the blend does not freeze half-way.
    {
        Layer& L = layers_[layerIndex];
        if (L.fadeLength > 0) {
            if (L.previous.state >= 0) {
                const AnimatorState& ps = states_[L.previous.state];
                const float plen = ps.clip ? ps.clip->length : 0;
                L.previous.time += dt * speed * ps.speed;
                if (!ps.loop) L.previous.time = std::clamp(L.previous.time, 0.0f, std::max(plen, 0.0f));
            }
            // The fade follows the animator's speed but not the state's. The absolute value lets
            // it end when playing backwards too; at speed 0 it stands still.
            L.fadeTime += std::fabs(dt * speed);
            if (L.fadeTime >= L.fadeLength) {
                L.fadeLength = 0;
                L.previous.state = -1;
            }
        }
    }

    Playing& cur = layers_[layerIndex].current;
    const float from = cur.time;
    float to = from + step;
    // The lower bound serves negative speeds, which run back towards 0.
    if (!loop) to = std::clamp(to, 0.0f, std::max(len, 0.0f));
    cur.time = to;
    const bool first = cur.firstStep;
    if (to != from) cur.firstStep = false;

    // An upper layer without weight still moves its time but fires no events.
    if (clip && (layerIndex == 0 || layers_[layerIndex].weight > 0)) {
        // The counter is shared by all layers, so a state started on another layer also ends this
        // step. The exit test below then gets its turn in the next step, as a clamped time stays
        // at the end.
        const uint32_t serial = playSerial_;
        anim_detail::FireEvents(*clip, from, to, loop ? WrapMode::Loop : WrapMode::Clamp, first, gameObject(), *this, &playSerial_, receivers_);
        if (IsDestroyed() || !isActiveAndEnabled()) return;
        // A receiver played another state on this layer: that state starts from here.
        if (playSerial_ != serial) return;
    }

    // Exit transitions are those without a flag, and the first with a known target wins. Here from
    // must name the state. The next state starts at 0, so time left over past the end is dropped.
    if (!loop && step > 0 && to >= len) {
        for (const AnimatorTransition& t : transitions_) {
            if (!t.flag.empty() || std::max(t.layer, 0) != layerIndex || t.from != states_[state].name) continue;
            const int next = FindState(t.to);
            if (next < 0) continue;
            StartState(layerIndex, next, t.fade);
            break;
        }
    }
}

void Animator::BuildPose() {
    pose_ = rest_;
    const int nBones = static_cast<int>(pose_.size());
    layerMask_.resize(nBones);
    for (int l = 0; l < layerCount(); ++l) {
        const Layer& L = layers_[l];
        const float weight = l == 0 ? 1.0f : L.weight;
        if (weight <= 0 || L.current.state < 0) continue;
        const AnimatorState& cs = states_[L.current.state];
        const ClipBinding& cb = bindings_[L.current.state];
        const bool fading = L.fadeLength > 0;
        const float f = fading ? std::clamp(L.fadeTime / L.fadeLength, 0.0f, 1.0f) : 1.0f;

        // Starting from the pose beneath leaves channels that this layer does not drive as they
        // were.
        scratch_ = pose_;
        std::fill(layerMask_.begin(), layerMask_.end(), 0);
        if (fading && L.previous.state >= 0) {
            const ClipBinding& pb = bindings_[L.previous.state];
            ApplyClip(pb, L.previous.time, states_[L.previous.state].loop, 1, scratch_);
            for (int b = 0; b < nBones; ++b) layerMask_[b] |= pb.mask[b];
        }
        // The outgoing clip went in at full weight, so laying this one over it by f gives the
        // crossfade.
        ApplyClip(cb, L.current.time, cs.loop, f, scratch_);
        for (int b = 0; b < nBones; ++b) {
            // With 8 from the outgoing clip, 0 beneath and f at 0.25, a position comes out as 6;
            // at f = 1 it would have reached 0.
            if (fading && f < 1) {
                // Channels only the outgoing clip drives fade back to what lies beneath.
                const uint8_t only = layerMask_[b] & ~cb.mask[b];
                if (only & ChannelPosition)
                    scratch_[b].position = Math::LerpUnclamped(scratch_[b].position, pose_[b].position, f);
                if (only & ChannelRotation)
                    scratch_[b].rotation = Math::Nlerp(scratch_[b].rotation, pose_[b].rotation, f);
                if (only & ChannelScale)
                    scratch_[b].scale = Math::LerpUnclamped(scratch_[b].scale, pose_[b].scale, f);
            }
            layerMask_[b] |= cb.mask[b];
        }
        for (int b = 0; b < nBones; ++b) {
            if (!layerMask_[b]) continue;
            pose_[b] = weight >= 1 ? scratch_[b] : BonePose::Blend(pose_[b], scratch_[b], weight);
        }
    }
}

void Animator::Evaluate() {
    EnsureRig();
    if (rig_.empty()) return;
    BuildPose();
    rig_.WritePose(pose_, mask_);
}

void Animator::Advance(float dt) {
    if (IsDestroyed() || !isActiveAndEnabled()) return;
    EnsureRig();
    if (!startedDefault_ && layers_[0].current.state < 0 && !states_.empty()) {
        const int s = defaultState.empty() ? 0 : FindState(defaultState);
        if (s >= 0) StartState(states_[s].layer, s, 0);
        else Log::Warning("Animator: no default state \"" + defaultState + "\" on \"" + gameObject().name + "\"");
        // Set even if the default was not found, so the warning is logged once and not every
        // frame.
        startedDefault_ = true;
    }
    // The count is read on each pass, so a layer added by a receiver is stepped in this frame. A
    // state started on a layer already stepped first moves in the next one.
    for (int l = 0; l < layerCount(); ++l) {
        StepLayer(l, dt);
        if (IsDestroyed() || !isActiveAndEnabled()) return;
    }
    EnsureRig();  // a receiver may have added states
    Evaluate();
}

}  // namespace sk
