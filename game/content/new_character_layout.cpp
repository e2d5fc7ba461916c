/*
 * Assembles the popup that offers a new character: a shared card holding a glow, a spot for the
 * character, its name, a grade badge and three buttons. BuildNewCharacterPopup adds the popup
 * component to the root first, because the card is created under it, then stores in its fields the
 * pieces that change with the character. Clicks come back to the component as buying, taking with
 * an ad, or declining.
 */
#include "game/content/new_character_layout.h"

#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_new_character.h"

namespace sk::game {

using Shapes::Hex;
using ui::RectTransform;

UIPopup_NewCharacter* BuildNewCharacterPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_NewCharacter");
    auto* popup = root->gameObject().AddComponent<UIPopup_NewCharacter>();
    // The final false leaves out the close button, so c.close stays null and the empty onClose
    // goes unused; declining is done with Button_Next below.
    PopupCard c = MakePopupCard(s, *popup, Vec2(900, 1480), Vec2(0, 0), "New skin!", "Label_NewSkin",
                                Hex(0x4cc36a), {}, false);
    GameObject& card = *c.card;
    RectTransform* glow = Element(s, "BG_Glow", card, Vec2(520), Vec2(0.5f, 1), Vec2(0, -180));
    auto* g = Panel(glow->gameObject(), Hex(0xffe28a, 0.7f), 0);
    g->shape = ui::ImageShape::Circle;
    g->raycastTarget = false;
    // Has no graphic of its own. It is created after the glow so that whatever is placed here
    // draws in front of it.
    RectTransform* pos = Element(s, "characterPos", card, Vec2(360, 420), Vec2(0.5f, 1), Vec2(0, -210));
    popup->characterPos = &pos->transform();
    RectTransform* name = Element(s, "text_Name", card, Vec2(760, 110), Vec2(0.5f, 1), Vec2(0, -680));
    popup->text_Name = Label(s, name->gameObject(), "Text", "", 70, Palette::Ink());
    // All three badges share one position, so they are meant to be shown one at a time. Push order
    // matters: grade[0] is the badge for grade 1, grade[2] the one for grade 3.
    for (int i = 0; i < 3; ++i)
        popup->grade.push_back(GradeBadge(s, card, "Grade", i, Vec2(220, 64), Vec2(0.5f, 1), Vec2(0, -795)));

    ui::Button* buy = MakeButton(s, card, ButtonDef{.name = "Button_GetGold", .size = Vec2(620, 160),
                                                    .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 400),
                                                    .color = Palette::Accent(), .text = {}, .keyword = {}, .radius = 50});
    RectTransform* buyCap = Element(s, "Caption", buy->gameObject(), Vec2(230, 110), Vec2(0, 0.5f), Vec2(40, 4));
    Label(s, buyCap->gameObject(), "Text", "Buy", 60, Vec4(1), "Label_Buy")->outlineWidth = 3;
    CoinFigure price = MakeCoinFigure(s, buy->gameObject(), "Price", Vec2(300, 110), Vec2(1, 0.5f), Vec2(-30, 4), 60,
                                      Vec4(0));
    popup->text_Price = price.amount;
    // The type is spelled out because a lambda gives the compiler nothing to deduce T from in a
    // std::function parameter.
    OnClick<UIPopup_NewCharacter>(buy, popup, [](UIPopup_NewCharacter& p) { p.OnGetCharacterGold(); });
    ui::Button* ads = MakeButton(s, card, ButtonDef{.name = "Button_GetAds", .size = Vec2(620, 150),
                                                    .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 220),
                                                    .color = Hex(0x9c5fd6), .text = "Get with ad",
                                                    .keyword = "Label_GetWithAd", .fontSize = 54,
                                                    .icon = ui::Icon::Video, .radius = 50});
    OnClick<UIPopup_NewCharacter>(ads, popup, [](UIPopup_NewCharacter& p) { p.OnGetCharacterAds(); });
    ui::Button* later = MakeButton(s, card, ButtonDef{.name = "Button_Next", .size = Vec2(420, 130),
                                                      .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 60),
                                                      .color = Hex(0x9aa2b4), .text = "No, thanks",
                                                      .keyword = "Label_NoThanks", .fontSize = 48});
    OnClick<UIPopup_NewCharacter>(later, popup, [](UIPopup_NewCharacter& p) { p.OnNext(); });
    return popup;
}

}  // namespace sk::game
