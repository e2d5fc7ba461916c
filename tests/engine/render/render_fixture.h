// A headless runtime with a render system on the null backend, and small scene builders.
#pragma once

#include "engine/render/camera.h"
#include "engine/render/crowd.h"
#include "engine/render/render_system.h"
#include "engine/render/renderers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "support/runtime_fixture.h"

namespace sk::test {

class RenderFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        render_ = RenderSystem::Install(runtime(), std::make_unique<NullBackend>(instancing_));
    }

    Camera* AddCamera(Vec3 pos = Vec3(0, 5, -10), Vec3 euler = Vec3(20, 0, 0)) {
        GameObject* o = scene().CreateObject("Camera");
        o->transform().SetPositionAndRotation(pos, Math::Euler(euler));
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = ClearMode::SolidColor;
        return c;
    }

    MeshRenderer* AddMesh(MeshPtr mesh, MaterialPtr mat, Vec3 pos) {
        GameObject* o = scene().CreateObject("Mesh");
        o->transform().SetPosition(pos);
        o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(mat));
        return r;
    }

    // A two-bone kind: a body box on the root and an arm box on a child bone that "Wave"
    // swings about x; "Still" keeps the rest pose.
    static CrowdCharacterDef TwoBoneKind(const std::string& name = "Waver") {
        CrowdCharacterDef d;
        d.name = name;
        d.bones = {{"Root", -1, Vec3(0)}, {"Arm", 0, Vec3(0.5f, 1.0f, 0)}};
        d.parts = {{Primitives::Box(Vec3(0.5f, 1, 0.5f)), 0, Mat4(1), Vec4(1, 0, 0, 1)},
                   {Primitives::Box(Vec3(0.2f, 0.6f, 0.2f)), 1, glm::translate(Mat4(1), Vec3(0, -0.3f, 0)), Vec4(0, 0, 1, 1)}};
        d.clips.push_back({"Wave", 1.0f, true, [](float t, std::vector<CrowdBonePose>& p) {
            p[1].rotation = Math::Euler(90.0f * t, 0, 0);
            p[0].position.y = 0.25f * t;
        }});
        d.clips.push_back({"Still", 0.5f, false, nullptr});
        d.bakeFps = 10;
        return d;
    }

    RenderSystem* render_ = nullptr;
    bool instancing_ = true;
};

}  // namespace sk::test
