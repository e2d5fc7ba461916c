/*
 * Assembles the popup that asks for a star rating, as two panels filling the same card: one with
 * the stars and the rate button, the other with the thanks. BuildRatePopup stores both panels, the
 * gold stars and the two looks of the rate button in UIPopup_Rate, leaving them all active, so the
 * visible state is up to that component. A star tap reports its count through OnRate, and the rate
 * button then calls OnRateComplete.
 */
#include "game/content/rate_layout.h"

#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_rate.h"

namespace sk::game {

using Shapes::Hex;
using ui::RectTransform;

UIPopup_Rate* BuildRatePopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_Rate");
    auto* popup = root->gameObject().AddComponent<UIPopup_Rate>();
    // No onClose is passed, so the card's close button uses the default, OnClosePopup.
    PopupCard c = MakePopupCard(s, *popup, Vec2(900, 1000), Vec2(0, 40), "Enjoying Sling Keep?", "Label_RateTitle",
                                Palette::Accent());

    // The rating panel: the request, five star buttons (a grey star, the gold one over it once
    // chosen), and the rate button with its disabled look.
    RectTransform* rate = Fill(s, "Rate", *c.card);
    popup->rate = &rate->gameObject();
    RectTransform* msg = Element(s, "Text_Message", rate->gameObject(), Vec2(760, 200), Vec2(0.5f, 1), Vec2(0, -200));
    Label(s, msg->gameObject(), "Text", "Tap a star to rate us\nin the store.", 52, Palette::Ink(), "Label_RateMessage");
    // Stars are 150 wide and 160 apart, so their positions run -320, -160, 0, 160, 320, centred on
    // the card with gaps of 10.
    for (int i = 0; i < 5; ++i) {
        RectTransform* slot = Element(s, "Button_Star" + std::to_string(i + 1), rate->gameObject(), Vec2(150),
                                      Vec2(0.5f, 1), Vec2(-320 + 160 * i, -500));
        // Fully transparent but touchable: it makes the whole 150 square respond to taps, not just
        // the 136 icon.
        Panel(slot->gameObject(), Vec4(0), 0)->raycastTarget = true;
        auto* button = slot->gameObject().AddComponent<ui::Button>();
        IconImage(s, slot->gameObject(), "Icon_Empty", ui::Icon::Star, Vec2(136), Vec2(0.5f), Vec2(0))->color =
            Hex(0x6a7080, 0.55f);
        // Drawn after the grey star at the same size and place, so it hides the grey one while
        // active. rates[0] belongs to one star and rates[4] to five.
        ui::Image* full = IconImage(s, slot->gameObject(), "Icon_Full", ui::Icon::Star, Vec2(136), Vec2(0.5f), Vec2(0));
        popup->rates.push_back(&full->gameObject());
        // Each listener captures its own copy, 1 to 5; a reference to the loop counter would
        // dangle once the loop ends.
        const int stars = i + 1;
        OnClick<UIPopup_Rate>(button, popup, [stars](UIPopup_Rate& p) { p.OnRate(stars); });
    }
    ui::Button* go = MakeButton(s, rate->gameObject(), ButtonDef{.name = "Button_Rate", .size = Vec2(560, 160),
                                                                 .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 150),
                                                                 .color = Palette::Accent(), .text = "Rate now",
                                                                 .keyword = "Label_RateNow", .fontSize = 60,
                                                                 .radius = 50});
    OnClick<UIPopup_Rate>(go, popup, [](UIPopup_Rate& p) { p.OnRateComplete(); });
    popup->btn_Rate = &go->gameObject();
    // Matches the real button in size and position but has no Button component, so tapping it does
    // nothing. It is created later and would cover the real one if both were shown.
    RectTransform* dis = Element(s, "Button_Rate_Dis", rate->gameObject(), Vec2(560, 160), Vec2(0.5f, 0), Vec2(0, 150));
    Panel(dis->gameObject(), Hex(0xc8ccd6), 50, 14);
    RectTransform* disCap = Element(s, "Caption", dis->gameObject(), Vec2(500, 120), Vec2(0.5f), Vec2(0, 4));
    Label(s, disCap->gameObject(), "Text", "Rate now", 60, Vec4(1, 1, 1, 0.8f), "Label_RateNow");
    popup->btn_Rate_Dis = &dis->gameObject();

    // The thank-you panel, in place of the rating panel once rated.
    RectTransform* thanks = Fill(s, "Thanks", *c.card);
    // Lies over the rating panel, since it is the later child of the card; the two should not be
    // visible together.
    popup->thanks = &thanks->gameObject();
    IconImage(s, thanks->gameObject(), "Icon", ui::Icon::Heart, Vec2(220), Vec2(0.5f, 1), Vec2(0, -360));
    RectTransform* t = Element(s, "Text_Thanks", thanks->gameObject(), Vec2(760, 160), Vec2(0.5f, 1), Vec2(0, -600));
    Label(s, t->gameObject(), "Text", "Thank you!", 70, Palette::Ink(), "Label_RateThanks");
    ui::Button* ok = MakeButton(s, thanks->gameObject(), ButtonDef{.name = "Button_Ok", .size = Vec2(460, 150),
                                                                   .anchor = Vec2(0.5f, 0), .pos = Vec2(0, 150),
                                                                   .color = Palette::Calm(), .text = "OK",
                                                                   .keyword = "Label_Ok", .fontSize = 60});
    // Closes the same way as the card's own close button.
    OnClick<UIPopup_Rate>(ok, popup, [](UIPopup_Rate& p) { p.OnClosePopup(); });
    return popup;
}

}  // namespace sk::game
