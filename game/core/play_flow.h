// The play flow as the simulation under it sees it: whether a stage is being played, the scene's
// main light, and where a stage's end goes. GamePlayManager (game/flow) installs itself when it
// wakes; until then nothing is being played, there is no light, and an end goes nowhere.
#pragma once

namespace sk { class GameObject; }

namespace sk::game {

struct PlayFlow {
    bool (*isStartPlay)() = nullptr;
    GameObject* (*light)() = nullptr;
    void (*stageClear)(bool skipStage, float resultPopupTime) = nullptr;
    void (*stageFail)() = nullptr;

    static void Install(const PlayFlow& flow);
    // A stage is being played: after its play started, before its end.
    static bool IsStartPlay();
    // The light fighters cast their shadows from; none when it is gone.
    static GameObject* Light();
    // The stage ended with a clear (the result shows after `resultPopupTime` s) or a fail.
    static void StageClear(bool skipStage, float resultPopupTime);
    static void StageFail();
};

}  // namespace sk::game
