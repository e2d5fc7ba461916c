/*
 * Builds the inventory popup: a detail area on top, two tabs, and a scrolling grid each for skins
 * and ropes. No cells are made here; the popup gets a template per kind and the grid content that
 * goes with it. The templates share small helpers that create the parts for each state and store
 * them in the cell's fields, so that the cell can show the ones that fit its state. Clicks run
 * back into the popup or the cell through its On... methods.
 */
#include "game/content/inventory_layout.h"

#include <memory>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_factory.h"
#include "game/content/popup_frame.h"
#include "game/content/shapes.h"
#include "game/ui/ui_popup_inventory.h"

namespace sk::game {
namespace {

using Shapes::Hex;
using ui::RectTransform;
using Cell = UI_ItemInventoryCharacter;

// Used both as the size of a cell's root and as the grid's cell size, so the two cannot drift
// apart. The grid's left padding is worked out from this width.
constexpr Vec2 kCell{250, 300};

// The cell's focus pulse, played on the cell shown in the detail area.
std::shared_ptr<AnimationClip> focusClip() {
    // A new clip is made on each call, so cells do not share one.
    auto clip = std::make_shared<AnimationClip>("UI_Inventory_CharacterSkin_Selected_01");
    // Swells to 1.08 at 0.12 s and is back at 1 by 0.3 s, the clip's length, so the clamped last
    // pose leaves the cell at its normal size.
    clip->Track("", Interpolation::Smooth).scale = {{0, Vec3(1)}, {0.12f, Vec3(1.08f)}, {0.3f, Vec3(1)}};
    clip->length = 0.3f;
    clip->wrapMode = WrapMode::ClampForever;
    return clip;
}

// The parts a skin cell and a rope cell share. A state's background, filling the cell.
GameObject* cellBackground(Scene& s, GameObject& root, const char* name, const Vec4& color) {
    // The backgrounds of a cell all fill the same area and cover one another, so the cell should
    // show one at a time. They ignore raycasts, leaving taps to the cell's own target.
    RectTransform* rt = Fill(s, name, root);
    Panel(rt->gameObject(), color, 36, 12)->raycastTarget = false;
    return &rt->gameObject();
}

// An outline around the cell (`inset` from its edge; negative lies outside), drawn over it and
// never a tap target.
GameObject* cellOutline(Scene& s, GameObject& root, const char* name, float width, const Vec4& color,
                        float inset = 0, float radius = 36) {
    RectTransform* rt = Fill(s, name, root, inset);
    // The fill is fully transparent, so only the outline set below is seen and the cell's contents
    // show through.
    auto* o = Panel(rt->gameObject(), Vec4(0), radius);
    o->outlineWidth = width;
    o->outlineColor = color;
    o->raycastTarget = false;
    return &rt->gameObject();
}

// One foot per state at the cell's bottom.
GameObject* cellFoot(Scene& s, GameObject& root, const char* name, const Vec4& color) {
    // Every foot gets the same size and place, which lets the cell change state by switching feet
    // without moving anything.
    RectTransform* rt = Element(s, name, root, Vec2(220, 70), Vec2(0.5f, 0), Vec2(0, 48));
    Panel(rt->gameObject(), color, 35)->raycastTarget = false;
    return &rt->gameObject();
}

// The price's foot, with the amount the cell fills in.
template <typename C>
void priceFoot(Scene& s, GameObject& root, C& cell) {
    // The foot must be made before the coin figure, which is placed inside it. The cell keeps the
    // amount text as well, so that it can write a price without searching the tree.
    cell.Button_Unlock = cellFoot(s, root, "Button_Unlock", Palette::Accent());
    CoinFigure price = MakeCoinFigure(s, *cell.Button_Unlock, "Price", Vec2(200, 60), Vec2(0.5f), Vec2(0), 40, Vec4(0));
    cell.text_Price = price.amount;
}

// Makes the two feet of an owned item. It is a template because the skin cell and the rope cell
// are separate types that only need to have fields of the same names.
template <typename C>
void selectFeet(Scene& s, GameObject& root, C& cell) {
    cell.Button_Selectable = cellFoot(s, root, "Button_Selectable", Palette::Calm());
    Label(s, *cell.Button_Selectable, "Text", "Select", 40, Vec4(1), "Label_Select");
    cell.Button_Selected = cellFoot(s, root, "Button_Selected", Hex(0x36b45a));
    Label(s, *cell.Button_Selected, "Text", "Selected", 40, Vec4(1), "Label_Selected");
}

// The focus frame and the whole cell as the tap target.
template <typename C>
void frameAndTapTarget(Scene& s, GameObject& root, C& cell) {
    // The inset of -8 pushes the frame 8 units out on each side, so around a 250 x 300 cell it
    // measures 266 x 316. The larger radius, 42 against 36, keeps its corners in line with the
    // cell's.
    cell.selectFrame = cellOutline(s, root, "selectFrame", 8, Palette::Accent(), -8, 42);
    RectTransform* hit = Fill(s, "Button_Select", root);
    // Transparent but still a raycast target: the button needs a graphic that can be hit, and this
    // one covers the whole cell.
    Panel(hit->gameObject(), Vec4(0), 36)->raycastTarget = true;
    auto* b = hit->gameObject().AddComponent<ui::Button>();
    OnClick<C>(b, &cell, [](C& c) { c.OnSelect(); });
}

// The lambda runs on a root it is handed and captures nothing, so it may run any number of times
// after this function has returned. The RectTransform is added first because the parts below are
// laid out inside it.
Template cellTemplate() {
    return Template{"UI_ItemInventoryCharacter", [](GameObject& root) {
        Scene& s = root.scene();
        root.layer = 5;
        root.AddComponent<RectTransform>()->sizeDelta = kCell;
        auto* cell = root.AddComponent<Cell>();
        // A background for each state; the cell holds all four and picks between them.
        cell->BG_Unlock = cellBackground(s, root, "BG_Unlock", Hex(0xfff1c9));
        cell->BG_Lock = cellBackground(s, root, "BG_Lock", Hex(0xc9ced8));
        cell->BG_Selectable = cellBackground(s, root, "BG_Selectable", Hex(0xdbe8ff));
        cell->BG_Selected = cellBackground(s, root, "BG_Selected", Hex(0xcff2d6));
        // The outlines: a thin ink line, or a thick green one on the skin in use.
        cell->outline_normal = cellOutline(s, root, "outline_normal", 4, Hex(0x24304f, 0.35f));
        cell->outline_Selected = cellOutline(s, root, "outline_Selected", 10, Hex(0x36b45a));

        // The picture: the skin's preview, scaled into the cell.
        RectTransform* pic = Element(s, "image", root, Vec2(360, 420), Vec2(0.5f, 1), Vec2(0, -30));
        // With the pivot at the top centre, the scale below shrinks the picture towards its top
        // edge, so it stays hung near the top of the cell.
        pic->pivot = Vec2(0.5f, 1);
        // The picture area keeps the 360 x 420 size it has in the detail area and is scaled
        // instead: 0.42 makes it about 151 x 176, which fits the 250 wide cell above the foot.
        pic->transform().SetLocalScale(Vec3(0.42f));
        cell->image = &pic->gameObject();
        cell->image_Lock = &IconImage(s, root, "image_Lock", ui::Icon::Lock, Vec2(90), Vec2(0.5f), Vec2(0, 30))->gameObject();

        // The three badges lie on the same spot in the top-left corner, so only the one for the
        // skin's grade should be visible.
        cell->Grade_Rare = GradeBadge(s, root, "Grade_Rare", 0, Vec2(150, 44), Vec2(0, 1), Vec2(14, -14));
        cell->Grade_Epic = GradeBadge(s, root, "Grade_Epic", 1, Vec2(150, 44), Vec2(0, 1), Vec2(14, -14));
        cell->Grade_Legend = GradeBadge(s, root, "Grade_Legend", 2, Vec2(150, 44), Vec2(0, 1), Vec2(14, -14));

        // One foot per state: the price, a lock, "Select", or "Selected".
        priceFoot(s, root, *cell);
        cell->Button_Lock = cellFoot(s, root, "Button_Lock", Hex(0x8a93a8));
        IconImage(s, *cell->Button_Lock, "Icon", ui::Icon::Lock, Vec2(54), Vec2(0.5f), Vec2(0));
        selectFeet(s, root, *cell);
        // Comes after the other visible parts, so that the frame and the tap target lie over them.
        frameAndTapTarget(s, root, *cell);

        auto* clips = root.AddComponent<ClipPlayer>();
        // The pulse must wait until the cell is chosen, so the player does not start it by itself;
        // the cell starts it through its animation field.
        clips->playAutomatically = false;
        clips->AddClip(focusClip());
        cell->animation = clips;
        // The picture is built when the cell learns its skin.
        cell->previewAnchor = &pic->transform();
    }};
}

// A rope cell: the launcher in the rope's colours, and a foot per state (price, "Select",
// "Selected").
Template ropeCellTemplate() {
    // Follows the skin cell but has no locked state, grade badges, thin outline or focus clip. The
    // parts it does share come from the same helpers, so a change to those reaches both kinds of
    // cell.
    return Template{"UI_ItemInventoryRope", [](GameObject& root) {
        Scene& s = root.scene();
        root.layer = 5;
        root.AddComponent<RectTransform>()->sizeDelta = kCell;
        auto* cell = root.AddComponent<UI_ItemInventoryRope>();
        cell->BG_Unlock = cellBackground(s, root, "BG_Unlock", Hex(0xfff1c9));
        cell->BG_Selectable = cellBackground(s, root, "BG_Selectable", Hex(0xdbe8ff));
        cell->BG_Selected = cellBackground(s, root, "BG_Selected", Hex(0xcff2d6));
        cell->outline_Selected = cellOutline(s, root, "outline_Selected", 10, Hex(0x36b45a));
        RectTransform* pic = Element(s, "image", root, Vec2(360, 420), Vec2(0.5f, 1), Vec2(0, -20));
        pic->pivot = Vec2(0.5f, 1);
        // Slightly larger than in a skin cell: 360 x 420 becomes 162 x 189.
        pic->transform().SetLocalScale(Vec3(0.45f));
        cell->previewAnchor = &pic->transform();
        priceFoot(s, root, *cell);
        selectFeet(s, root, *cell);
        frameAndTapTarget(s, root, *cell);
    }};
}

// A vertically scrolling three-column grid of cells over `part`; returns the grid's content.
Transform* cellGrid(Scene& s, GameObject& part) {
    // The mask cuts off cells that scroll past the part's edges. The panel added next is its
    // graphic, nearly clear and a raycast target, so that a drag starting between two cells still
    // reaches the scroll view.
    part.AddComponent<ui::Mask>()->showMaskGraphic = false;
    Panel(part, Vec4(1, 1, 1, 0.01f), 0)->raycastTarget = true;
    auto* scroll = part.AddComponent<ui::ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    // The content starts with no height and is pinned to the top centre, so it grows downwards as
    // the grid gains rows.
    RectTransform* content = ui::CreateElement(s, "Content", &part.transform(), Vec2(920, 0));
    content->anchorMin = content->anchorMax = content->pivot = Vec2(0.5f, 1);
    content->SetAnchoredPosition(Vec2(0));
    auto* grid = content->gameObject().AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = kCell;
    grid->spacing = Vec2(30, 30);
    grid->paddingTop = grid->paddingBottom = 20;
    // Centres the columns: three cells and two gaps take 3 * 250 + 2 * 30 = 810 of the 920 width,
    // leaving 110, or 55 a side. Change it together with the cell width, the spacing or the column
    // count.
    grid->paddingLeft = 55;
    grid->constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    // Lets the content's height follow its rows, which the scroll range depends on. Three rows
    // need 20 + 3 * 300 + 2 * 30 + 20 = 1000, more than the 640 of the visible part.
    grid->fitHeight = true;
    scroll->content = content;
    return &content->transform();
}

}  // namespace

// Returns the popup with its references filled in. Nothing is hidden here, although several parts
// share a place, so the popup has to choose what shows.
UIPopup_Inventory* BuildInventoryPopup(Scene& s, GameObject& layer) {
    RectTransform* root = PopupRoot(s, layer, "Pop_Inventory");
    auto* popup = root->gameObject().AddComponent<UIPopup_Inventory>();
    PopupCard c = MakePopupCard(s, *popup, Vec2(1000, 1500), Vec2(0, -10), "Skins", "Label_Skins", Palette::Calm());
    GameObject& card = *c.card;
    // The tab callbacks hold this Ref rather than the bare pointer and test it on each click, so a
    // click does nothing once the Ref gives null.
    Ref<UIPopup_Inventory> ref(popup);

    // The detail area: the shown skin's preview on a stage of light, its name, and either the
    // lock note or the buy area.
    RectTransform* detail = Element(s, "Detail", card, Vec2(900, 500), Vec2(0.5f, 1), Vec2(0, -150));
    Panel(detail->gameObject(), Hex(0xe9f1ff), 48)->raycastTarget = false;
    RectTransform* pos = Element(s, "selectItemPos", detail->gameObject(), Vec2(360, 420), Vec2(0, 0.5f), Vec2(30, 0));
    pos->transform().SetLocalScale(Vec3(1.05f));
    popup->selectItemPos = &pos->transform();
    RectTransform* name = Element(s, "text_selectName", detail->gameObject(), Vec2(480, 110), Vec2(1, 1), Vec2(-20, -60));
    popup->text_selectName = Label(s, name->gameObject(), "Text", "", 66, Palette::Ink());
    RectTransform* lockNote = Element(s, "locked", detail->gameObject(), Vec2(480, 170), Vec2(1, 0), Vec2(-20, 60));
    Panel(lockNote->gameObject(), Hex(0xc9ced8), 40)->raycastTarget = false;
    IconImage(s, lockNote->gameObject(), "Icon", ui::Icon::Lock, Vec2(80), Vec2(0, 0.5f), Vec2(20, 0));
    RectTransform* lockText = Element(s, "Text", lockNote->gameObject(), Vec2(360, 140), Vec2(1, 0.5f), Vec2(-15, 0));
    Label(s, lockText->gameObject(), "Text", "Earn it on the stage road", 40, Palette::Ink(), "Label_UnlockOnRoad");
    popup->locked = &lockNote->gameObject();
    // Has the same corner and offset as the lock note above, since the two take turns: one for a
    // skin that is earned, the other for one that can be bought.
    RectTransform* unlock = Element(s, "unlock", detail->gameObject(), Vec2(480, 180), Vec2(1, 0), Vec2(-20, 60));
    popup->unlock = &unlock->gameObject();
    ui::Button* buy = MakeButton(s, unlock->gameObject(), ButtonDef{.name = "Button_Buy", .size = Vec2(460, 160),
                                                                   .color = Palette::Accent(), .text = {}, .keyword = {}, .radius = 50});
    // The caption and the price are separate children, held to the left and right edges, so the
    // price can change without moving the caption.
    RectTransform* buyCap = Element(s, "Caption", buy->gameObject(), Vec2(150, 110), Vec2(0, 0.5f), Vec2(30, 4));
    Label(s, buyCap->gameObject(), "Text", "Buy", 58, Vec4(1), "Label_Buy")->outlineWidth = 3;
    CoinFigure price = MakeCoinFigure(s, buy->gameObject(), "Price", Vec2(250, 100), Vec2(1, 0.5f), Vec2(-20, 4), 56,
                                      Vec4(0));
    popup->text_Price = price.amount;
    popup->button_Buy = &buy->gameObject();
    OnClick<UIPopup_Inventory>(buy, popup, [](UIPopup_Inventory& p) { p.OnBuy(); });

    // The tabs.
    auto [charOn, charOff] = MakeTab(s, card, "Tab_Character", Vec2(420, 130), Vec2(-220, -680), "Skins",
                                     "Label_Skins", [ref] {
                                         if (auto* p = ref.get()) p->OnSelectCharacter();
                                     });
    auto [ropeOn, ropeOff] = MakeTab(s, card, "Tab_Rope", Vec2(420, 130), Vec2(220, -680), "Ropes", "Label_Ropes",
                                     [ref] {
                                         if (auto* p = ref.get()) p->OnSelectRope();
                                     });
    popup->characterTab = {charOn, charOff};
    popup->ropeTab = {ropeOn, ropeOff};

    // The character grid in a vertical scroll view, and the rope grid.
    RectTransform* list = Element(s, "CharacterListPart", card, Vec2(920, 640), Vec2(0.5f, 0), Vec2(0, 40));
    popup->characterListPart = &list->gameObject();
    popup->characterItemBase = cellGrid(s, list->gameObject());
    popup->characterItem = cellTemplate();
    // Takes exactly the same area as the character list, so the two must not be shown together;
    // the tabs switch between them.
    RectTransform* ropes = Element(s, "RopeListPart", card, Vec2(920, 640), Vec2(0.5f, 0), Vec2(0, 40));
    popup->ropeItemBase = cellGrid(s, ropes->gameObject());
    popup->ropeItem = ropeCellTemplate();
    popup->ropeListPart = &ropes->gameObject();
    return popup;
}

}  // namespace sk::game
