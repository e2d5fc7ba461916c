// Tweens: components that drive one property of a screen or world element (position, scale,
// rotation, colour, text alpha) along a keyed float curve. Most sit on authored elements and
// play by themselves; the gold fly-out drives position tweens from code.
//
// Play(overlay) starts from curve time 0 (a playing tween restarts only with overlay); each
// frame time advances by scaled frame time × curveSpeed, the curve's value is applied, and a
// clamping curve stops the tween on the first frame past its last key. Stop(rollback) calls
// the stop hook and the callback, then writes the start value back when asked.
#pragma once

#include <functional>

#include "engine/anim/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/base/math.h"

namespace sk {
class MeshRenderer;
class SpriteRenderer;
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace sk

namespace sk::game {

class TweenCurve : public Component {
public:
    TweenCurve();

    void Play(bool overlay);
    void Stop(bool rollback);
    void SetStopCallback(std::function<void()> fn) { stopCallBack = std::move(fn); }
    bool isPlay() const { return playing; }

    void Start() override;
    void Update() override;

    bool rollbackOrigin = false;
    bool autoPlay = false;
    float curveSpeed = 1;
    AnimationCurve animationCurve;  // no keys: the tween does not advance
    std::function<void()> stopCallBack;
    bool playing = false;
    float time = 0;

protected:
    virtual void Rollback() = 0;
    virtual void OnUpdate(float factor) = 0;
    virtual bool OnPlay() = 0;
    virtual void OnStop() {}
};

// The four spatial tweens drive a transform (their own unless set) and clamp the factor to 0..1.
class TweenCurveTransform : public TweenCurve {
public:
    void Awake() override;
    void SetTarget(Transform* t) { target = t ? ObjectRef(&t->gameObject()) : ObjectRef(); }
    // The driven transform, or null once its object is gone.
    Transform* GetTarget() const {
        GameObject* o = target.get();
        return o ? &o->transform() : nullptr;
    }

private:
    ObjectRef target;
};

// Position tweens: write the local or the world position, and capture it at the start.
class TweenCurveMover : public TweenCurveTransform {
public:
    bool isLocal = false;

protected:
    void Rollback() override { Place(origin); }
    bool OnPlay() override;
    void Place(const Vec3& p);

private:
    Vec3 origin{0};
};

class TweenCurvePosition : public TweenCurveMover {
public:
    Vec3 From{0}, To{0};

protected:
    void OnUpdate(float factor) override;
};

// Moves between two objects' positions, read anew on every frame.
class TweenCurveTarget : public TweenCurveMover {
public:
    ObjectRef From, To;  // read anew every frame; a tween whose end is gone holds still

protected:
    void OnUpdate(float factor) override;
};

class TweenCurveScale : public TweenCurveTransform {
public:
    Vec3 From{0}, To{0};

protected:
    void Rollback() override;
    void OnUpdate(float factor) override;
    bool OnPlay() override;

private:
    Vec3 origin{0};
};

class TweenCurveRotation : public TweenCurveTransform {
public:
    Vec3 From{0}, To{0};  // Euler angles, degrees

protected:
    void Rollback() override;
    void OnUpdate(float factor) override;
    bool OnPlay() override;

private:
    Quat origin{1, 0, 0, 0};
};

// The colour tweens use the factor unclamped (a curve may overshoot the colours). One template
// serves the mesh, sprite and UI image targets; each reads and writes its target's colour.
template <class Target>
class TweenCurveColor : public TweenCurve {
public:
    void Awake() override;
    Ref<Target> target;  // the own object's by default
    Vec4 From{1}, To{1};

protected:
    void Rollback() override {
        if (Vec4* c = Color()) *c = origin;
    }
    void OnUpdate(float f) override {
        if (Vec4* c = Color()) *c = From * (1 - f) + To * f;
    }
    bool OnPlay() override {
        Vec4* c = Color();
        if (!c) return false;
        origin = *c;
        return true;
    }

private:
    Vec4* Color() const;  // the target's colour, or null without a target
    Vec4 origin{1};
};

// The colour of the renderer's own material (a private copy is made on first use).
class TweenCurveMeshColor : public TweenCurveColor<MeshRenderer> {};
class TweenCurveSpriteColor : public TweenCurveColor<SpriteRenderer> {};
class TweenCurveUIColor : public TweenCurveColor<ui::Image> {};

class TweenCurveUITextAlpha : public TweenCurve {
public:
    void Awake() override;
    Ref<ui::Text> target;
    float From = 0, To = 1;

protected:
    void Rollback() override;
    void OnUpdate(float factor) override;
    bool OnPlay() override;

private:
    Vec4 origin{1};
};

}  // namespace sk::game
