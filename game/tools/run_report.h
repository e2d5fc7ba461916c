// What one run of the game did, for automation and tests: the seed and clock, the seats a
// script can aim from, every throw and where its flight ended, the flight counters, and the
// result of every stage played. One per process, filled from the game's events as each frame's
// drain delivers them (it subscribes when the program starts); the app writes it as JSON at
// exit (--report). Fields are an interface: add, never rename or drop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/math.h"
#include "engine/scene/handle.h"

namespace sk {
class FrameProfile;
}

namespace sk::game {

class RunReport {
public:
    static RunReport& Get();
    // Back to an empty report (a new run; tests).
    void Reset();

    struct Seat {
        int no = 0;
        Vec2 design{0};  // centre in design pixels of the 1080×1920 canvas, (0, 0) top left
    };
    struct Throw {
        double t = 0;                 // game seconds since the run's first play start
        int seat = 0;                 // the seat's character number
        Vec3 target{0};               // the aim point at release
        std::optional<Vec3> landed;   // where the flight ended; none while flying or drowned
        Handle character;             // the thrown character's PlayerThrow
    };
    struct StageRun {
        int stage = 0;
        std::string name;             // as the HUD names it in English: "Stage 5", "Bonus 3"
        std::string list = "main";    // "main", or "bonus" for the stage list's second tab
        std::string result = "none";  // "clear", "fail" or "none" (still playing, or left)
        double start = 0;             // game time of its play start
        double seconds = 0;           // game seconds from play start to its end
        bool open = true;             // still playing
        int throws = 0;               // throws from the launcher during its play
        int enemiesKilled = 0;        // enemies that died during its play, spawned ones too
        int castlesLost = 0;          // castles (the base among them) that fell
        int gold = 0;                 // gold its result screen paid
        long long rssKb = -1;         // resident memory of the process when it ended (-1: unknown)
    };

    unsigned long long seed = 0;
    long long frames = 0;
    double fps = 0;
    std::vector<Seat> seats;
    std::vector<Throw> throws;
    int copies = 0;         // gate copies made
    int landings = 0;       // flights that ended on the floor, an enemy or a landing zone
    int deaths = 0;         // characters that died
    int charactersMax = 0;  // most characters in play at one time
    std::vector<StageRun> stages;
    // What the player was shown, in order ("lobby", "play", "result_clear", "result_fail",
    // popups by class name), and the saved gold, both as of the end of the run.
    std::vector<std::string> screens;
    std::optional<int> gold;
    // The saved stage to play next, passes through the list, and a clear's reward its result
    // screen has not paid yet, as of the end of the run.
    std::optional<int> playStage, stageLoop, pendingGold;
    // The global notices shown, in order, by element name ("NotifyNotSaving").
    std::vector<std::string> notices;
    std::optional<double> playStart;  // game time of the run's first play start
    std::vector<Vec3> landingPoints;  // where every flight ended, in order (not in the JSON)
    // The runtime's frame profile, written as "profile": per stage of the frame, the mean and
    // max milliseconds over the run. None: no "profile" field.
    const FrameProfile* profile = nullptr;

    // Game seconds since the first play start (0 before it).
    double PlayTime(double now) const { return playStart ? now - *playStart : 0.0; }

    void PlayStarted(int stageNo, double now, const std::string& list = "main", const std::string& name = {});
    void StageEnded(const std::string& result, double now);
    void AddThrow(double now, int seat, const Vec3& target, Handle character);
    // The flight of `character` (a thrown one or a gate copy) ended at `position`: one more
    // landing, and the latest of its throws still open lands there.
    void FlightEnded(Handle character, const Vec3& position);
    void CharactersInPlay(int count);
    // Counters of the stage being played (or, for gold, the last one played: the result
    // screen pays after the stage has ended). Nothing before the first play start.
    void EnemyKilled();
    void CastleLost();
    void GoldPaid(int gold);
    // Noting a screen, by the rule of events::ScreenShown.
    void ScreenShown(const std::string& name, bool popup, bool replacesLast);

    // The process's resident memory in kB (VmRSS of /proc/self/status); -1 where it cannot be read.
    static long long ResidentKb();

    // The report as of game time `now` (a stage still playing counts its seconds up to now).
    nlohmann::json ToJson(double now) const;
    // Writes ToJson(now) to `path`; false with `error` set when the file cannot be written.
    bool Write(const std::string& path, double now, std::string& error) const;
};

}  // namespace sk::game
