/*
 * Lays out the popup that announces a new skin. The component is added to the popup root first
 * because the card maker takes it as an argument; the decoration, the preview anchor, the name
 * text and the button then go on the card that comes back. The anchor and the name text are stored
 * in the component, and the button calls its OnNext.
 */
#include "game/content/get_character_layout.h"

#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_get_character.h"

namespace sk::game {

using Shapes::Hex;
using ui::RectTransform;

UIPopup_GetCharacter* BuildGetCharacterPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_GetCharacter");
    auto* popup = root->gameObject().AddComponent<UIPopup_GetCharacter>();
    PopupCard c = MakePopupCard(s, *popup, Vec2(900, 1180), Vec2(0, 0), "You got a new skin!", "Label_GetSkin",
                                Hex(0x4cc36a), {}, false);
    GameObject& card = *c.card;
    // Anchor (0.5, 1) is the card's top centre, so the negative y offsets here and below run down
    // from the top edge; the button alone is anchored to the bottom.
    RectTransform* glow = Element(s, "BG_Glow", card, Vec2(560), Vec2(0.5f, 1), Vec2(0, -170));
    auto* g = Panel(glow->gameObject(), Hex(0xffe28a, 0.7f), 0);
    g->shape = ui::ImageShape::Circle;
    // The glow is only decoration and must not take taps.
    g->raycastTarget = false;
    IconImage(s, card, "Icon_Star", ui::Icon::Star, Vec2(110), Vec2(0.5f, 1), Vec2(-290, -230));
    IconImage(s, card, "Icon_Star2", ui::Icon::Star, Vec2(80), Vec2(0.5f, 1), Vec2(300, -600));
    RectTransform* pos = Element(s, "characterPos", card, Vec2(360, 420), Vec2(0.5f, 1), Vec2(0, -230));
    popup->characterPos = &pos->transform();
    RectTransform* name = Element(s, "text_Name", card, Vec2(760, 120), Vec2(0.5f, 1), Vec2(0, -780));
    popup->text_Name = Label(s, name->gameObject(), "Text", "", 76, Palette::Ink());
    ui::Button* next = MakeButton(s, card, ButtonDef{.name = "Button_Next", .size = Vec2(560, 160),
                                                     .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 80),
                                                     .color = Palette::Accent(), .text = "Next",
                                                     .keyword = "Label_Next", .fontSize = 62,
                                                     .icon = ui::Icon::Arrow, .radius = 50});
    OnClick<UIPopup_GetCharacter>(next, popup, [](UIPopup_GetCharacter& p) { p.OnNext(); });
    return popup;
}

}  // namespace sk::game
