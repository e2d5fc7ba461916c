/*
 * Assembles UI widgets as scene objects and returns pointers to the parts a caller may still
 * adjust. Element and Fill create the rectangles; Panel, IconImage and Label put images and text
 * on them, and MakeButton and MakeCoinFigure combine such parts into whole widgets. Motion comes
 * from components attached at build time, a scale tween or a clip player. AddAppear and AddFadeIn
 * only prepare their animation, so the caller has to start it once the object is shown.
 */
#include "game/content/ui_widgets.h"

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "game/content/shapes.h"
#include "game/data/ui_localize_text.h"
#include "game/ui/tween_curve.h"

namespace sk::game {

using Shapes::Hex;
using ui::RectTransform;

namespace Palette {
Vec4 Accent() { return Hex(0xff9a1f); }
Vec4 Calm() { return Hex(0x4f86e0); }
Vec4 Card() { return Hex(0xfdf6e9); }
Vec4 Ink() { return Hex(0x24304f); }
Vec4 Dark() { return Hex(0x1a1f33); }
Vec4 Danger() { return Hex(0xe2544b); }
Vec4 Gold() { return Hex(0xffc83a); }
}  // namespace Palette

// Offsets count from the matching point of the parent: anchor (1, 0.5) with pos (-22, 0) leaves
// the element's right edge 22 units inside the parent's right edge, vertically centred.
RectTransform* Element(Scene& s, const std::string& name, GameObject& parent, Vec2 size, Vec2 anchor, Vec2 pos) {
    RectTransform* rt = ui::CreateElement(s, name, &parent.transform(), size);
    rt->SetAnchor(anchor);
    rt->SetAnchoredPosition(pos);
    return rt;
}

RectTransform* Fill(Scene& s, const std::string& name, GameObject& parent, float inset) {
    RectTransform* rt = ui::CreateElement(s, name, &parent.transform(), Vec2(100));
    rt->Stretch(inset);
    return rt;
}

ui::Image* Panel(GameObject& o, const Vec4& color, float radius, float edge) {
    auto* img = o.AddComponent<ui::Image>();
    img->shape = radius > 0 ? ui::ImageShape::RoundedRect : ui::ImageShape::Rect;
    img->cornerRadius = radius;
    img->color = color;
    img->edgeHeight = edge;
    return img;
}

ui::Image* IconImage(Scene& s, GameObject& parent, const std::string& name, ui::Icon icon, Vec2 size, Vec2 anchor,
                     Vec2 pos) {
    RectTransform* rt = Element(s, name, parent, size, anchor, pos);
    auto* img = rt->gameObject().AddComponent<ui::Image>();
    img->icon = icon;
    img->raycastTarget = false;
    return img;
}

ui::Text* Label(Scene& s, GameObject& parent, const std::string& name, const std::string& text, float size,
                const Vec4& color, const std::string& keyword, ui::TextAnchor align, bool bold) {
    RectTransform* rt = Fill(s, name, parent);
    auto* t = rt->gameObject().AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->bold = bold;
    t->wrap = false;
    t->bestFit = true;
    // Lower limit for bestFit: a 54 label may shrink to 27 to fit its box, but no further.
    t->minSize = size * 0.5f;
    if (!keyword.empty()) rt->gameObject().AddComponent<UILocalizeText>()->keyword = keyword;
    return t;
}

ui::Button* MakeButton(Scene& s, GameObject& parent, const ButtonDef& d) {
    RectTransform* rt = Element(s, d.name, parent, d.size, d.anchor, d.pos);
    GameObject& o = rt->gameObject();
    Panel(o, d.color, d.radius, 14);
    auto* button = o.AddComponent<ui::Button>();
    // Either one is enough: a keyword with empty text still needs the text element, since the
    // localizer sits on it.
    const bool caption = !d.keyword.empty() || !d.text.empty();
    const bool hasIcon = d.icon != ui::Icon::None;
    // A vertical button lacking its icon or its caption takes the other layout, which centres a
    // lone icon.
    if (d.vertical && hasIcon && caption) {
        // At height 200 the icon is 100 tall and covers 16 to 116 from the top; the caption covers
        // 124 to 184, which leaves 8 between them.
        const float side = d.size.y * 0.5f;
        // Pivots at the top and the bottom edge: the icon hangs from the top, the caption sits
        // on the bottom.
        IconImage(s, o, "Icon", d.icon, Vec2(side), Vec2(0.5f, 1), Vec2(0, -d.size.y * 0.08f));
        RectTransform* box = Element(s, "Caption", o, Vec2(d.size.x - 24, d.size.y * 0.3f), Vec2(0.5f, 0),
                                     Vec2(0, d.size.y * 0.08f));
        ui::Text* t = Label(s, box->gameObject(), "Text", d.text, d.fontSize, Vec4(1), d.keyword);
        t->outlineWidth = 3;
        t->outlineColor = Vec4(0, 0, 0, 0.35f);
    } else {
        const float side = std::min(d.size.y * 0.62f, 110.0f);
        if (hasIcon)
            IconImage(s, o, "Icon", d.icon, Vec2(side), caption ? Vec2(0, 0.5f) : Vec2(0.5f),
                      caption ? Vec2(28, 4) : Vec2(0, 4));
        if (caption) {
            RectTransform* box = Element(s, "Caption", o, d.size - Vec2(48, 24), Vec2(0.5f), Vec2(0, 4));
            if (hasIcon) {
                // Narrowing by side + 16 and moving right by half of that keeps the right margin
                // at 24. For 360×140 with an icon, side is 86.8: the width drops from 312 to
                // 209.2, the centre moves 51.4, and the caption starts 12 after the icon.
                box->sizeDelta.x -= side + 16;
                box->SetAnchoredPosition(Vec2((side + 16) * 0.5f, 4));
            }
            ui::Text* t = Label(s, box->gameObject(), "Text", d.text, d.fontSize, Vec4(1), d.keyword);
            t->outlineWidth = 3;
            t->outlineColor = Vec4(0, 0, 0, 0.35f);
        }
    }
    // A short overshoot pop on every click.
    auto* pop = o.AddComponent<TweenCurveScale>();
    pop->From = Vec3(1.12f);
    pop->To = Vec3(1.0f);
    pop->animationCurve = AnimationCurve({Keyframe{0, 0, 0, 2.0f}, Keyframe{1, 1, 0, 0}});
    pop->curveSpeed = 6;
    // The listener holds a Ref, not the raw pointer, because the tween could be destroyed while
    // the button still keeps the listener; get() then yields null and the click skips the pop.
    Ref<TweenCurveScale> popRef(pop);
    button->onClick.AddListener([popRef] {
        if (TweenCurveScale* p = popRef.get())
            if (p->isActiveAndEnabled()) p->Play(true);
    });
    return button;
}

TweenCurveScale* AddAppear(GameObject& o, float from) {
    auto* t = o.AddComponent<TweenCurveScale>();
    t->From = Vec3(from);
    t->To = Vec3(1.0f);
    t->animationCurve = AnimationCurve({Keyframe{0, 0, 0, 2.5f}, Keyframe{1, 1, 0, 0}});
    t->curveSpeed = 4;
    return t;
}

void PlayAppear(GameObject* o) {
    // Hidden objects are skipped, so activate the object and its parents before calling.
    if (!o || !o->activeInHierarchy()) return;
    if (auto* t = o->GetComponent<TweenCurveScale>()) t->Play(true);
}

std::shared_ptr<AnimationClip> AlphaClip(const std::string& name, float from, float to, float length) {
    auto clip = std::make_shared<AnimationClip>(name);
    PropertyTrack track;
    track.type = "CanvasGroup";
    track.property = "alpha";
    track.curve = AnimationCurve::EaseInOut(0, from, length, to);
    clip->properties.push_back(track);
    // Has to match the time of the curve's last key; a shorter clip would end before alpha reaches
    // `to`, the value ClampForever then holds.
    clip->length = length;
    clip->wrapMode = WrapMode::ClampForever;
    return clip;
}

ClipPlayer* AddFadeIn(GameObject& o, float length) {
    if (!o.GetComponent<ui::CanvasGroup>()) o.AddComponent<ui::CanvasGroup>();
    auto* clips = o.AddComponent<ClipPlayer>();
    clips->AddClip(AlphaClip("UI_FadeIn", 0, 1, length));
    clips->playAutomatically = false;
    return clips;
}

CoinFigure MakeCoinFigure(Scene& s, GameObject& parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 pos,
                          float fontSize, const Vec4& pill) {
    CoinFigure f;
    f.root = Element(s, name, parent, size, anchor, pos);
    if (pill.a > 0) Panel(f.root->gameObject(), pill, size.y * 0.5f);
    const float coin = size.y * 0.86f;
    IconImage(s, f.root->gameObject(), "Icon_Gold", ui::Icon::Coin, Vec2(coin), Vec2(0, 0.5f), Vec2(8, 0));
    // The coin ends at coin + 8 and this box, 22 in from the right, starts at coin + 18, so 10
    // stays free between them at any width. size.x has to exceed coin + 40, or no room is left for
    // the number.
    RectTransform* box = Element(s, "text_Amount", f.root->gameObject(), Vec2(size.x - coin - 40, size.y),
                                 Vec2(1, 0.5f), Vec2(-22, 0));
    auto* t = box->gameObject().AddComponent<ui::Text>();
    t->text = "0";
    t->fontSize = fontSize;
    t->bold = true;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->outlineWidth = 3;
    t->outlineColor = Palette::Dark();
    t->wrap = false;
    t->bestFit = true;
    t->minSize = fontSize * 0.3f;  // long figures shrink rather than spill onto the coin
    f.amount = t;
    return f;
}

GameObject& WidgetId(GameObject& o, const char* id) {
    if (auto* rt = o.GetComponent<ui::RectTransform>()) rt->id = id;
    return o;
}

}  // namespace sk::game
