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
                   // A bullseye, red and white, readable from the far end of the lane.
                   const float rings[][2] = {{2.0f, 0.04f}, {1.45f, 0.05f}, {0.8f, 0.06f}};
                   const uint32_t colors[] = {0xff4d3d, 0xffffff, 0xff4d3d};
                   for (int i = 0; i < 3; ++i)
                       Shapes::Part(*marker, "Ring", disc, Shapes::Unlit(Shapes::Hex(colors[i])), Vec3(0, 0, rings[i][1]), upright)
                           ->transform().SetLocalScale(Vec3(rings[i][0], 1, rings[i][0]));
                   tr->targetUI = marker;
               }};
    return scene.Instantiate(t);
}

}  // namespace sk::game
