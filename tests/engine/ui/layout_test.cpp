// Canvas scaling, rectangles, anchors, sibling order and depth.
#include <gtest/gtest.h>

#include "engine/ui/grid_layout.h"
#include "ui_fixture.h"

namespace sk::ui::test {
namespace {

// The scale comes from comparing the screen with the 1080×1920 design size, and the canvas size is
// the screen divided by that scale. Match 0 takes the width ratio, 1 the height ratio: 1080 / 1920
// = 0.5625 for the square window, giving a canvas of 1080 / 0.5625 = 1920 each way. At 0.5 the
// blend is the square root of 2 × 1, and 2160 / 1.41421 = 1527.35.
TEST_F(UiTest, ScalerFitsTheDesignSizeToTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
        Vec2 canvasSize;
    };
    const Case cases[] = {
        {1080, 1920, 0, 1, {1080, 1920}},
        {540, 960, 0, 0.5f, {1080, 1920}},
        {1080, 1080, 0, 1, {1080, 1080}},      // square window, matching width
        {1080, 1080, 1, 0.5625f, {1920, 1920}}, // matching height
        {2160, 1920, 0.5f, 1.41421f, {1527.35f, 1357.65f}},  // log blend of 2 and 1
    };
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        SetScreen(c.w, c.h);
        Draw();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_TRUE(Near(canvas->size(), c.canvasSize, 0.1f)) << c.w << "x" << c.h << " match " << c.match;
    }

    // Expand: the design size fits inside any screen shape.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // Expand takes the smaller of the two ratios. For 1280×800 these are 1.185 and 0.41667, so the
    // canvas is 1280 / 0.41667 = 3072 wide. The match column is not read by the loop below; the
    // scaler still holds the 0.5 of the last case above.
    const Case expand[] = {
        {540, 960, 0, 0.5f, {1080, 1920}},
        {1280, 800, 0, 0.41667f, {3072, 1920}},     // landscape: the full design height
        {1080, 2400, 0, 1, {1080, 2400}},           // a taller phone: the full width
    };
    for (const Case& c : expand) {
        SetScreen(c.w, c.h);
        Draw();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h << " expand";
        EXPECT_TRUE(Near(canvas->size(), c.canvasSize, 0.5f)) << c.w << "x" << c.h << " expand";
    }
}

TEST_F(UiTest, AnchoredElementsFollowTheScreenAtTwoWindowSizes) {
    // A 200×100 button in the top-right corner, 20 in and 40 down; a bar stretched along the
    // bottom with 30 units of inset.
    RectTransform* corner = Box("Corner", root(), Vec2(200, 100));
    // With both anchors and the pivot at the parent's top right, the anchored position is the
    // distance between the two corners, so negative values move the box inwards.
    corner->anchorMin = corner->anchorMax = corner->pivot = Vec2(1, 1);
    corner->SetAnchoredPosition(Vec2(-20, -40));
    RectTransform* bar = Box("Bar", root(), Vec2(0, 80));
    // The anchors lie apart in x and together in y. In x, sizeDelta is therefore added to the
    // parent's width, 1080 - 60 = 1020, while in y it is the plain height of 80.
    bar->anchorMin = Vec2(0, 0);
    bar->anchorMax = Vec2(1, 0);
    bar->pivot = Vec2(0.5f, 0);
    bar->sizeDelta = Vec2(-60, 80);
    bar->SetAnchoredPosition(Vec2(0, 10));

    struct Case {
        int w, h;
        Vec2 cornerTopRight, cornerBottomLeft, barBottomLeft, barTopRight;
    };
    // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards. The second
    // row is the first one halved: the canvas stays 1080×1920 units and only the scale drops to
    // 0.5.
    const Case cases[] = {
        {1080, 1920, {1060, 1880}, {860, 1780}, {30, 10}, {1050, 90}},
        {540, 960, {530, 940}, {430, 890}, {15, 5}, {525, 45}},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        Draw();
        EXPECT_TRUE(Near(corner->screenCorners()[2], c.cornerTopRight)) << c.w;
        EXPECT_TRUE(Near(corner->screenCorners()[0], c.cornerBottomLeft)) << c.w;
        EXPECT_TRUE(Near(bar->screenCorners()[0], c.barBottomLeft)) << c.w;
        EXPECT_TRUE(Near(bar->screenCorners()[2], c.barTopRight)) << c.w;
        // The anchored position survives the change of the canvas size.
        EXPECT_TRUE(Near(corner->anchoredPosition(), Vec2(-20, -40))) << c.w;
        // Sizes are in canvas units, so the bar stays 1020 wide although it covers only 510 pixels
        // in the smaller window.
        EXPECT_TRUE(Near(bar->size(), Vec2(1020, 80))) << c.w;
        // Without a UI camera the UI world is screen pixels: world position = pivot on screen.
        const Vec3 p = corner->transform().position();
        EXPECT_TRUE(Near(Vec2(p.x, p.y), c.cornerTopRight)) << c.w;
    }
}

TEST_F(UiTest, RotationAndScaleOfParentsApplyToChildren) {
    RectTransform* parent = Box("Parent", root(), Vec2(200, 200), Vec2(0, 0));
    parent->transform().SetLocalScale(Vec3(2, 2, 1));
    parent->transform().SetLocalEulerAngles(Vec3(0, 0, 90));
    RectTransform* child = Box("Child", &parent->transform(), Vec2(50, 10), Vec2(100, 0));
    Draw();
    // Screen centre (540, 960); the child's pivot sits 100 units along the parent's x, which
    // is rotated a quarter turn and doubled.
    const Vec2 centre = child->LocalToScreen(Vec2(0));
    // One of the two offsets is zero after a quarter turn, so their sum is the distance itself:
    // 100 × 2 = 200. It does not depend on which way the turn goes.
    const float side = std::abs(centre.x - 540) + std::abs(centre.y - 960);
    EXPECT_NEAR(side, 200, 0.01f);
    // Corners 0 to 1 span the width and 0 to 3 the height. The parent's scale doubles both, 50 to
    // 100 and 10 to 20, and the rotation leaves lengths alone.
    EXPECT_NEAR(glm::length(child->screenCorners()[1] - child->screenCorners()[0]), 100, 0.01f);
    EXPECT_NEAR(glm::length(child->screenCorners()[3] - child->screenCorners()[0]), 20, 0.01f);
}

// Red channel of each drawn quad, in draw order.
std::vector<float> Tags(const UiDrawList& list) {
    std::vector<float> out;
    for (const UiQuad& q : list.quads) out.push_back(q.colorBottom.r);
    return out;
}

TEST_F(UiTest, SiblingOrderAndDepthDecideDrawingAndHits) {
    // The last argument ends up as the red channel of the box's quad, which is how Tags tells the
    // boxes apart. Each box needs its own value.
    RectTransform* a = Box("A", root(), Vec2(300), Vec2(0), 0.1f);
    RectTransform* b = Box("B", root(), Vec2(300), Vec2(0), 0.2f);
    RectTransform* c = Box("C", root(), Vec2(300), Vec2(0), 0.3f);
    Box("Inner", &a->transform(), Vec2(50), Vec2(0), 0.15f);
    const Vec2 centre(540, 960);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<float> order;
        RectTransform* top;
    };
    // The changes add up, so the order of the cases matters. From A, Inner, B, C the list becomes
    // B, C, A, Inner, then C, B, A, Inner. Depth 1 then lifts B over its siblings without touching
    // its index, and hiding it leaves C, A, Inner. Inner follows A throughout, as a child is drawn
    // right after its parent.
    const Case cases[] = {
        {"creation order", [] {}, {0.1f, 0.15f, 0.2f, 0.3f}, c},
        {"A last", [&] { a->SetAsLastSibling(); }, {0.2f, 0.3f, 0.1f, 0.15f}, a},
        {"C first", [&] { c->SetSiblingIndex(0); }, {0.3f, 0.2f, 0.1f, 0.15f}, a},
        {"B depth 1", [&] { b->depth = 1; }, {0.3f, 0.1f, 0.15f, 0.2f}, b},
        {"B inactive", [&] { b->gameObject().SetActive(false); }, {0.3f, 0.1f, 0.15f}, a},
    };
    for (const Case& k : cases) {
        k.change();
        const std::vector<float> got = Tags(Draw());
        // This has to stop the test on a mismatch, since the next loop indexes the expected order
        // by the drawn count.
        ASSERT_EQ(got.size(), k.order.size()) << k.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], k.order[i]) << k.what << " #" << i;
        // 100 units to the right is past Inner's half width of 25 but within the 150 of the large
        // boxes, so the topmost large box must answer.
        GameObject* hit = ui->Raycast(centre + Vec2(100, 0));  // off the inner box
        EXPECT_EQ(hit, &k.top->gameObject()) << k.what;
    }
}

TEST_F(UiTest, CanvasesDrawBySortOrder) {
    Canvas* overlay = CreateCanvas(scene(), "Overlay", 10);
    Box("Popup", &overlay->transform(), Vec2(100), Vec2(0), 0.9f);
    Box("Hud", root(), Vec2(100), Vec2(0), 0.4f);
    EXPECT_EQ(Tags(Draw()), (std::vector<float>{0.4f, 0.9f}));
    // Both boxes cover the screen centre, so only the canvas order can decide which one is hit.
    // The plain field is picked up by the next draw, with no call to announce it.
    overlay->sortOrder = -1;
    EXPECT_EQ(Tags(Draw()), (std::vector<float>{0.9f, 0.4f}));
    EXPECT_EQ(ui->Raycast(Vec2(540, 960))->name, "Hud");
}

TEST_F(UiTest, GridArrangesActiveChildrenInCells) {
    RectTransform* panel = CreateElement(scene(), "Grid", root(), Vec2(400, 600));
    panel->anchorMin = panel->anchorMax = panel->pivot = Vec2(0, 1);  // top-left of the screen
    auto* grid = panel->gameObject().AddComponent<GridLayoutGroup>();
    // Cells repeat every 100 + 10 = 110 units across and every 50 + 20 = 70 down, which gives the
    // steps in the table below.
    grid->cellSize = Vec2(100, 50);
    grid->spacing = Vec2(10, 20);
    grid->paddingLeft = 5;
    grid->paddingTop = 7;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(Box("Cell" + std::to_string(i), &panel->transform(), Vec2(10)));
    cells[2]->gameObject().SetActive(false);  // skipped: the rest close up

    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        std::vector<Vec2> topLeft;  // screen top-left corner of cells 0, 1, 3, 4, 5
    };
    const float top = 1920 - 7;
    const Case cases[] = {
        // Flexible: (400 - 5 + 10) / 110 → 3 columns.
        {GridLayoutGroup::Constraint::Flexible, 0,
         {{5, top}, {115, top}, {225, top}, {5, top - 70}, {115, top - 70}}},
        {GridLayoutGroup::Constraint::FixedColumnCount, 2,
         {{5, top}, {115, top}, {5, top - 70}, {115, top - 70}, {5, top - 140}}},
        {GridLayoutGroup::Constraint::FixedRowCount, 1,
         {{5, top}, {115, top}, {225, top}, {335, top}, {445, top}}},
    };
    for (const Case& c : cases) {
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        Draw();
        size_t k = 0;
        // Cell 2 is inactive and has no slot, so k counts the expected corners separately from the
        // cell index: cell 3 is compared with the third corner.
        for (int i : {0, 1, 3, 4, 5}) {
            EXPECT_TRUE(Near(cells[static_cast<size_t>(i)]->screenCorners()[3], c.topLeft[k++]))
                << "constraint " << int(c.constraint) << " cell " << i;
            // The grid replaces the 10×10 size the cells were made with.
            EXPECT_TRUE(Near(cells[static_cast<size_t>(i)]->size(), Vec2(100, 50)));
        }
    }
    // Fitting the height to two columns of five cells: 3 rows.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // The height becomes 7 + 150 + 40 = 197 in place of the 600 the panel was created with.
    grid->constraintCount = 2;
    grid->fitHeight = true;
    Draw();
    EXPECT_NEAR(panel->size().y, 7 + 3 * 50 + 2 * 20, 1e-3);
    // Centred block: two columns of 210 in 400 - 5 leave (395 - 210) / 2 on the left.
    grid->childAlignment = TextAnchor::UpperCenter;
    // Half of the 185 units left over is 92.5, so the first cell starts at 5 + 92.5 = 97.5.
    Draw();
    EXPECT_NEAR(cells[0]->screenCorners()[3].x, 5 + (395 - 210) / 2.0f, 1e-3);
}

}  // namespace
}  // namespace sk::ui::test
