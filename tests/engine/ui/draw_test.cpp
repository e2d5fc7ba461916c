// What images, icons and texts put in the overlay draw list, and the UI camera's conversions.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/texture_registry.h"
#include "engine/text/font.h"
#include "engine/ui/icons.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "ui_fixture.h"

namespace sk::ui::test {
namespace {

// Every length must shrink by the canvas scale, here 540 / 1080 = 0.5: the 400×160 box becomes
// 200×80, radius 40 becomes 20, outline 6 becomes 3 and edge height 12 becomes 6.
TEST_F(UiTest, ImageShapesScaleWithTheCanvas) {
    SetScreen(540, 960);  // half the design size
    RectTransform* rt = Box("Button", root(), Vec2(400, 160), Vec2(0, 100));
    auto* img = rt->GetComponent<Image>();
    img->color = Vec4(0.2f, 0.6f, 1.0f, 1);
    img->shape = ImageShape::RoundedRect;
    img->cornerRadius = 40;
    img->outlineWidth = 6;
    img->edgeHeight = 12;
    img->gradient = true;
    img->gradientTop = Vec4(0.4f, 0.8f, 1.0f, 1);
    const UiDrawList list = Draw();
    // A non-zero edgeHeight adds a second quad. List order is drawing order, so the edge has to
    // come first for the face to cover it.
    ASSERT_EQ(list.quads.size(), 2u);
    const UiQuad& edge = list.quads[0];
    const UiQuad& face = list.quads[1];
    EXPECT_EQ(face.shape, UiShape::RoundedRect);
    EXPECT_TRUE(Near(face.size, Vec2(200, 80)));
    EXPECT_FLOAT_EQ(face.cornerRadius, 20);
    EXPECT_FLOAT_EQ(face.outlineWidth, 3);
    // corners[0] is the lower left. The box centre is the screen centre (270, 480) plus the scaled
    // offset of 50 upwards, and half of 200×80 is taken off.
    EXPECT_TRUE(Near(face.corners[0], Vec2(270 - 100, 480 + 50 - 40)));
    EXPECT_EQ(face.colorTop, img->gradientTop);
    // With the gradient on, color serves as the bottom colour and gradientTop as the top one.
    EXPECT_EQ(face.colorBottom, img->color);
    // The raised edge: same shape 6 pixels lower, darker, drawn first.
    EXPECT_TRUE(Near(edge.corners[0], face.corners[0] - Vec2(0, 6)));
    EXPECT_LT(edge.colorTop.b, face.colorBottom.b);
    EXPECT_EQ(edge.shape, UiShape::RoundedRect);
}

TEST_F(UiTest, FillAlphaAndCornerRadiusEdgeCases) {
    RectTransform* rt = Box("Gauge", root(), Vec2(300, 40));
    auto* img = rt->GetComponent<Image>();
    auto* group = rt->gameObject().AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        FillMethod fill;
        float amount, groupAlpha, radius;
        size_t quads;
        float alpha, drawnRadius;
    };
    // Images that would show nothing, with a fill of 0 or a group alpha of 0, must add no quad at
    // all. An amount of 1.7 is cut to 1, and a radius of 500 to half the shorter side, 40 / 2 =
    // 20.
    const Case cases[] = {
        {"half filled", FillMethod::Horizontal, 0.5f, 1, 0, 1, 1, 0},
        {"over-full clamps", FillMethod::Radial360, 1.7f, 1, 0, 1, 1, 0},
        {"empty gauge", FillMethod::Vertical, 0, 1, 0, 0, 0, 0},
        {"group alpha", FillMethod::None, 1, 0.25f, 0, 1, 0.25f, 0},
        {"invisible group", FillMethod::None, 1, 0, 0, 0, 0, 0},
        {"radius past half the height", FillMethod::None, 1, 1, 500, 1, 1, 20},
    };
    for (const Case& c : cases) {
        // One image and one group serve all cases, so each pass sets every field the table varies
        // and nothing leaks from the case before.
        img->fillMethod = c.fill;
        img->fillAmount = c.amount;
        img->cornerRadius = c.radius;
        img->shape = c.radius > 0 ? ImageShape::RoundedRect : ImageShape::Rect;
        group->alpha = c.groupAlpha;
        const UiDrawList list = Draw();
        ASSERT_EQ(list.quads.size(), c.quads) << c.what;
        // With no quads expected there is no list.quads[0] to look at.
        if (c.quads == 0) continue;
        EXPECT_FLOAT_EQ(list.quads[0].colorBottom.a, c.alpha) << c.what;
        EXPECT_FLOAT_EQ(list.quads[0].fillAmount, std::min(c.amount, 1.0f)) << c.what;
        EXPECT_FLOAT_EQ(list.quads[0].cornerRadius, c.drawnRadius) << c.what;
    }
}

TEST(Icons, EveryIconHasLayersInTheAtlasAndAShape) {
    struct Case {
        Icon icon;
        Vec2 inside, outside;
    };
    // Points are in icon space, which runs from -1 to 1 on both axes with y up. Each inside point
    // lies well within the shape and each outside point well off it, or in a hole, so that soft
    // edges cannot blur the answer.
    const Case cases[] = {
        {Icon::Coin, {0, 0}, {0.95f, 0.95f}},   {Icon::Star, {0, 0.8f}, {0.8f, 0.8f}},
        {Icon::Lock, {0.5f, -0.5f}, {0.0f, 0.3f}}, {Icon::Gear, {0.5f, 0.0f}, {0, 0}},  // the hole
        {Icon::Play, {0, 0}, {-0.8f, 0}},       {Icon::Check, {-0.18f, -0.48f}, {-0.6f, 0.6f}},
        {Icon::Cross, {0, 0}, {0, 0.7f}},       {Icon::Heart, {0, 0}, {0, 0.85f}},
        {Icon::Gift, {0.5f, -0.5f}, {0.95f, -0.95f}}, {Icon::Arrow, {0.6f, 0}, {-0.5f, 0.6f}},
        {Icon::Pause, {-0.33f, 0}, {0, 0}},     {Icon::Retry, {-0.6f, 0}, {0, 0}},
        {Icon::Sound, {-0.6f, 0}, {0.9f, -0.9f}}, {Icon::Bag, {0, -0.2f}, {0.95f, 0.95f}},
        {Icon::Crown, {0, -0.3f}, {0, -0.8f}},  {Icon::Video, {-0.25f, 0}, {0, 0.8f}},
        {Icon::Skip, {-0.5f, 0}, {0.9f, 0.8f}}, {Icon::Hand, {-0.05f, 0.6f}, {0.7f, 0.8f}},
        {Icon::Plus, {0, 0}, {0.6f, 0.6f}},     {Icon::Home, {0.5f, 0}, {0, -0.6f}},  // the door
    };
    // Count also includes Icon::None, which has no shape, hence the minus one. An icon added
    // without a row here fails at this line.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(Icon::Count) - 1) << "every icon has a case";
    for (const Case& c : cases) {
        EXPECT_GT(IconCoverage(c.icon, c.inside), 0.9f) << IconName(c.icon);
        EXPECT_LT(IconCoverage(c.icon, c.outside), 0.1f) << IconName(c.icon);
        const auto layers = IconLayers(c.icon);
        ASSERT_FALSE(layers.empty()) << IconName(c.icon);
        // The pixels of every layer are read through the first layer's texture, so the layers of
        // one icon have to share an atlas.
        const CpuImage* img = TextureRegistry::Get(layers[0].texture);
        ASSERT_NE(img, nullptr);
        // The atlas pixel at the inside point of the union is lit in some layer.
        int best = 0;
        // A layer may leave the inside point empty where another covers it, so the brightest value
        // over the layers counts.
        for (const IconLayer& l : layers) {
            // Maps icon space to the layer's part of the atlas: x = 0.5 becomes 0.5 * 0.5 + 0.5 =
            // 0.75 of the way from uv.x to uv.z.
            const float u = l.uv.x + (l.uv.z - l.uv.x) * (c.inside.x * 0.5f + 0.5f);
            const float v = l.uv.y + (l.uv.w - l.uv.y) * (c.inside.y * 0.5f + 0.5f);
            const int x = static_cast<int>(u * static_cast<float>(img->width));
            const int y = static_cast<int>(v * static_cast<float>(img->height));
            best = std::max(best, int(img->pixels[static_cast<size_t>(y * img->width + x)]));
        }
        EXPECT_GT(best, 200) << IconName(c.icon);
    }
    EXPECT_TRUE(IconLayers(Icon::None).empty());
}

TEST_F(UiTest, IconImagesDrawSquareLayersTintedByTheColour) {
    RectTransform* rt = Box("Gold", root(), Vec2(300, 100));
    auto* img = rt->GetComponent<Image>();
    img->icon = Icon::Coin;
    img->color = Vec4(1, 1, 1, 0.5f);
    const UiDrawList list = Draw();
    ASSERT_EQ(list.quads.size(), IconLayers(Icon::Coin).size());
    for (size_t i = 0; i < list.quads.size(); ++i) {
        const UiQuad& q = list.quads[i];
        EXPECT_EQ(q.shape, UiShape::Textured);
        // The largest square in a 300×100 box has side 100. It keeps the box's centre, which is
        // checked as the midpoint of two opposite corners.
        EXPECT_TRUE(Near(q.size, Vec2(100, 100))) << "fitted square";
        EXPECT_TRUE(Near((q.corners[0] + q.corners[2]) * 0.5f, Vec2(540, 960))) << "centred";
        EXPECT_FLOAT_EQ(q.colorTop.a, 0.5f);
        // A white image colour leaves the layer's own colour as it is, while the alpha of 0.5
        // above comes from the image.
        EXPECT_EQ(Vec3(q.colorTop), Vec3(IconLayers(Icon::Coin)[i].color));
    }
}

class TextWidgetTest : public UiTest {
protected:
    void SetUp() override {
        // The base SetUp must run first, because scene() and root() are used below to build the
        // label.
        UiTest::SetUp();
        textlayout::Fonts::ResetFamilyFiles();
        // The skip returns before rt and label are set; they stay null, but the test body does not
        // run either.
        if (!textlayout::Fonts::Available(textlayout::FontWeight::Regular)) GTEST_SKIP() << "no fonts installed";
        rt = CreateElement(scene(), "Label", root(), Vec2(600, 200));
        label = rt->gameObject().AddComponent<Text>();
        label->fontSize = 60;
    }
    RectTransform* rt = nullptr;
    Text* label = nullptr;
};

TEST_F(TextWidgetTest, DrawsGlyphsInsideItsRectangle) {
    label->SetNumber(1234567);
    EXPECT_EQ(label->text, "1,234,567");
    label->alignment = TextAnchor::MiddleCenter;
    const UiDrawList list = Draw();
    // Seven digits and two commas; the separators are glyphs too.
    ASSERT_EQ(list.quads.size(), 9u) << "one quad per visible character";
    // The extremes start far outside the screen on the wrong side, so the first quad replaces all
    // four. corners[0] is the lower left and corners[2] the upper right.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const UiQuad& q : list.quads) {
        EXPECT_EQ(q.shape, UiShape::Textured);
        EXPECT_NE(TextureRegistry::Get(q.texture), nullptr);
        left = std::min(left, q.corners[0].x), right = std::max(right, q.corners[2].x);
        bottom = std::min(bottom, q.corners[0].y), top = std::max(top, q.corners[2].y);
    }
    // Centred in the 600×200 box around the screen centre, within a few pixels of bearing.
    EXPECT_NEAR((left + right) / 2, 540, 4);
    // The tolerance is wider than the horizontal one because the line's height also has room for
    // descenders and tall letters, which digits do not fill evenly.
    EXPECT_NEAR((bottom + top) / 2, 960, 12);
    // The box edges are 540 - 300 = 240 and 540 + 300 = 840.
    EXPECT_GT(left, 240);
    EXPECT_LT(right, 840);
}

TEST_F(TextWidgetTest, KoreanLabelsUseTheFallbackFontAndOutlinesDrawUnderneath) {
    label->text = "\xEC\x8B\x9C\xEC\x9E\x91 Start";  // 시작 Start
    label->outlineWidth = 3;
    label->outlineColor = Vec4(0, 0, 0, 1);
    label->color = Vec4(1, 1, 1, 1);
    const UiDrawList list = Draw();
    // Two Hangul syllables and five Latin letters give 7 glyphs, the space adding none. Eight
    // outline copies and one fill make 63 quads, with the outline in the first 56 so that the fill
    // lands on top.
    ASSERT_EQ(list.quads.size(), 7u * 9u) << "eight outline copies and the fill";
    for (size_t i = 0; i < 7u * 8u; ++i) EXPECT_EQ(list.quads[i].colorTop, Vec4(0, 0, 0, 1)) << i;
    for (size_t i = 7u * 8u; i < list.quads.size(); ++i) EXPECT_EQ(list.quads[i].colorTop, Vec4(1)) << i;
    const textlayout::TextLayout& lay = label->Layout(*rt);
    // The layout itself holds each glyph once; the outline copies exist only in the draw list.
    ASSERT_EQ(lay.glyphs.size(), 7u);
    EXPECT_TRUE(lay.glyphs[0].fallback);
    EXPECT_TRUE(lay.glyphs[1].fallback);
    EXPECT_FALSE(lay.glyphs[2].fallback);
}

TEST_F(TextWidgetTest, RelaysOutOnlyWhenSomethingChanged) {
    label->text = "Stage 12";
    Draw();
    // Copied by value, because the draws below lay the label out again and the first position is
    // needed for comparison.
    const textlayout::GlyphQuad first = label->Layout(*rt).glyphs[0];
    // The alignment is assigned directly with no call to announce it, so the label has to notice
    // the change by itself on the next draw.
    label->alignment = TextAnchor::UpperRight;
    Draw();
    EXPECT_GT(label->Layout(*rt).glyphs[0].min.x, first.min.x) << "alignment change applied";
    // Back to the left, so that x can be compared with the first layout and only the screen size
    // differs.
    label->alignment = TextAnchor::UpperLeft;
    SetScreen(540, 960);
    Draw();
    const textlayout::GlyphQuad& small = label->Layout(*rt).glyphs[0];
    EXPECT_NEAR(small.min.x, first.min.x, 2.0f) << "same place in canvas units, give or take a raster pixel";
    EXPECT_NE(small.uv, first.uv) << "rasterised again at the smaller screen size";
}

TEST_F(UiTest, UiCameraConvertsBetweenScreenViewportAndWorld) {
    GameObject* camObject = scene().CreateObject("UICamera");
    auto* cam = camObject->AddComponent<UiCamera>();
    cam->SetScreenSize(1080, 1920);
    struct Case {
        float orthoSize;
        Vec3 camPos;
        Vec3 screen, world;
    };
    // orthographicSize is half the view's height: 5 gives 10 units over 1920 pixels, and a half
    // width of 5 * 1080 / 1920 = 2.8125. Screen z is the distance ahead of the camera, so 10 from
    // z = -10 lands on 0. Size 0 makes one pixel one world unit. In the last row screen (0, 0) is
    // the lower left corner, the camera position minus both half extents.
    const Case cases[] = {
        {0, {0, 0, 0}, {540, 960, 5}, {540, 960, 5}},             // pixel world
        {5, {0, 0, -10}, {540, 960, 10}, {0, 0, 0}},               // centred, 10 units tall
        {5, {0, 0, -10}, {1080, 1920, 10}, {2.8125f, 5, 0}},
        {5, {2, 1, 0}, {0, 0, 0}, {2 - 2.8125f, 1 - 5, 0}},
    };
    for (const Case& c : cases) {
        cam->orthographicSize = c.orthoSize;
        camObject->transform().SetPosition(c.camPos);
        // Screen to world is checked against the table and then back again; the viewport pair
        // below must reach the same world point, so the conversions cannot drift apart.
        const Vec3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(glm::length(w - c.world), 0, 1e-4) << c.orthoSize << " " << c.screen.x;
        EXPECT_NEAR(glm::length(cam->WorldToScreenPoint(w) - c.screen), 0, 1e-3);
        const Vec3 v = cam->ScreenToViewportPoint(c.screen);
        EXPECT_NEAR(glm::length(cam->ViewportToWorldPoint(v) - c.world), 0, 1e-4);
        EXPECT_NEAR(glm::length(cam->WorldToViewportPoint(c.world) - v), 0, 1e-4);
    }
}

TEST_F(UiTest, AWorldPointSeenByA3DCameraLandsOnTheCanvasAndBack) {
    // A canvas seen through an orthographic UI camera; a health bar follows a unit that a
    // perspective camera sees.
    GameObject* camObject = scene().CreateObject("UICamera");
    auto* cam = camObject->AddComponent<UiCamera>();
    cam->orthographicSize = 5;
    // The camera is linked before the size is set and a draw made. This test does not call
    // SetScreenSize itself, so the conversions below rely on the new size reaching the camera
    // through these steps.
    canvas->worldCamera = cam;
    RectTransform* bar = Box("HealthBar", root(), Vec2(120, 20));
    SetScreen(540, 960);
    Draw();

    // The aspect ratio has to match the 540×960 passed to ProjectToScreen, or x would come out
    // stretched.
    const Mat4 proj = Math::PerspectiveLH(60, 540.0f / 960.0f, 0.1f, 100);
    // A view matrix moves the world opposite to the camera, which therefore stands at (0, 3, -10).
    // A unit at (0, 3, 0) ends up at (0, 0, 10), straight ahead.
    const Mat4 view = glm::translate(Mat4(1), Vec3(0, -3, 10));  // camera 3 up, 10 back
    struct Case {
        Vec3 unit;
    };
    // The units lie at depths 10, 15 and 30, on the axis and to either side of it, so an error in
    // the perspective divide would show.
    for (const Case& c : {Case{{0, 3, 0}}, Case{{1, 4, 5}}, Case{{-2, 2, 20}}}) {
        const Vec3 screen = ProjectToScreen(proj * view, c.unit, 540, 960);
        // A point behind the camera would still project to some x and y; a positive z confirms the
        // unit is in front.
        ASSERT_GT(screen.z, 0);
        // The unit's depth is dropped and 0 passed instead: its distance from the perspective
        // camera has no meaning for the canvas.
        const Vec3 world = cam->ScreenToWorldPoint(Vec3(screen.x, screen.y, 0));
        bar->transform().SetPosition(world);
        // The bar has moved, so the canvas is drawn again before its screen position is read.
        Draw();
        EXPECT_TRUE(Near(bar->LocalToScreen(Vec2(0)), Vec2(screen), 0.01f)) << c.unit.y;
        EXPECT_TRUE(Near(Vec2(cam->WorldToScreenPoint(bar->transform().position())), Vec2(screen), 0.01f));
    }
    // The camera's point straight ahead is the screen centre.
    const Vec3 centre = ProjectToScreen(proj * view, Vec3(0, 3, 0), 540, 960);
    EXPECT_TRUE(Near(Vec2(centre), Vec2(270, 480), 0.01f));
    // z carries the view depth in world units, here the 10 between camera and unit, not a
    // normalised depth.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    // The bar is drawn at the canvas scale: 120 design units at half size.
    EXPECT_NEAR(glm::length(bar->screenCorners()[1] - bar->screenCorners()[0]), 60, 0.01);
}

}  // namespace
}  // namespace sk::ui::test
