// Elements that must never cover one another, measured on the laid-out screen rectangles of a
// booted game: the gold counters' digits and their coin, the bonus stages' video mark and their
// number, and the health bars of enemies crowding round a giant.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/game_result_info.h"
#include "game/enemies/ui_enemy_hp.h"
#include "game/ui/ui_game_result.h"
#include "game/ui/ui_popup_inventory.h"
#include "game/ui/ui_global.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_play.h"
#include "game/ui/ui_popup_manager.h"
#include "game/ui/ui_popup_stage_list.h"
#include "support/game_world.h"

namespace sk::game {
namespace {

struct Box {
    Vec2 min{1e9f}, max{-1e9f};
    void Add(Vec2 p) { min = glm::min(min, p), max = glm::max(max, p); }
    bool Empty() const { return min.x > max.x; }
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool Inside(const Box& o) const {
        return min.x >= o.min.x && max.x <= o.max.x && min.y >= o.min.y && max.y <= o.max.y;
    }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.min.x << "," << b.min.y << ")-(" << b.max.x << "," << b.max.y << ")";
}

Box ScreenBox(const GameObject& o) {
    Box b;
    const auto* rt = o.GetComponent<ui::RectTransform>();
    for (int i = 0; i < 4 && rt; ++i) b.Add(rt->screenCorners()[i]);
    return b;
}

// The pixels the text's glyphs (and their outline) cover on screen.
Box InkBox(ui::Text& t) {
    Box b;
    auto* rt = t.gameObject().GetComponent<ui::RectTransform>();
    const textlayout::TextLayout& layout = t.Layout(*rt);
    const Vec2 o(t.outlineWidth);
    for (const textlayout::GlyphQuad& g : layout.glyphs) {
        b.Add(rt->LocalToScreen(rt->rectMin() + g.min - o));
        b.Add(rt->LocalToScreen(rt->rectMin() + g.max + o));
    }
    return b;
}

class OverlapTest : public test::GameWorld {
protected:
    void SetUp() override {
        test::GameWorld::SetUp();
        input().SetScreenSize(1080, 1920);
        BootToLobby();
        Advance(1.2);
    }
    UIManager* Ui() { return UIManager::instance(); }
    // Every coin figure on screen under `root`: each active "Icon_Gold" with the text beside it.
    void ExpectDigitsClearOfTheirCoin(Transform& root, const std::string& where) {
        int figures = 0;
        std::vector<Transform*> stack{&root};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            for (Transform* c : t->children()) stack.push_back(c);
            if (t->gameObject().name != "Icon_Gold" || !t->gameObject().activeInHierarchy()) continue;
            Transform* figure = t->parent();
            for (Transform* sibling : figure->children()) {
                auto* text = sibling->gameObject().GetComponent<ui::Text>();
                if (!text || !sibling->gameObject().activeInHierarchy()) continue;
                ++figures;
                for (const char* digits : {"100", "2,000", "12,345", "9,999,999"}) {
                    text->SetText(digits);
                    Step();
                    const Box ink = InkBox(*text), coin = ScreenBox(t->gameObject());
                    ASSERT_FALSE(ink.Empty());
                    EXPECT_FALSE(ink.Overlaps(coin)) << where << " " << figure->gameObject().name << " \"" << digits
                                                     << "\": digits " << ink << ", coin " << coin;
                    EXPECT_TRUE(ink.Inside(ScreenBox(figure->gameObject())))
                        << where << " " << figure->gameObject().name << " \"" << digits << "\" leaves its figure";
                }
            }
        }
        EXPECT_GT(figures, 0) << where;
    }
};

TEST_F(OverlapTest, GoldDigitsNeverReachTheCoin) {
    // The lobby's counter.
    ExpectDigitsClearOfTheirCoin(Ui()->GetGlobalUI()->transform(), "lobby");
    // The shop: the counter over it, the cells' prices and the buy area.
    UIPopupManager* pm = Ui()->GetPopupManager();
    pm->OpenPopup_Inventory();
    Advance(0.5);
    ExpectDigitsClearOfTheirCoin(pm->Pop_Inventory->transform(), "shop");
    pm->ClosePopup(false);
    // The play HUD's result: the reward and the claim button.
    ASSERT_TRUE(Play()->StartPlay());
    Ui()->StartPlay();
    Advance(0.3);
    GameResultInfo info;
    info.clear = true;
    info.rewardGold = 100;
    Ui()->GetPlayUI()->ShowResult(info);
    Advance(1.0);
    ExpectDigitsClearOfTheirCoin(Ui()->GetPlayUI()->gameResult->transform(), "result");
}

TEST_F(OverlapTest, TheVideoMarkOfABonusStageLeavesItsNumberFree) {
    UIPopupManager* pm = Ui()->GetPopupManager();
    pm->OpenPopup_SelectStage();
    UIPopup_StageList* list = pm->Pop_StageList;
    list->OnSelectADS();
    Advance(0.5);
    ASSERT_FALSE(list->groupListADS.empty());
    ASSERT_FALSE(list->groupListADS[0]->itemList.empty());
    UI_ItemStage* cell = list->groupListADS[0]->itemList[0];
    ASSERT_TRUE(cell->adsMark && cell->adsMark->activeInHierarchy());
    for (int no : {1, 5, 10, 35}) {  // one and two digits
        cell->SetInfo(no, 1);
        Step();
        const Box ink = InkBox(*cell->text_StageNo), mark = ScreenBox(*cell->adsMark);
        EXPECT_FALSE(ink.Overlaps(mark)) << no << ": number " << ink << ", video mark " << mark << ", cell " << ScreenBox(cell->gameObject());
        EXPECT_TRUE(mark.Inside(ScreenBox(cell->gameObject()))) << "the mark stays on its cell";
    }
}

TEST_F(OverlapTest, HealthBarsOfACrowdStackInsteadOfPilingUp) {
    ASSERT_TRUE(Play()->StartPlay());
    Ui()->StartPlay();
    Advance(0.3);
    UIPlay* hud = Ui()->GetPlayUI();
    // Six bars where a crowd round a giant would put them: one spot, a little apart.
    std::vector<UIEnemyHP*> bars;
    for (int i = 0; i < 6; ++i) {
        UIEnemyHP* bar = hud->AllocEnemyHPUI();
        bar->gameObject().SetActive(true);
        bar->transform().SetLocalScale(Vec3(i == 0 ? 1.6f : 1.0f));  // the giant's bar is bigger
        bar->transform().SetLocalPosition(Vec3(10.0f * static_cast<float>(i % 3), 300.0f + 4.0f * static_cast<float>(i), 0));
        bars.push_back(bar);
    }
    Step();
    float top = 0, bottom = 1e9f;
    for (size_t i = 0; i < bars.size(); ++i) {
        const Box a = ScreenBox(bars[i]->gameObject());
        top = std::max(top, a.max.y), bottom = std::min(bottom, a.min.y);
        for (size_t k = 0; k < i; ++k)
            EXPECT_FALSE(a.Overlaps(ScreenBox(bars[k]->gameObject()))) << "bars " << k << " and " << i;
    }
    // A neat column over the crowd, not scattered over the lane.
    EXPECT_LT(top - bottom, 6 * 60.0f);
    // A bar on its own stays exactly where its enemy put it.
    for (size_t i = 1; i < bars.size(); ++i) hud->ReleaesEnemyHPUI(bars[i]);
    bars[0]->transform().SetLocalPosition(Vec3(-200, -100, 0));
    Step();
    EXPECT_EQ(bars[0]->transform().localPosition(), Vec3(-200, -100, 0));
}

}  // namespace
}  // namespace sk::game
