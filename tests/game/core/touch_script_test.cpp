// Touch scripts: what a script may hold and how a bad one is refused (naming the entry), the
// design-pixel mapping onto the screen, and a recording that reads back as the script it was.
#include <gtest/gtest.h>

#include "game/tools/touch_script.h"
#include "support/game_fixture.h"

namespace sk::game {
namespace {

// Each script test feeds JSON text to ParseTouchScript, which gives back either a list of touches
// or an empty result with a message in the error string. Accepted lists go through TouchScriptText
// and are parsed a second time, so the writer is judged by what the reader makes of its text and
// not by its exact wording. The mapping test uses no script: it sets a screen size on the
// fixture's input and converts single points in both directions.
TEST(TouchScriptTest, BadScriptsAreRefusedNamingTheEntry) {
    struct Case {
        const char* text;
        // Looked for as a part of the message, so a row may leave off the end: "needs a number"
        // also fits "needs a number from 0 to 1080".
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "touches: needs a list"},
        {R"({"touches": {}})", "touches: needs a list"},
        {R"({"touches": [7]})", "touches[0]: needs an object"},
        {R"({"touches": [{"t": 0, "phase": "down", "x": 1, "y": 2}, {"phase": "up", "x": 1, "y": 2}]})", "touches[1].t: needs a number"},
        {R"({"touches": [{"t": -1, "phase": "down", "x": 1, "y": 2}]})", "touches[0].t: needs a number from 0"},
        {R"({"touches": [{"t": 1, "phase": "drag", "x": 1, "y": 2}]})", "touches[0].phase: needs down, move or up, not \"drag\""},
        {R"({"touches": [{"t": 1, "x": 1, "y": 2}]})", "touches[0].phase: needs down, move or up"},
        {R"({"touches": [{"t": 1, "phase": "up", "x": 1081, "y": 2}]})", "touches[0].x: needs a number from 0 to 1080"},
        {R"({"touches": [{"t": 1, "phase": "up", "x": 1, "y": "top"}]})", "touches[0].y: needs a number"},
        {R"({"from": "boot", "touches": []})", "from: needs \"start\" or \"play\", not \"boot\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseTouchScript(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(TouchScriptTest, GoodScriptReadsInTimeOrderAndWritesBackTheSame) {
    std::string error;
    // The entries stand at 0.5, 0.9 and 0.6, so the parser has to sort them by t: the move lands
    // at index 1 and the up at index 2.
    auto touches = ParseTouchScript(R"({"touches": [
        {"t": 0.5, "phase": "down", "x": 540, "y": 1500},
        {"t": 0.9, "phase": "up", "x": 600, "y": 1200},
        {"t": 0.6, "phase": "move", "x": 560, "y": 1400.5}]})", error);
    ASSERT_TRUE(touches) << error;
    ASSERT_EQ(touches->size(), 3u);
    EXPECT_EQ((*touches)[1].phase, ScriptTouch::Phase::Move);
    EXPECT_EQ((*touches)[1].design, Vec2(560, 1400.5f));
    EXPECT_EQ((*touches)[2].t, 0.9);
    auto again = ParseTouchScript(TouchScriptText(*touches), error);
    ASSERT_TRUE(again) << error;
    for (size_t i = 0; i < touches->size(); ++i) {
        EXPECT_EQ((*again)[i].t, (*touches)[i].t);
        EXPECT_EQ((*again)[i].phase, (*touches)[i].phase);
        EXPECT_EQ((*again)[i].design, (*touches)[i].design);
    }
}

TEST(TouchScriptTest, ScriptCountingFromTheRunsStartKeepsItsTimeBase) {
    std::string error;
    // The script's one "from" ends up on the touch as fromStart. TouchScriptText is given nothing
    // but the touches, so that flag is what lets it write the time base back.
    auto touches = ParseTouchScript(R"({"from": "start", "touches": [{"t": 2.5, "phase": "down", "x": 100, "y": 100}]})", error);
    ASSERT_TRUE(touches) << error;
    EXPECT_TRUE(touches->front().fromStart);
    auto again = ParseTouchScript(TouchScriptText(*touches), error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->front().fromStart);
    auto play = ParseTouchScript(R"({"touches": [{"t": 2.5, "phase": "down", "x": 100, "y": 100}]})", error);
    ASSERT_TRUE(play) << error;
    EXPECT_FALSE(play->front().fromStart);
}

class TouchMappingTest : public test::GameFixture {};

TEST_F(TouchMappingTest, DesignPixelsFromTheTopLeftMapOntoTheScreen) {
    // Half the design size of 1080 by 1920, so both axes scale by 0.5 and y is turned over: design
    // y 1500 lies 420 above the bottom edge, which gives screen y 210.
    input().SetScreenSize(540, 960);
    EXPECT_EQ(DesignToScreen({0, 0}), Vec2(0, 960));        // top left
    EXPECT_EQ(DesignToScreen({1080, 1920}), Vec2(540, 0));  // bottom right
    EXPECT_EQ(DesignToScreen({540, 1500}), Vec2(270, 210));
    EXPECT_EQ(ScreenToDesign({270, 210}), Vec2(540, 1500));
}

}  // namespace
}  // namespace sk::game
