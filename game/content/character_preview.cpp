#include "game/content/character_preview.h"

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/render_target.h"
#include "game/content/character_builder.h"
#include "game/content/shapes.h"
#include "game/content/ui_widgets.h"
#include "game/data/table_manager.h"
#include "game/throw/character_list.h"
#include "game/ui/ui_character.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

ui::Image* shape(Scene& s, GameObject& parent, const char* name, ui::ImageShape kind, Vec2 size, Vec2 pos,
                 const Vec4& color, float radius = 0) {
    RectTransform* rt = Element(s, name, parent, size, Vec2(0.5f), pos);
    auto* img = rt->gameObject().AddComponent<ui::Image>();
    img->shape = kind;
    img->cornerRadius = radius;
    img->color = color;
    img->raycastTarget = false;
    img->outlineWidth = 5;
    img->outlineColor = Hex(0x1a1f33, 0.55f);
    return img;
}

constexpr float kStudioDepth = -2000;  // far below the lane: the stage camera sees 300 units
// The studios' own layer: a studio camera draws its model only, not walking every drawable
// of the stage (a play with a thousand characters) once more for each open preview.
constexpr int kStudioLayer = 31;

void setLayer(Transform& t, int layer) {
    t.gameObject().layer = layer;
    for (Transform* c : t.children()) setLayer(*c, layer);
}
int nextStudioSlot = 0;

// The look of skin `no` on the model: a skin with its own colours wears them (as in play); one
// without, from the second set, a deeper shade of its kind's colours.
CharacterDef skinLook(CharacterDef d, int no) {
    if (no > 6 && d.skin == 0) {
        d.body = glm::mix(d.body, Hex(0x1a1f33), 0.3f);
        d.accent = glm::mix(d.accent, Palette::Gold(), 0.5f);
    }
    return d;
}

// A studio of its own: the model, turned a little aside, under a camera that draws into
// `target` over a transparent clear; set apart from the lane and from every other studio.
GameObject* buildStudio(Scene& s, const CharacterDef& d, uint32_t target, bool portrait) {
    const int slot = nextStudioSlot++ % 256;
    GameObject* studio = s.CreateObject(portrait ? "PortraitStudio" : "PreviewStudio");
    studio->transform().SetPosition(
        Vec3(static_cast<float>(slot % 16) * 12.0f, kStudioDepth - static_cast<float>(slot / 16) * 12.0f, 0));
    GameObject* model = Shapes::Child(*studio, "Model");
    BuildCharacterModel(*model, d);
    // The model faces the camera on the side the scene's light comes from (the light travels
    // toward the enemies, +z), so its face is lit.
    model->transform().SetLocalRotation(Math::Euler(0, portrait ? 165.0f : 155.0f, 0));
    const float sc = d.scale;
    const Vec3 look = (portrait ? Vec3(0, 0.95f, 0) : Vec3(0, 0.7f, 0)) * sc;
    const Vec3 eye = look + (portrait ? Vec3(0, 0.1f, -2.4f) : Vec3(0, 0.45f, -3.7f)) * sc;
    GameObject* camObject = Shapes::Child(*studio, "Camera", eye);
    camObject->transform().LookAt(studio->transform().position() + look);
    auto* cam = camObject->AddComponent<Camera>();
    cam->targetTexture = target;
    cam->clearFlags = ClearMode::SolidColor;
    cam->backgroundColor = Vec4(0);
    cam->fieldOfView = 30;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 30;
    cam->cullingMask = 1u << kStudioLayer;
    setLayer(studio->transform(), kStudioLayer);
    return studio;
}

// On a preview's UI root: its studio and target live and die with it, and its camera draws
// only while the preview is on screen.
class CharacterStudio : public Component {
public:
    ObjectRef studio;
    uint32_t target = 0;

    void OnEnable() override { SetCamera(true); }
    void OnDisable() override { SetCamera(false); }
    void OnDestroy() override {
        if (GameObject* o = studio.get()) o->scene().Destroy(o);
        RenderTargets::Release(target);
    }

private:
    void SetCamera(bool on) {
        if (GameObject* o = studio.get()) o->SetActive(on);
    }
};

// A portrait's studio draws a few frames (the pose settles), then stands down for good; the
// picture stays in its target.
class PortraitShot : public Component {
public:
    int framesLeft = 3;
    void LateUpdate() override {
        if (--framesLeft <= 0) gameObject().SetActive(false);
    }
};

void buildPreview(GameObject& root, const CharacterDef& d, int grade) {
    Scene& s = root.scene();
    root.layer = 5;
    auto* rt = root.AddComponent<RectTransform>();
    rt->sizeDelta = Vec2(360, 420);
    shape(s, root, "Shadow", ui::ImageShape::Circle, Vec2(240, 50), Vec2(0, -176), Hex(0x000000, 0.22f))->outlineWidth = 0;
    // The real model, animated, drawn into a texture the popup shows.
    const uint32_t target = RenderTargets::Create(360, 420);
    RectTransform* view = Element(s, "Model", root, Vec2(360, 420), Vec2(0.5f), Vec2(0));
    auto* img = view->gameObject().AddComponent<ui::Image>();
    img->texture = target;
    img->raycastTarget = false;
    auto* studio = root.AddComponent<CharacterStudio>();
    studio->target = target;
    GameObject* built = buildStudio(s, d, target, false);
    // A preview built under a hidden popup waits, camera off, for its first showing.
    built->SetActive(root.activeInHierarchy());
    studio->studio = ObjectRef(built);
    if (grade >= 3) IconImage(s, root, "Crown", ui::Icon::Crown, Vec2(110), Vec2(0.5f), Vec2(0, 200));
}

// The launcher as the rope tab shows it: the wooden fork with the rope's band across it.
void buildRopePicture(GameObject& root, const RopeDef& r) {
    Scene& s = root.scene();
    root.layer = 5;
    root.AddComponent<RectTransform>()->sizeDelta = Vec2(360, 420);
    using ui::ImageShape;
    const Vec4 wood = Hex(0x9b6a3c);
    shape(s, root, "Shadow", ImageShape::Circle, Vec2(220, 50), Vec2(0, -185), Hex(0x000000, 0.22f))->outlineWidth = 0;
    shape(s, root, "Handle", ImageShape::RoundedRect, Vec2(56, 190), Vec2(0, -90), wood, 24);
    for (int side = -1; side <= 1; side += 2) {
        ui::Image* fork = shape(s, root, "Fork", ImageShape::RoundedRect, Vec2(48, 190), Vec2(side * 80.0f, 60), wood, 22);
        fork->transform().SetLocalRotation(Math::Euler(0, 0, side * -20.0f));
        shape(s, root, "Tip", ImageShape::Circle, Vec2(60), Vec2(side * 112.0f, 150), Hex(0x7a5230));
    }
    shape(s, root, "Band", ImageShape::RoundedRect, Vec2(250, 44), Vec2(0, 140), r.band, 18);
    for (int k = -1; k <= 1; ++k)
        shape(s, root, "Stripe", ImageShape::RoundedRect, Vec2(26, 48), Vec2(k * 76.0f, 140), r.stripe, 8)->outlineWidth = 0;
    shape(s, root, "Pouch", ImageShape::RoundedRect, Vec2(90, 60), Vec2(0, 128), Hex(0x6b3f2a), 22);
}

}  // namespace

UICharacter* BuildCharacterPreviews(GameObject& o, const std::string& assetsDir) {
    auto* builder = o.AddComponent<UICharacter>();
    auto catalogue = std::make_shared<CharacterCatalogueDef>(LoadCharacterCatalogue(assetsDir));
    builder->build = [catalogue](GameObject& root, int no) {
        const auto& list = catalogue->characters;
        const CharacterDef kind = list.empty() ? CharacterDef{} : list[static_cast<size_t>((std::max(no, 1) - 1)) % list.size()];
        const SkinDef* skin = no >= 1 && no <= static_cast<int>(catalogue->skins.size()) ? &catalogue->skins[static_cast<size_t>(no - 1)] : nullptr;
        const CharacterDef def = skin && skin->colours ? DressForSkin(kind, *catalogue, no) : kind;
        const Table_CharacterInfo* row = TableManager::instance()->GetCharacterInfo(no);
        buildPreview(root, skinLook(def, no), row ? row->grade : 0);
    };
    builder->buildRope = [catalogue](GameObject& root, int no) {
        const auto& ropes = catalogue->ropes;
        const RopeDef look = no >= 1 && no <= static_cast<int>(ropes.size()) ? ropes[static_cast<size_t>(no - 1)] : RopeDef{};
        buildRopePicture(root, look);
    };
    return builder;
}

void BuildCharacterPortraits(CharacterList& list, const CharacterCatalogueDef& cat) {
    Scene& s = list.gameObject().scene();
    list.characterImageList.clear();
    for (const CharacterDef& d : cat.characters) {
        const uint32_t target = RenderTargets::Create(128, 128);
        buildStudio(s, d, target, true)->AddComponent<PortraitShot>();
        list.characterImageList.push_back(target);
    }
}

}  // namespace sk::game
