/*
 * Plays animation curves over time and applies their value to a target's position, scale, rotation
 * or colour. TweenCurve keeps the clock: Play resets it and calls OnPlay, Update passes the
 * curve's value to OnUpdate, and Stop calls OnStop, the callback and, if asked, Rollback. The
 * spatial and text tweens store the starting state as `origin` in OnPlay and do nothing when their
 * target is gone.
 */
#include "game/ui/tween_curve.h"

#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/time/clock.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sk::game {

TweenCurve::TweenCurve() {
    // A straight rise from 0 to 1 over one time unit.
    animationCurve = AnimationCurve({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, 0}});
}

void TweenCurve::Play(bool overlay) {
    if (playing && !overlay) return;
    playing = true;
    time = 0;
    // A tween with no target ends at once. As `playing` is already true, Stop still runs OnStop
    // and the callback, so whoever waits for the end hears of it.
    if (!OnPlay()) Stop(false);
}

void TweenCurve::Stop(bool rollback) {
    time = 0;
    if (playing) {
        // Cleared before OnStop and the callback, so a Play from the callback is not turned away
        // as already running.
        playing = false;
        OnStop();
        if (stopCallBack) {
            auto cb = stopCallBack;  // the callback may replace itself or restart the tween
            cb();
        }
    }
    if (rollbackOrigin || rollback) Rollback();
}

void TweenCurve::Start() {
    if (autoPlay) Play(true);
}

void TweenCurve::Update() {
    if (!playing || animationCurve.length() == 0) return;
    time += Time::deltaTime() * curveSpeed;
    // The value goes out before the end test, so the frame that passes the last key still updates
    // the target.
    OnUpdate(animationCurve.Evaluate(time));
    const WrapMode w = animationCurve.postWrapMode;
    const bool clamps = w == WrapMode::Default || w == WrapMode::Once || w == WrapMode::Clamp || w == WrapMode::ClampForever;
    if (playing && clamps && time > animationCurve.lastTime()) Stop(false);
}

// ---- spatial ----

void TweenCurveTransform::Awake() {
    if (!target) SetTarget(&transform());
}

bool TweenCurveMover::OnPlay() {
    Transform* t = GetTarget();
    if (!t) return false;
    origin = isLocal ? t->localPosition() : t->position();
    return true;
}

void TweenCurveMover::Place(const Vec3& p) {
    Transform* t = GetTarget();
    if (!t) return;
    if (isLocal) t->SetLocalPosition(p);
    else t->SetPosition(p);
}

void TweenCurvePosition::OnUpdate(float f) { Place(From + (To - From) * Math::Clamp01(f)); }

// Both ends are read anew each frame, so the path follows objects that move; with either gone, the
// target is left where it is while the clock runs on.
void TweenCurveTarget::OnUpdate(float f) {
    GameObject* from = From.get();
    GameObject* to = To.get();
    if (!from || !to) return;
    const Vec3 a = from->transform().position(), b = to->transform().position();
    Place(a + (b - a) * Math::Clamp01(f));
}

bool TweenCurveScale::OnPlay() {
    Transform* t = GetTarget();
    if (!t) return false;
    origin = t->localScale();
    return true;
}
void TweenCurveScale::OnUpdate(float f) {
    if (Transform* t = GetTarget()) t->SetLocalScale(From + (To - From) * Math::Clamp01(f));
}
void TweenCurveScale::Rollback() {
    if (Transform* t = GetTarget()) t->SetLocalScale(origin);
}

bool TweenCurveRotation::OnPlay() {
    Transform* t = GetTarget();
    if (!t) return false;
    origin = t->localRotation();
    return true;
}
void TweenCurveRotation::OnUpdate(float f) {
    if (Transform* t = GetTarget()) t->SetLocalRotation(Math::Nlerp(Math::Euler(From), Math::Euler(To), Math::Clamp01(f)));
}
void TweenCurveRotation::Rollback() {
    if (Transform* t = GetTarget()) t->SetLocalRotation(origin);
}

// ---- colour ----

template <class Target>
void TweenCurveColor<Target>::Awake() {
    if (!target) target = GetComponent<Target>();
}

template <>
Vec4* TweenCurveColor<MeshRenderer>::Color() const {
    MeshRenderer* r = target.get();
    return r && r->material() ? &r->material()->color : nullptr;
}
template <>
Vec4* TweenCurveColor<SpriteRenderer>::Color() const {
    SpriteRenderer* r = target.get();
    return r ? &r->color : nullptr;
}
template <>
Vec4* TweenCurveColor<ui::Image>::Color() const {
    ui::Image* i = target.get();
    return i ? &i->color : nullptr;
}

// The template's members are defined in this source, so others can link only against these three;
// a new target type needs its own Color above and a line here.
template class TweenCurveColor<MeshRenderer>;
template class TweenCurveColor<SpriteRenderer>;
template class TweenCurveColor<ui::Image>;

void TweenCurveUITextAlpha::Awake() {
    if (!target) target = GetComponent<ui::Text>();
}
bool TweenCurveUITextAlpha::OnPlay() {
    ui::Text* t = target.get();
    if (!t) return false;
    origin = t->color;
    return true;
}
void TweenCurveUITextAlpha::OnUpdate(float f) {
    ui::Text* t = target.get();
    if (!t) return;
    // From 1 and To 0 with f 0.25 give alpha 0.75. The red, green and blue written are those read
    // in OnPlay.
    origin.a = To * f + (1 - f) * From;
    t->color = origin;
}
void TweenCurveUITextAlpha::Rollback() {
    if (ui::Text* t = target.get()) t->color = origin;
}

}  // namespace sk::game
