// The character line-up (--demo characters): every launcher character and both change
// characters from the catalogue, standard form in front playing a clip each, the crowd-drawn
// form behind walking, on a strip of lane under the game's light. A visual test of the
// character assemblies; not the game.
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/scene/runtime.h"
#include "game/content/character_builder.h"
#include "game/content/shapes.h"
#include "game/fighters/player.h"
#include "game/throw/player_throw.h"

namespace sk {

void BuildCharactersDemo(Runtime& runtime) {
    using namespace game;
    Scene& s = runtime.scene();
    RenderSystem* rs = RenderSystem::Current();
    CrowdManager* crowd = rs ? &rs->crowd() : nullptr;

    GameObject* camObj = s.CreateObject("Main Camera");
    camObj->transform().SetPositionAndRotation(Vec3(0, 5.5f, -13.0f), Math::Euler(18, 0, 0));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 50;
    cam->skyTop = Shapes::Hex(0x5aa8f0);
    cam->skyBottom = Shapes::Hex(0xd6efff);
    if (crowd) crowd->SetCamera(cam);
    GameObject* sun = s.CreateObject("Sun");
    sun->transform().SetRotation(Math::Euler(48, -32, 0));
    sun->AddComponent<Light>();
    GameObject* ground = Shapes::Part(*s.CreateObject("Ground"), "Lane", Primitives::Box(Vec3(1)),
                                      Shapes::Lit(Shapes::Hex(0x7cc95a), 0.15f), Vec3(0, -0.25f, 2));
    ground->transform().SetLocalScale(Vec3(12, 0.5f, 12));

    const std::string assets = Platform::AssetsDir().empty() ? std::string("assets") : Platform::AssetsDir();
    const CharacterCatalogueDef cat = LoadCharacterCatalogue(assets);
    std::vector<CharacterDef> all = cat.characters;
    all.insert(all.end(), cat.change.begin(), cat.change.end());
    const char* clips[] = {"Idle", "Walk", "Attack", "Win", "Fall", "Idle", "Walk", "Win"};
    const float step = 1.2f;
    const float x0 = -step * static_cast<float>(all.size() - 1) / 2;
    for (size_t i = 0; i < all.size(); ++i) {
        const float x = x0 + step * static_cast<float>(i);
        for (bool instanced : {false, true}) {
            if (instanced && !all[i].instanced) continue;
            Template t = BuildCharacterTemplate(all[i], instanced, crowd);
            GameObject* o = s.Instantiate(t, Vec3(x, 0, instanced ? 2.2f : 0), Math::Euler(0, 180, 0));
            auto* p = o->GetComponent<PlayerThrow>();
            p->Ready();
            o->transform().SetRotation(Math::Euler(0, 180, 0));
            // Bombs and logs are skill units without a fighter's animator: they stand as built.
            auto* fighter = o->GetComponent<Player>();
            if (!fighter) continue;
            fighter->Start();  // the crowd set-up, now rather than on the first frame
            fighter->PlayAnimation(instanced ? "Walk" : clips[i % 8]);
        }
    }
}

}  // namespace sk
