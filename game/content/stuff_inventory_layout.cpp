/*
 * Assembles the collection popup: a card with a masked, vertically scrolling list, and the
 * template for the rows that fill it. A row carries a background per state, a name, three item
 * slots and a stack of state buttons on the right, with the pieces stored in the row and slot
 * components. Those alternatives are built active and on top of one another, so the components
 * have to pick what shows. Taps go from a slot to its OnSelect, and from the two claim buttons to
 * the row's reward methods.
 */
#include "game/content/stuff_inventory_layout.h"

#include <memory>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_stuff_inventory.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;
using Row = UI_ItemStageStuff;
using Slot = UI_ItemStuffInfo;

// Serves as both the row's own size and the grid's cell size, which have to agree.
constexpr Vec2 kRow{900, 300};
// Slots start at 40 and repeat every 200, so the third ends at 40 + 400 + 170 = 610, just short of
// the state buttons that start at 900 - 30 - 250 = 620. A fourth would run under them.
constexpr int kSlots = 3;

// The index counts from 0 and sets the place (x = 40, 240, 440), while the object name counts from
// 1, so index 0 is "Slot_1".
Slot* buildSlot(Scene& s, GameObject& row, int index) {
    RectTransform* rt = Element(s, "Slot_" + std::to_string(index + 1), row, Vec2(170), Vec2(0, 0.5f),
                                Vec2(40 + 200 * index, -34));
    GameObject& o = rt->gameObject();
    auto* slot = o.AddComponent<Slot>();
    auto bg = [&](const char* name, const Vec4& color) {
        RectTransform* b = Fill(s, name, o);
        auto* img = Panel(b->gameObject(), color, 40, 10);
        img->raycastTarget = false;
        return &b->gameObject();
    };
    // The backgrounds cover the same area and come before the icons, because later siblings draw
    // on top.
    slot->BG_Unlock = bg("BG_Unlock", Hex(0xe7eaf2));
    slot->BG_Lock = bg("BG_Lock", Hex(0x8a93a8));
    slot->BG_Get = bg("BG_Get", Hex(0xfff1c9));
    slot->BG_Clear = bg("BG_Clear", Hex(0xcff2d6));
    slot->image = IconImage(s, o, "image", ui::Icon::Star, Vec2(120), Vec2(0.5f), Vec2(0, 6));
    slot->Icon_Lock = &IconImage(s, o, "Icon_Lock", ui::Icon::Lock, Vec2(90), Vec2(0.5f), Vec2(0))->gameObject();
    // The cross and the check share one corner; with both active the check would cover the cross.
    slot->State_Pass = &IconImage(s, o, "State_Pass", ui::Icon::Cross, Vec2(64), Vec2(1, 0), Vec2(-22, 22))->gameObject();
    slot->State_Clear = &IconImage(s, o, "State_Clear", ui::Icon::Check, Vec2(64), Vec2(1, 0), Vec2(-22, 22))->gameObject();
    // Created last so that it lies over the icons and takes the tap wherever the slot is touched.
    RectTransform* hit = Fill(s, "Button_Select", o);
    // Fully transparent, but still a raycast target, which makes the whole slot tappable without
    // drawing anything.
    Panel(hit->gameObject(), Vec4(0), 40)->raycastTarget = true;
    auto* b = hit->gameObject().AddComponent<ui::Button>();
    OnClick<Slot>(b, slot, [](Slot& x) { x.OnSelect(); });
    return slot;
}

// A state's button on the right of the row: a caption and, where there is a reward to show,
// the coin figure.
GameObject* stateButton(Scene& s, GameObject& row, Row* r, const char* name, const Vec4& color, const char* text,
                        const char* key, ui::Text** amount, ui::Icon icon, void (Row::*fn)()) {
    // Every state button gets this same size and place, so two left active at once would overlap.
    ui::Button* b = MakeButton(s, row, ButtonDef{.name = name, .size = Vec2(250, 200), .anchor = Vec2(1, 0.5f),
                                                 .pos = Vec2(-30, -20), .color = color, .text = {}, .keyword = {}, .radius = 40});
    RectTransform* cap = Element(s, "Caption", b->gameObject(), Vec2(230, 70), Vec2(0.5f, 1), Vec2(0, -20));
    ui::Text* t = Label(s, cap->gameObject(), "Text", text, 44, Vec4(1), key);
    t->outlineWidth = 3;
    t->outlineColor = Hex(0x000000, 0.3f);
    // Icon and coin figure both sit at the bottom middle, so a caller passes one or the other: an
    // icon with a null amount, or Icon::None with a field to fill.
    if (icon != ui::Icon::None)
        IconImage(s, b->gameObject(), "Icon", icon, Vec2(80), Vec2(0.5f, 0), Vec2(0, 24));
    // The address of the row's text field comes in, and the new figure's text is written through
    // it; a null address means no figure is made.
    if (amount) {
        CoinFigure f = MakeCoinFigure(s, b->gameObject(), "Reward", Vec2(220, 74), Vec2(0.5f, 0), Vec2(0, 20), 44,
                                      Hex(0x000000, 0.18f));
        *amount = f.amount;
    }
    // The method pointer is captured by value and called on the row given here. With a null fn the
    // button gets no handler and merely shows a state.
    if (fn) OnClick<Row>(b, r, [fn](Row& x) { (x.*fn)(); });
    return &b->gameObject();
}

Template rowTemplate() {
    return Template{"UI_ItemStageStuff", [](GameObject& root) {
        Scene& s = root.scene();
        root.layer = 5;
        root.AddComponent<RectTransform>()->sizeDelta = kRow;
        auto* row = root.AddComponent<Row>();
        auto bg = [&](const char* name, const Vec4& color) {
            RectTransform* b = Fill(s, name, root);
            Panel(b->gameObject(), color, 44, 12)->raycastTarget = false;
            return &b->gameObject();
        };
        row->BG_Clear = bg("BG_Clear", Hex(0xdff3e3));
        row->BG_Unlock = bg("BG_Unlock", Hex(0xffffff));
        row->BG_Get = bg("BG_Get", Hex(0xffe9a8));
        row->BG_Lock = bg("BG_Lock", Hex(0xc9ced8));
        // The name takes 14 to 90 from the top of the row. The slots, centred 34 below the middle,
        // run from 99 to 269, which leaves 9 between them.
        RectTransform* name = Element(s, "text_Name", root, Vec2(560, 76), Vec2(0, 1), Vec2(44, -14));
        row->text_Name = Label(s, name->gameObject(), "Text", "", 46, Palette::Ink(), {}, ui::TextAnchor::MiddleLeft);
        // Pushed in index order, so items[0] is the leftmost slot.
        for (int i = 0; i < kSlots; ++i) row->items.push_back(buildSlot(s, root, i));
        row->Button_Clear = stateButton(s, root, row, "Button_Clear", Hex(0x36b45a), "Claimed", "Label_Claimed",
                                        nullptr, ui::Icon::Check, nullptr);
        row->Button_Unlock = stateButton(s, root, row, "Button_Unlock", Hex(0x9aa2b4), "Reward", "Label_Reward",
                                         &row->Text_UnlockRewardAmount, ui::Icon::None, nullptr);
        row->Button_Get = stateButton(s, root, row, "Button_Get", Palette::Accent(), "Claim", "Label_Claim",
                                      &row->Text_GetRewardAmount, ui::Icon::None, &Row::OnGetReward);
        row->Button_GetAds = stateButton(s, root, row, "Button_GetAds", Hex(0x9c5fd6), "Claim with ad",
                                         "Label_ClaimWithAd", &row->Text_GetRewardAmountAds, ui::Icon::None,
                                         &Row::OnGetRewardAds);
        // Added to the finished button because the bottom middle already holds the reward figure;
        // the top right corner is free.
        IconImage(s, *row->Button_GetAds, "Icon_Ads", ui::Icon::Video, Vec2(56), Vec2(1, 1), Vec2(-30, -16));
        row->Button_Lock = stateButton(s, root, row, "Button_Lock", Hex(0x8a93a8), "Locked", "Label_Locked",
                                       nullptr, ui::Icon::Lock, nullptr);
    }};
}

}  // namespace

UIPopup_StuffInventory* BuildStuffInventoryPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_StuffInventory");
    auto* popup = root->gameObject().AddComponent<UIPopup_StuffInventory>();
    PopupCard c = MakePopupCard(s, *popup, Vec2(1000, 1500), Vec2(0, -10), "Collection", "Label_Collection",
                                Hex(0x3fa7a0));
    RectTransform* list = Element(s, "ItemListPart", *c.card, Vec2(940, 1280), Vec2(0.5f, 0), Vec2(0, 40));
    list->gameObject().AddComponent<ui::Mask>()->showMaskGraphic = false;
    // An almost invisible raycast target, so that a drag can also start between two rows.
    Panel(list->gameObject(), Vec4(1, 1, 1, 0.01f), 0)->raycastTarget = true;
    auto* scroll = list->gameObject().AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    RectTransform* content = ui::CreateElement(s, "Content", &list->transform(), Vec2(940, 0));
    // Held by the top edge, so added rows extend the list downwards.
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
    content->SetAnchoredPosition(Vec2(0));
    auto* grid = content->gameObject().AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = kRow;
    grid->spacing = Vec2(0, 30);
    grid->paddingTop = grid->paddingBottom = 20;
    // Centres the row: 20 + 900 leaves 20 of the 940 on the right.
    grid->paddingLeft = 20;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    // The height follows the rows: three need 20 + 3 * 300 + 2 * 30 + 20 = 1000 and fit the 1280
    // viewport, four need 1330 and scroll.
    grid->fitHeight = true;
    scroll->content = content;
    // Two different objects: itemListPart is the fixed viewport, itemBase the moving content under
    // which rows must be created to be laid out.
    popup->itemListPart = &list->gameObject();
    popup->itemBase = &content->transform();
    popup->stuffItem = rowTemplate();
    return popup;
}

}  // namespace sk::game
