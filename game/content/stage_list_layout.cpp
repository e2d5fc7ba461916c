/*
 * Assembles the stage list popup in code and hands its component the references it works with.
 * BuildStageListPopup makes the card, two tabs, a loop label and an empty list box, then stores
 * the group template in the popup. Building a group in turn stores the cell template in that
 * group, so groups and cells come into being when something instantiates those templates, not
 * while the popup is assembled. The builders fix geometry, starting looks and click routing; stage
 * numbers and the choice of marks are left to the components.
 */
#include "game/content/stage_list_layout.h"

#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_stage_list.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;

// Five 150-wide cells and four gaps of 20 take 830 units, so a row fits this width with 10 to
// spare. The list box and the scrolling content share the value; change it together with the grid
// settings.
constexpr Vec2 kListSize{840, 1060};

// The three marks are built active and handed to the cell as objects, so the cell must switch off
// those that do not apply.
Template cellTemplate() {
    return Template{"UI_ItemStage", [](GameObject& root) {
                        Scene& s = root.scene();
                        root.layer = 5;
                        root.AddComponent<RectTransform>()->sizeDelta = Vec2(150);
                        auto* cell = root.AddComponent<UI_ItemStage>();
                        ui::Button* b = MakeButton(s, root, ButtonDef{.name = "Button_Stage", .size = Vec2(150),
                                                                      .color = Palette::Calm(), .text = {}, .keyword = {}, .radius = 40});
                        cell->face = b->GetComponent<ui::Image>();
                        // The ring round the next stage sits behind the face.
                        RectTransform* ring = Element(s, "Mark_Next", root, Vec2(172), Vec2(0.5f), Vec2(0, -2));
                        // Siblings draw in order and the button was created first, so without this
                        // move the ring would cover it. At 172 against 150 it shows about 11 units
                        // a side.
                        ring->transform().SetSiblingIndex(0);
                        auto* glow = ring->gameObject().AddComponent<ui::Image>();
                        glow->shape = ui::ImageShape::RoundedRect;
                        glow->cornerRadius = 50;
                        glow->color = Palette::Gold();
                        // The ring is a sibling of the button and reaches past it, so as a raycast
                        // target it could take touches meant for the list.
                        glow->raycastTarget = false;
                        cell->nextMark = &ring->gameObject();
                        // The video mark of a bonus stage sits under the number, clear of its
                        // digits (where a main stage shows nothing).
                        cell->adsMark = &IconImage(s, b->gameObject(), "Icon_Ads", ui::Icon::Video, Vec2(36),
                                                   Vec2(0.5f, 0), Vec2(0, 12))->gameObject();
                        // The check of a cleared stage: on a white disc under the number (low
                        // enough to leave its digits free).
                        RectTransform* badge = Element(s, "Mark_Cleared", b->gameObject(), Vec2(42), Vec2(0.5f, 0), Vec2(0, 10));
                        auto* disc = badge->gameObject().AddComponent<ui::Image>();
                        disc->shape = ui::ImageShape::Circle;
                        disc->color = Vec4(1);
                        disc->raycastTarget = false;
                        // The check is a child of the disc, so switching the badge object shows or
                        // hides both together.
                        IconImage(s, badge->gameObject(), "Icon_Cleared", ui::Icon::Check, Vec2(34), Vec2(0.5f), Vec2(0));
                        cell->clearMark = &badge->gameObject();
                        // Raised by 14 to leave room for the marks at the bottom edge, and created
                        // after them so that the number draws on top.
                        RectTransform* box = Element(s, "Text_StageNo", b->gameObject(), Vec2(130, 100), Vec2(0.5f),
                                                     Vec2(0, 14));
                        cell->text_StageNo = Label(s, box->gameObject(), "Text", "1", 64, Vec4(1));
                        cell->text_StageNo->outlineWidth = 4;
                        cell->text_StageNo->outlineColor = Hex(0x000000, 0.3f);
                        OnClick<UI_ItemStage>(b, cell, [](UI_ItemStage& c) { c.OnSelectStage(); });
                    }};
}

// A group: a viewport that scrolls vertically over a five-column grid of cells.
Template groupTemplate() {
    return Template{"UI_ItemStageGroup", [](GameObject& root) {
                        Scene& s = root.scene();
                        root.layer = 5;
                        auto* rt = root.AddComponent<RectTransform>();
                        rt->Stretch(0);
                        root.AddComponent<ui::Mask>()->showMaskGraphic = false;
                        // Nearly clear, yet a raycast target: it gives the mask its graphic and
                        // lets a drag begin in the gaps between cells.
                        Panel(root, Vec4(1, 1, 1, 0.01f), 0)->raycastTarget = true;
                        auto* scroll = root.AddComponent<ui::ScrollRect>();
                        scroll->horizontal = false;
                        scroll->vertical = true;
                        RectTransform* content = ui::CreateElement(s, "Content", &root.transform(), Vec2(kListSize.x, 0));
                        // Pinned by its top edge, the content grows downwards as rows are added
                        // and the first row stays at the top.
                        content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
                        content->SetAnchoredPosition(Vec2(0));
                        auto* grid = content->gameObject().AddComponent<ui::GridLayoutGroup>();
                        grid->cellSize = Vec2(150);
                        grid->spacing = Vec2(20, 20);
                        grid->paddingTop = grid->paddingBottom = 10;
                        grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
                        grid->constraintCount = 5;
                        // The content starts with no height and takes it from the rows: 12 cells
                        // make 3 rows, 10 + 3 * 150 + 2 * 20 + 10 = 510. Six rows need 1020 and
                        // fit the 1060 of the list; a seventh makes it scroll.
                        grid->fitHeight = true;
                        scroll->content = content;
                        auto* group = root.AddComponent<UI_ItemStageGroup>();
                        // Cells must be created under the content, not the group root, for the
                        // grid to place them.
                        group->cellBase = &content->transform();
                        group->cell = cellTemplate();
                    }};
}

}  // namespace

UIPopup_StageList* BuildStageListPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_StageList");
    auto* popup = root->gameObject().AddComponent<UIPopup_StageList>();
    PopupCard c = MakePopupCard(s, *popup, Vec2(940, 1480), Vec2(0, -10), "Stages", "Label_StageList", Palette::Calm());
    // The tab callbacks keep a Ref and test it on every tap, so a tap does nothing once the Ref
    // yields no popup.
    Ref<UIPopup_StageList> ref(popup);
    auto [normalOn, normalOff] = MakeTab(s, *c.card, "Tab_Normal", Vec2(400, 130), Vec2(-210, -170), "Stages",
                                         "Label_TabNormal", [ref] {
                                             if (auto* p = ref.get()) p->OnSelectNormal();
                                         });
    auto [adsOn, adsOff] = MakeTab(s, *c.card, "Tab_ADS", Vec2(400, 130), Vec2(210, -170), "Bonus",
                                   "Label_TabBonus", [ref] {
                                       if (auto* p = ref.get()) p->OnSelectADS();
                                   });
    // MakeTab returns the on object first and the off object second; swapping them would invert
    // how the tabs look.
    popup->tabNormal = {normalOn, normalOff};
    popup->tabADS = {adsOn, adsOff};
    // Between the tabs and the list: the loop once the whole list has been cleared.
    RectTransform* loopBox = Element(s, "Text_Loop", *c.card, Vec2(600, 60), Vec2(0.5f, 1), Vec2(0, -300));
    popup->text_Loop = Label(s, loopBox->gameObject(), "Text", "Loop 2", 44, Palette::Ink());
    // This hides the label's own object, not the box around it, so showing the line again means
    // activating text_Loop's object.
    popup->text_Loop->gameObject().SetActive(false);

    RectTransform* list = Element(s, "ItemBase", *c.card, kListSize, Vec2(0.5f, 0), Vec2(0, 40));
    popup->itemBase = &list->transform();
    popup->item = groupTemplate();
    return popup;
}

}  // namespace sk::game
