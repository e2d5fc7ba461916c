/*
 * Supplies the pieces that popup builders share: the root, the card with its ribbon and close
 * button, two-look tabs and grade badges. A builder calls PopupRoot, adds its popup component to
 * that root, and then passes the component to MakePopupCard, which creates the card beneath it and
 * sets its appear tween. The returned PopupCard gives access to the card for adding content.
 */
#include "game/content/popup_frame.h"

#include "engine/ui/button.h"
#include "game/content/shapes.h"
#include "game/ui/tween_curve.h"
#include "game/ui/ui_popup.h"

namespace sk::game {

using Shapes::Hex;
using ui::RectTransform;

RectTransform* PopupRoot(Scene& s, GameObject& layer, const std::string& name) {
    RectTransform* root = Fill(s, name, layer);
    // The id is the same for all roots made here; the name is what tells one popup from another.
    root->id = "popup";
    return root;
}

// The popup must already be attached to its root, as the card becomes a child of
// popup.gameObject(). With closeButton false, onClose is ignored and the returned close is null.
PopupCard MakePopupCard(Scene& s, UIPopup& popup, Vec2 size, Vec2 pos, const std::string& title,
                        const std::string& key, const Vec4& ribbon, std::function<void()> onClose,
                        bool closeButton) {
    PopupCard c;
    RectTransform* rt = Element(s, "Card", popup.gameObject(), size, Vec2(0.5f), pos);
    // The card takes touches so that a tap between its controls does not reach what lies behind
    // it.
    Panel(rt->gameObject(), Palette::Card(), 60, 16)->raycastTarget = true;
    c.card = &rt->gameObject();
    popup.appear = AddAppear(*c.card, 0.7f);

    // Widths follow the card: at 900 the ribbon is 780 and the caption 520. A card must be wider
    // than 380, or the caption has no width left.
    RectTransform* band = Element(s, "Title", *c.card, Vec2(size.x - 120, 150), Vec2(0.5f, 1), Vec2(0, 30));
    Panel(band->gameObject(), ribbon, 46, 14)->raycastTarget = false;
    RectTransform* box = Element(s, "Caption", band->gameObject(), Vec2(size.x - 380, 120), Vec2(0.5f), Vec2(0, 6));
    c.title = Label(s, box->gameObject(), "Text", title, 70, Vec4(1), key);
    c.title->outlineWidth = 5;
    c.title->outlineColor = Hex(0x000000, 0.3f);

    if (closeButton) {
        c.close = MakeButton(s, *c.card, ButtonDef{.name = "Button_Close", .size = Vec2(130, 130),
                                                   .anchor = Vec2(1, 1), .pos = Vec2(-10, 10),
                                                   .color = Hex(0x5b6478), .text = {}, .keyword = {}, .icon = ui::Icon::Cross,
                                                   .radius = 65});
        WidgetId(c.close, "popup.close");
        // A given onClose replaces the default and is attached as it is, so it has to guard
        // whatever it captures; the default goes through a checked handle.
        if (onClose) c.close->onClick.AddListener(onClose);
        else OnClick<UIPopup>(c.close, &popup, [](UIPopup& p) { p.OnClosePopup(); });
    }
    return c;
}

// Both looks have the same size and place and are left active, so the caller must show one and
// hide the other. Tapping the selected look calls onClick too, so the handler must cope with
// repeats.
std::pair<GameObject*, GameObject*> MakeTab(Scene& s, GameObject& parent, const std::string& name, Vec2 size,
                                            Vec2 pos, const std::string& text, const std::string& key,
                                            std::function<void()> onClick) {
    RectTransform* holder = Element(s, name, parent, size, Vec2(0.5f, 1), pos);
    ui::Button* on = MakeButton(s, holder->gameObject(), ButtonDef{.name = "Tab_Selected", .size = size,
                                                                    .color = Palette::Accent(), .text = text,
                                                                    .keyword = key, .fontSize = 50});
    ui::Button* off = MakeButton(s, holder->gameObject(), ButtonDef{.name = "Tab_Idle", .size = size,
                                                                     .color = Hex(0xb9c0cf), .text = text,
                                                                     .keyword = key, .fontSize = 50});
    on->onClick.AddListener(onClick);
    off->onClick.AddListener(onClick);
    return {&on->gameObject(), &off->gameObject()};
}

namespace {
// These three tables are read with the same index, so a new grade needs an entry in each. The
// index counts from 0 but the keys from 1: grade 0 is "Common" with Label_Grade_1.
const Vec4 kGradeColors[] = {Hex(0x8a93a8), Hex(0x4f86e0), Hex(0xb05fe0)};
const char* kGradeKeys[] = {"Label_Grade_1", "Label_Grade_2", "Label_Grade_3"};
const char* kGradeText[] = {"Common", "Rare", "Epic"};
}  // namespace

// The grade is not range-checked and must be 0 to 2. Shape and text scale with the height: 64
// gives a radius of 32 and a font size of about 39.7.
GameObject* GradeBadge(Scene& s, GameObject& parent, const char* name, int grade, Vec2 size, Vec2 anchor, Vec2 pos) {
    RectTransform* rt = Element(s, name, parent, size, anchor, pos);
    Panel(rt->gameObject(), kGradeColors[grade], size.y * 0.5f)->raycastTarget = false;
    Label(s, rt->gameObject(), "Text", kGradeText[grade], size.y * 0.62f, Vec4(1), kGradeKeys[grade]);
    return &rt->gameObject();
}

}  // namespace sk::game
