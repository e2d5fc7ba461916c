/*
 * Assembles the collection notice: a card with two alternative titles, a picture on a glow, a
 * stage line and an OK button. The card carries a ClipPlayer with one clip for the way in and one
 * for the way out, which the popup reaches through contents. Nothing plays by itself, and both
 * titles start active, so the popup component has to start the clips and choose the title.
 */
#include "game/content/stuff_notify_layout.h"

#include <memory>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/canvas.h"
#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_stuff_notify.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

// Height and alpha run on two tracks over the same 0.25 s. For the way in, halfway at 0.125 s the
// card is at -150 with alpha 0.5.
std::shared_ptr<AnimationClip> slideClip(const char* name, float fromY, float toY, float fromA, float toA) {
    auto clip = std::make_shared<AnimationClip>(name);
    PropertyTrack y;
    y.type = "Transform";
    y.property = "localPosition.y";
    y.curve = AnimationCurve::EaseInOut(0, fromY, 0.25f, toY);
    clip->properties.push_back(y);
    PropertyTrack a;
    a.type = "CanvasGroup";
    // The type and property names must match a registered binding; BuildGameUI registers
    // CanvasGroup alpha before it instantiates the layout.
    a.property = "alpha";
    a.curve = AnimationCurve::EaseInOut(0, fromA, 0.25f, toA);
    clip->properties.push_back(a);
    // Must equal the time of the curves' last key, or the slide is cut short or padded.
    clip->length = 0.25f;
    // Holds the final values, so the card stays in place after the way in and stays faded after
    // the way out.
    clip->wrapMode = WrapMode::ClampForever;
    return clip;
}

}  // namespace

UIPopup_StuffNotify* BuildStuffNotifyPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_StuffNotify");
    auto* popup = root->gameObject().AddComponent<UIPopup_StuffNotify>();
    // The card slides in from below and fades; its close buttons play the way out first.
    RectTransform* card = Element(s, "Contents", root->gameObject(), Vec2(820, 900), Vec2(0.5f), Vec2(0));
    Panel(card->gameObject(), Palette::Card(), 60, 16)->raycastTarget = true;
    GameObject& o = card->gameObject();
    o.AddComponent<ui::CanvasGroup>();
    auto* clips = o.AddComponent<ClipPlayer>();
    clips->playAutomatically = false;
    // The way in ends at 0, the card's own position, and the way out starts there, so there is no
    // jump between them.
    clips->AddClip(slideClip("UI_QuestPopup_In_01", -300, 0, 0, 1));
    clips->AddClip(slideClip("UI_QuestPopup_Out_01", 0, -300, 1, 0));
    popup->contents = clips;

    auto title = [&](const char* name, const char* text, const char* key, const Vec4& color) {
        // Both titles use this place, with the band's top 30 above the card's edge, so one has to
        // be hidden.
        RectTransform* band = Element(s, name, o, Vec2(700, 140), Vec2(0.5f, 1), Vec2(0, 30));
        Panel(band->gameObject(), color, 46, 14)->raycastTarget = false;
        ui::Text* t = Label(s, band->gameObject(), "Text", text, 60, Vec4(1), key);
        t->outlineWidth = 4;
        t->outlineColor = Hex(0x000000, 0.3f);
        return &band->gameObject();
    };
    popup->State_Found = title("State_Found", "Collectible found!", "Label_StuffFound", Hex(0x4cc36a));
    popup->State_Missing = title("State_Missing", "Still hidden", "Label_StuffHidden", Hex(0x8a93a8));
    // Glow and picture share a centre 340 below the card's top: 170 + 340 / 2 and 220 + 240 / 2.
    // The glow is created first to stay behind.
    RectTransform* glow = Element(s, "BG_Glow", o, Vec2(340), Vec2(0.5f, 1), Vec2(0, -170));
    auto* g = Panel(glow->gameObject(), Hex(0xffe28a, 0.7f), 0);
    g->shape = ui::ImageShape::Circle;
    g->raycastTarget = false;
    popup->stuffImage = IconImage(s, o, "stuffImage", ui::Icon::Star, Vec2(240), Vec2(0.5f, 1), Vec2(0, -220));
    RectTransform* stage = Element(s, "Text_Stage", o, Vec2(700, 90), Vec2(0.5f, 1), Vec2(0, -555));
    popup->text_Stage = Label(s, stage->gameObject(), "Text", "", 50, Palette::Ink());
    ui::Button* ok = MakeButton(s, o, ButtonDef{.name = "Button_Ok", .size = Vec2(460, 150), .anchor = Vec2(0.5f, 0),
                                               .pos = Vec2(0, 60), .color = Palette::Accent(), .text = "OK",
                                               .keyword = "Label_Ok", .fontSize = 60, .radius = 50});
    OnClick<UIPopup_StuffNotify>(ok, popup, [](UIPopup_StuffNotify& p) { p.ClosePopupCustom(); });
    return popup;
}

}  // namespace sk::game
