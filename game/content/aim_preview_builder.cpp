#include "game/content/aim_preview_builder.h"

#include "engine/render/renderers.h"
#include "game/content/shapes.h"
#include "game/stage/trajectory.h"

namespace sk::game {

Template AimDotTemplate() {
    return Template{"Ball", [](GameObject& root) {
                        static MeshPtr dot = Primitives::Sphere(0.5f, 10, 6);
                        root.AddComponent<MeshFilter>()->mesh = dot;
                        root.AddComponent<MeshRenderer>()->SetSharedMaterial(Shapes::Unlit(Shapes::Hex(0xffffff)));
                        root.transform().SetLocalScale(Vec3(0.17f));
                    }};
}

GameObject* BuildAimPreview(Scene& scene) {
    Template t{"Trajectory", [](GameObject& root) {
                   auto* tr = root.AddComponent<Trajectory>();
                   tr->ball = AimDotTemplate();
                   tr->width = 0.55f;
                   // The marker: a ring and a centre dot in its own xy plane; it lies flat on the
                   // floor (forward up) or stands facing the camera (forward back).
                   GameObject* marker = root.scene().CreateObject("Target", &root.transform());
                   static MeshPtr disc = Primitives::Disc(0.5f, 32);
                   const Quat upright = Math::Euler(90, 0, 0);  // the disc's plane becomes local xy
                   auto ring = MakeMaterial(ShaderKind::RadialGauge, Shapes::Hex(0xff5a4e));
                   ring->SetFloat("_Arc1", 360.0f);
                   ring->SetFloat("_Inner", 0.72f);
                   ring->SetColor("_BackColor", Vec4(0));
                   Shapes::Part(*marker, "Ring", disc, ring, Vec3(0, 0, 0.04f), upright)
                       ->transform().SetLocalScale(Vec3(1.3f, 1, 1.3f));
                   Shapes::Part(*marker, "Dot", disc, Shapes::Unlit(Shapes::Hex(0xffffff)), Vec3(0, 0, 0.05f), upright)
                       ->transform().SetLocalScale(Vec3(0.32f, 1, 0.32f));
                   tr->targetUI = marker;
               }};
    return scene.Instantiate(t);
}

}  // namespace sk::game
