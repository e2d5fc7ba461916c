// Small models and clips shared by the animation tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/scene/scene.h"

namespace sk::test {

// Model → Hips → Spine → Head, and Model → Hips → Arm. Hips sits 1 above the model.
struct Model {
    GameObject* root = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* head = nullptr;
    Transform* arm = nullptr;

    explicit Model(Scene& scene, const std::string& name = "Model") {
        root = scene.CreateObject(name);
        hips = &scene.CreateObject("Hips", &root->transform())->transform();
        hips->SetLocalPosition({0, 1, 0});
        spine = &scene.CreateObject("Spine", hips)->transform();
        spine->SetLocalPosition({0, 0.5f, 0});
        head = &scene.CreateObject("Head", spine)->transform();
        head->SetLocalPosition({0, 0.5f, 0});
        arm = &scene.CreateObject("Arm", hips)->transform();
        arm->SetLocalPosition({0.5f, 0.4f, 0});
    }
};

// A clip moving one bone's local x from `from` to `to` over `length` seconds.
inline std::shared_ptr<AnimationClip> SlideClip(const std::string& name, const std::string& bone,
                                                float length, float from, float to,
                                                WrapMode wrap = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>(name);
    c->Track(bone).position = {{0, Vec3(from, 0, 0)}, {length, Vec3(to, 0, 0)}};
    c->wrapMode = wrap;
    c->FitLength();
    return c;
}

// A clip turning one bone about y from 0 to `degrees`.
inline std::shared_ptr<AnimationClip> TurnClip(const std::string& name, const std::string& bone,
                                               float length, float degrees) {
    auto c = std::make_shared<AnimationClip>(name);
    c->Track(bone).rotation = {{0, Math::Identity()}, {length, Math::Euler(0, degrees, 0)}};
    c->FitLength();
    return c;
}

// Records the animation events its object receives.
class EventLog : public Component {
public:
    std::vector<std::string> names;
    void OnAnimationEvent(const std::string& name) override { names.push_back(name); }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& s : names) n += s == name;
        return n;
    }
};

}  // namespace sk::test
