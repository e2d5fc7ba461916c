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
    if (!OnPlay()) Stop(false);
}

void TweenCurve::Stop(bool rollback) {
    time = 0;
    if (playing) {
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
    OnUpdate(animationCurve.Evaluate(time));
    const WrapMode w = animationCurve.postWrapMode;
    const bool clamps = w == WrapMode::Default || w == WrapMode::Once || w == WrapMode::Clamp || w == WrapMode::ClampForever;
    if (playing && clamps && time > animationCurve.lastTime()) Stop(false);
}

// ---- spatial ----

void TweenCurvePosition::Awake() {
    if (!target) target = &transform();
}
bool TweenCurvePosition::OnPlay() {
    if (!target) return false;
    origin = isLocal ? target->localPosition() : target->position();
    return true;
}
void TweenCurvePosition::OnUpdate(float f) {
    if (!target) return;
    const Vec3 p = From + (To - From) * Math::Clamp01(f);
    if (isLocal) target->SetLocalPosition(p);
    else target->SetPosition(p);
}
void TweenCurvePosition::Rollback() {
    if (!target) return;
    if (isLocal) target->SetLocalPosition(origin);
    else target->SetPosition(origin);
}

void TweenCurveScale::Awake() {
    if (!target) target = &transform();
}
bool TweenCurveScale::OnPlay() {
    if (!target) return false;
    origin = target->localScale();
    return true;
}
void TweenCurveScale::OnUpdate(float f) {
    if (target) target->SetLocalScale(From + (To - From) * Math::Clamp01(f));
}
void TweenCurveScale::Rollback() {
    if (target) target->SetLocalScale(origin);
}

void TweenCurveRotation::Awake() {
    if (!target) target = &transform();
}
bool TweenCurveRotation::OnPlay() {
    if (!target) return false;
    origin = target->localRotation();
    return true;
}
void TweenCurveRotation::OnUpdate(float f) {
    if (target) target->SetLocalRotation(Math::Nlerp(Math::Euler(From), Math::Euler(To), Math::Clamp01(f)));
}
void TweenCurveRotation::Rollback() {
    if (target) target->SetLocalRotation(origin);
}

void TweenCurveTarget::Awake() {
    if (!target) target = &transform();
}
bool TweenCurveTarget::OnPlay() {
    if (!target) return false;
    origin = isLocal ? target->localPosition() : target->position();
    return true;
}
void TweenCurveTarget::OnUpdate(float f) {
    if (!target || !From || !To) return;
    const Vec3 a = From->transform().position(), b = To->transform().position();
    const Vec3 p = a + (b - a) * Math::Clamp01(f);
    if (isLocal) target->SetLocalPosition(p);
    else target->SetPosition(p);
}
void TweenCurveTarget::Rollback() {
    if (!target) return;
    if (isLocal) target->SetLocalPosition(origin);
    else target->SetPosition(origin);
}

// ---- colour ----

template <class Target>
void TweenCurveColor<Target>::Awake() {
    if (!target) target = GetComponent<Target>();
}

template <>
Vec4* TweenCurveColor<MeshRenderer>::Color() const {
    return target && target->material() ? &target->material()->color : nullptr;
}
template <>
Vec4* TweenCurveColor<SpriteRenderer>::Color() const {
    return target ? &target->color : nullptr;
}
template <>
Vec4* TweenCurveColor<ui::Image>::Color() const {
    return target ? &target->color : nullptr;
}

template class TweenCurveColor<MeshRenderer>;
template class TweenCurveColor<SpriteRenderer>;
template class TweenCurveColor<ui::Image>;

void TweenCurveUITextAlpha::Awake() {
    if (!target) target = GetComponent<ui::Text>();
}
bool TweenCurveUITextAlpha::OnPlay() {
    if (!target) return false;
    origin = target->color;
    return true;
}
void TweenCurveUITextAlpha::OnUpdate(float f) {
    if (!target) return;
    origin.a = To * f + (1 - f) * From;
    target->color = origin;
}
void TweenCurveUITextAlpha::Rollback() {
    if (target) target->color = origin;
}

}  // namespace sk::game
