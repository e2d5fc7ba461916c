/*
 * Keeps a running account of one run of the game and writes it out as JSON. Follow subscribes one
 * visitor to the game's events, which passes the events it knows to the single report that Get
 * returns. PlayStarted opens an entry at the back of `stages`; throws, kills and castle losses
 * count towards it until StageEnded or the next PlayStarted closes it. ToJson builds a document
 * from the state without changing it, and Write puts that document in a file.
 */
#include "game/tools/run_report.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/frame_profile.h"
#include "game/core/game_events.h"
#include "game/core/singleton.h"

namespace sk::game {
namespace {
nlohmann::json vec(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// The report follows the game's events: each handler is the one place its fields change.
Subscription Follow(RunReport& r) {
    using namespace events;
    // The handler holds the report by reference, so the report must outlive the subscription and
    // stay at one address. Events without a branch below are ignored, as the chain has no final
    // else.
    return GameEvents::Get().OnAny([&r](const GameEvent& event) {
        std::visit(
            [&r](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, StageStarted>) r.PlayStarted(e.stage, e.time, e.list, e.name);
                else if constexpr (std::is_same_v<E, StageEnded>) r.StageEnded(e.result, e.time);
                else if constexpr (std::is_same_v<E, SeatsPlaced>) {
                    r.seats.clear();
                    for (const auto& s : e.seats) r.seats.push_back({s.no, s.design});
                } else if constexpr (std::is_same_v<E, Thrown>) r.AddThrow(e.time, e.seat, e.target, e.character);
                else if constexpr (std::is_same_v<E, Landed>) r.FlightEnded(e.character, e.position);
                else if constexpr (std::is_same_v<E, Copied>) ++r.copies;
                else if constexpr (std::is_same_v<E, CharactersInPlay>) r.CharactersInPlay(e.count);
                else if constexpr (std::is_same_v<E, CharacterDied>) ++r.deaths;
                else if constexpr (std::is_same_v<E, EnemyDied>) r.EnemyKilled();
                else if constexpr (std::is_same_v<E, CastleLost>) r.CastleLost();
                else if constexpr (std::is_same_v<E, GoldPaid>) r.GoldPaid(e.gold);
                else if constexpr (std::is_same_v<E, ProgressHeld>) {
                    r.gold = e.gold;
                    r.playStage = e.playStage;
                    r.stageLoop = e.stageLoop;
                    r.pendingGold = e.pendingGold;
                } else if constexpr (std::is_same_v<E, NoticeShown>) r.notices.push_back(e.name);
                else if constexpr (std::is_same_v<E, EndedWhileLoading>) r.screens = {"loading"};
                else if constexpr (std::is_same_v<E, ScreenShown>) r.ScreenShown(e.name, e.popup, e.replacesLast);
            },
            event);
    });
}

// Listening from the program's start (the report is linked only into programs that read it),
// so the first frame's events are counted too.
[[maybe_unused]] const bool kFollowing = (RunReport::Get(), true);
}  // namespace

RunReport& RunReport::Get() {
    static RunReport report;
    // Made after `report` and so destroyed before it at exit, since the handler refers to that
    // object. Being static, it subscribes once however often Get is called.
    static Subscription following = Follow(report);
    // Tests start every run from an empty report, as a fresh process does.
    static const bool registered = (SingletonStatics::RegisterReset([] { RunReport::Get().Reset(); }), true);
    (void)registered;
    return report;
}

// Assigns in place, so the object keeps its address and the subscription still points at it. Seed,
// fps and the profile pointer are emptied too and have to be set again for a new run.
void RunReport::Reset() { *this = RunReport{}; }

void RunReport::PlayStarted(int stageNo, double now, const std::string& list, const std::string& name) {
    // Set by the first start alone: throw times and touch script times count from it, so a later
    // stage must not move it. With starts at 12 and 80, a throw at 85 has t = 73.
    if (!playStart) playStart = now;
    // A stage left for the lobby or replayed before its end keeps "none" and stops counting.
    if (!stages.empty() && stages.back().open) {
        stages.back().open = false;
        stages.back().seconds = now - stages.back().start;
        stages.back().rssKb = ResidentKb();
    }
    StageRun run;
    run.stage = stageNo;
    run.list = list;
    run.name = name.empty() ? "Stage " + std::to_string(stageNo) : name;
    run.start = now;
    stages.push_back(std::move(run));
}

void RunReport::StageEnded(const std::string& result, double now) {
    if (stages.empty() || !stages.back().open) return;
    stages.back().open = false;
    stages.back().result = result;
    stages.back().seconds = now - stages.back().start;
    stages.back().rssKb = ResidentKb();
}

long long RunReport::ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // For a line like "VmRSS:   51200 kB", rfind at position 0 tests for the prefix; strtoll then
    // skips the blanks after its six characters and stops at the unit, giving 51200.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The throw is listed even with no stage open but counts for a stage only while that stage is
// open, so throws_total can exceed the sum of the stages' throws.
void RunReport::AddThrow(double now, int seat, const Vec3& target, Handle character) {
    throws.push_back({PlayTime(now), seat, target, std::nullopt, character});
    if (!stages.empty() && stages.back().open) ++stages.back().throws;
}

void RunReport::EnemyKilled() {
    if (!stages.empty() && stages.back().open) ++stages.back().enemiesKilled;
}

void RunReport::CastleLost() {
    if (!stages.empty() && stages.back().open) ++stages.back().castlesLost;
}

void RunReport::GoldPaid(int gold) {
    if (!stages.empty()) stages.back().gold += gold;
}

void RunReport::FlightEnded(Handle h, const Vec3& position) {
    ++landings;
    landingPoints.push_back(position);
    // Newest first, because one character may be thrown again. The search ends at its latest throw
    // even if that has landed already, so an older throw is not filled in instead. A handle with
    // no throw adds just the landing and its point.
    for (auto it = throws.rbegin(); it != throws.rend(); ++it)
        if (it->character == h) {
            if (!it->landed) it->landed = position;
            return;
        }
}

void RunReport::ScreenShown(const std::string& name, bool popup, bool replacesLast) {
    // Replace first, compare second. With lobby and play on the list, a replacing non-popup
    // "lobby" removes play, finds lobby at the back and adds nothing. Popups skip the comparison,
    // so one shown twice in a row is listed twice.
    if (replacesLast && !screens.empty()) screens.pop_back();
    if (popup || screens.empty() || screens.back() != name) screens.push_back(name);
}

void RunReport::CharactersInPlay(int count) { charactersMax = std::max(charactersMax, count); }

nlohmann::json RunReport::ToJson(double now) const {
    nlohmann::json j;
    j["seed"] = seed;
    j["frames"] = frames;
    j["fps"] = fps;
    // Set to an array up front, since a json value that nothing is pushed to would be written as
    // null instead of [].
    j["seats"] = nlohmann::json::array();
    for (const Seat& s : seats) j["seats"].push_back({{"no", s.no}, {"x", s.design.x}, {"y", s.design.y}});
    j["throws"] = nlohmann::json::array();
    for (const Throw& t : throws)
        j["throws"].push_back({{"t", t.t},
                               {"seat", t.seat},
                               {"target", vec(t.target)},
                               {"landed", t.landed ? vec(*t.landed) : nlohmann::json(nullptr)}});
    j["copies"] = copies;
    j["landings"] = landings;
    j["deaths"] = deaths;
    j["characters_max"] = charactersMax;
    j["throws_total"] = throws.size();
    j["stages"] = nlohmann::json::array();
    for (const StageRun& s : stages) {
        j["stages"].push_back({{"stage", s.stage},
                               {"name", s.name},
                               {"list", s.list},
                               {"result", s.result},
                               {"seconds", s.open ? now - s.start : s.seconds},
                               {"throws", s.throws},
                               {"enemies_killed", s.enemiesKilled},
                               {"castles_lost", s.castlesLost},
                               {"gold", s.gold},
                               {"rss_kb", s.open ? ResidentKb() : s.rssKb}});
    }
    j["screens"] = screens;
    j["gold"] = gold ? nlohmann::json(*gold) : nlohmann::json(nullptr);
    auto opt = [](const std::optional<int>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
    j["play_stage"] = opt(playStage);
    j["stage_loop"] = opt(stageLoop);
    j["pending_gold"] = opt(pendingGold);
    j["notices"] = notices;
    if (profile) {
        nlohmann::json p;
        p["frames"] = profile->frames();
        for (int i = 0; i < FrameProfile::kStages; ++i) {
            const auto s = static_cast<FrameStage>(i);
            p["stages"][FrameProfile::Name(s)] = {{"mean_ms", profile->MeanMs(s)}, {"max_ms", profile->MaxMs(s)}};
        }
        j["profile"] = std::move(p);
    }
    return j;
}

bool RunReport::Write(const std::string& path, double now, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot write the report file " + path;
        return false;
    }
    out << ToJson(now).dump(1) << "\n";
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the test below.
    out.close();
    if (!out) {
        error = "cannot write the report file " + path;
        return false;
    }
    return true;
}

}  // namespace sk::game
