#include "game/content/character_preview.h"

#include <memory>

#include "game/content/character_builder.h"
#include "game/content/shapes.h"
#include "game/content/ui_widgets.h"
#include "game/data/table_manager.h"
#include "game/ui/tween_curve.h"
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

void buildFigure(GameObject& root, const CharacterDef& d, int skinNo, int grade) {
    Scene& s = root.scene();
    root.layer = 5;
    auto* rt = root.AddComponent<RectTransform>();
    rt->sizeDelta = Vec2(360, 420);
    // A skin with its own colours wears them (as in play); one without, from the second set,
    // a deeper shade of its kind's colours.
    const bool second = skinNo > 6 && d.skin == 0;
    const Vec4 body = second ? glm::mix(d.body, Hex(0x1a1f33), 0.3f) : d.body;
    const Vec4 accent = second ? glm::mix(d.accent, Palette::Gold(), 0.5f) : d.accent;
    const Vec4 skin = Hex(0xffd9b8);
    using ui::ImageShape;

    shape(s, root, "Shadow", ImageShape::Circle, Vec2(260, 56), Vec2(0, -180), Hex(0x000000, 0.22f))->outlineWidth = 0;
    GameObject& fig = Element(s, "Figure", root, Vec2(360, 420), Vec2(0.5f), Vec2(0))->gameObject();
    if (d.kind == "bomb") {
        shape(s, fig, "Body", ImageShape::Circle, Vec2(270), Vec2(0, -30), body);
        shape(s, fig, "Fuse", ImageShape::RoundedRect, Vec2(26, 70), Vec2(40, 130), accent, 10);
        shape(s, fig, "Spark", ImageShape::Circle, Vec2(46), Vec2(48, 172), Palette::Gold());
    } else if (d.kind == "log") {
        shape(s, fig, "Body", ImageShape::RoundedRect, Vec2(200, 300), Vec2(0, -20), body, 90);
        shape(s, fig, "Ring", ImageShape::Circle, Vec2(130), Vec2(0, 70), accent);
    } else {
        shape(s, fig, "Body", ImageShape::RoundedRect, Vec2(190, 170), Vec2(0, -95), body, 60);
        shape(s, fig, "Belt", ImageShape::RoundedRect, Vec2(190, 34), Vec2(0, -110), accent, 12);
        shape(s, fig, "Head", ImageShape::Circle, Vec2(200), Vec2(0, 60), d.kind == "frost" ? Hex(0xd8f4ff) : skin);
        shape(s, fig, "Hat", ImageShape::RoundedRect, Vec2(210, 70), Vec2(0, 150), body, 34);
        if (d.kind == "sword")
            shape(s, fig, "Sword", ImageShape::RoundedRect, Vec2(30, 190), Vec2(130, -40), accent, 10);
        else if (d.kind == "bow")
            shape(s, fig, "Bow", ImageShape::Ring, Vec2(90, 200), Vec2(-140, -50), accent)->ringWidth = 14;
        else if (d.kind == "frost")
            IconImage(s, fig, "Snow", ui::Icon::Star, Vec2(100), Vec2(0.5f), Vec2(135, -60))->color = accent;
        else if (d.kind == "slow")
            shape(s, fig, "Orb", ImageShape::Circle, Vec2(90), Vec2(135, -60), accent);
        else if (d.kind == "fire")
            shape(s, fig, "Flame", ImageShape::Circle, Vec2(90), Vec2(135, -60), accent);
    }
    const float eyeY = d.kind == "bomb" ? -10 : (d.kind == "log" ? 70 : 60);
    for (float x : {-40.0f, 40.0f}) {
        auto* eye = shape(s, fig, "Eye", ImageShape::Circle, Vec2(40, 48), Vec2(x, eyeY), Vec4(1));
        eye->outlineWidth = 0;
        shape(s, eye->gameObject(), "Pupil", ImageShape::Circle, Vec2(20, 26), Vec2(0, -4), Hex(0x1a1f33))->outlineWidth = 0;
    }
    if (grade >= 3) IconImage(s, fig, "Crown", ui::Icon::Crown, Vec2(120), Vec2(0.5f), Vec2(0, 210));
    // A gentle idle bob.
    auto* bob = fig.AddComponent<TweenCurveScale>();
    bob->From = Vec3(1.0f);
    bob->To = Vec3(1.04f, 0.97f, 1);
    AnimationCurve curve({Keyframe{0, 0, 0, 0}, Keyframe{0.6f, 1, 0, 0}, Keyframe{1.2f, 0, 0, 0}});
    curve.postWrapMode = WrapMode::Loop;
    bob->animationCurve = curve;
    bob->autoPlay = true;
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
        buildFigure(root, def, no, row ? row->grade : 0);
    };
    builder->buildRope = [catalogue](GameObject& root, int no) {
        const auto& ropes = catalogue->ropes;
        const RopeDef look = no >= 1 && no <= static_cast<int>(ropes.size()) ? ropes[static_cast<size_t>(no - 1)] : RopeDef{};
        buildRopePicture(root, look);
    };
    return builder;
}

}  // namespace sk::game
