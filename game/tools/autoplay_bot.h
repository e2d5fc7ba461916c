// The autoplay bot (--bot): a player made of code. It sees what a player sees (the seats and
// whether they are ready, the enemies and where they walk, the gates, the aim marker) and acts
// only with one finger through the real input path: it presses the lobby's start button, drags
// from a ready seat and lifts to throw, and presses the result screen's buttons (next after a
// clear, restart after a fail). Its touches are finger 0, so a --record of a bot run replays
// with --start --script. One per run, on its own scene object; lives until the run quits.
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/object.h"

namespace sk {
class Camera;
namespace ui {
class RectTransform;
}
}  // namespace sk

namespace sk::game {

class Enemy;
class Stage;
class StageCharacterSlot;

class AutoplayBot : public Component {
public:
    // Stage plays before the bot quits the run; 0: play on until the list has been played
    // through to its end (or a stage has failed `maxFailsInARow` times in a row).
    int stageLimit = 0;
    int maxFailsInARow = 3;

    void Update() override;

    // Where the bot wants a character of `kind` thrown from `seat` to meet `enemy` walking at
    // `velocity` (world units per second): the aim point for the marker. For tests.
    static Vec3 PlanAim(const std::string& kind, const Vec3& seat, const Vec3& enemy, const Vec3& velocity,
                        float enemyHeight, const Stage* stage);

    // The floor point to aim at so the arc from `seat` runs through a pickup at `pickup`.
    static Vec3 PlanPickup(const Vec3& seat, const Vec3& pickup);

private:
    struct Tracked {
        Ref<Enemy> enemy;
        Vec3 position{0};
        Vec3 velocity{0};
    };
    enum class Drag { None, Down, Aiming };

    void Play(Stage& stage, Camera& cam);
    void TrackEnemies(Stage& stage);
    // The enemy to throw at next: the one nearest the castles, listed enemies first.
    const Tracked* ChooseTarget() const;
    // The shown widget with this id, the top one of several (ui::FindShownTop), or null.
    ui::RectTransform* Shown(const char* id) const;
    // Presses the widget `rt` at its centre (down this frame, up the next); false for none, or
    // while the last press is too recent.
    bool Tap(ui::RectTransform* rt);
    void Finger(int phase, const Vec2& screen);
    void LogFinishedStages();
    void Finish(const std::string& why);

    Drag drag_ = Drag::None;
    Ref<StageCharacterSlot> seat_;
    std::string kind_;
    Ref<Enemy> target_;
    Vec3 aim_{0};       // world point the marker should reach
    Vec2 finger_{0};    // where the finger is, screen pixels
    int moves_ = 0;
    bool waitFrame_ = false;   // the last touch has not been seen by a whole frame yet
    bool primed_ = false;      // the cursor passed over the target once in this drag
    bool lift_ = false;        // lift the finger on the next frame
    Vec2 liftAt_{0};
    std::vector<Tracked> tracked_;
    double lastTrack_ = -1;
    double nextThrow_ = 0;     // game time before which no new drag starts
    size_t logged_ = 0;        // stage runs of the report already logged
    int fails_ = 0;            // fails of the current stage in a row
    bool quitAfterPay_ = false;
    int pickupTries_ = 0;      // throws made for the current stage's collectible
    Ref<Stage> stage_;         // the stage those throws were made in
    bool done_ = false;
};

}  // namespace sk::game
