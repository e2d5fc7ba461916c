/*
 * Turns touch scripts from JSON into lists of touches and back, and drives an Input with them.
 * TouchDriver hangs on the input's two poll hooks: before a poll it feeds the touches whose time
 * has come as finger 0, and after the poll it records what finger 0 did. Recorded times count from
 * RunReport's first play start, as do scripted ones unless the script counts from the run's start.
 * ParseTouchScript sorts by time, which the feeding loop relies on.
 */
#include "game/tools/touch_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/time/clock.h"
#include "game/tools/run_report.h"

namespace sk::game {
namespace {

// Coordinates outside this canvas are refused by the parser and clamped by the recorder, so a
// recorded position passes the parser's range check.
constexpr float kDesignW = 1080, kDesignH = 1920;

const char* phaseName(ScriptTouch::Phase p) {
    switch (p) {
        case ScriptTouch::Phase::Down: return "down";
        case ScriptTouch::Phase::Move: return "move";
        case ScriptTouch::Phase::Up: return "up";
    }
    return "?";
}

}  // namespace

std::optional<std::vector<ScriptTouch>> ParseTouchScript(const std::string& text, std::string& error) {
    // With exceptions turned off, bad text comes back as a discarded value instead of a throw.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object() || !j.contains("touches") || !j["touches"].is_array()) {
        error = "touches: needs a list of touches";
        return std::nullopt;
    }
    bool fromStart = false;
    if (j.contains("from")) {
        const auto& f = j["from"];
        if (f.is_string() && (f == "start" || f == "play")) fromStart = f == "start";
        else {
            error = "from: needs \"start\" or \"play\", not " + f.dump();
            return std::nullopt;
        }
    }
    std::vector<ScriptTouch> out;
    const auto& list = j["touches"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "touches[" + std::to_string(i) + "]";
        const auto& e = list[i];
        if (!e.is_object()) {
            error = at + ": needs an object with t, phase, x and y";
            return std::nullopt;
        }
        auto number = [&](const char* key, double lo, double hi, double& v) {
            if (!e.contains(key) || !e[key].is_number()) {
                error = at + "." + key + ": needs a number";
                return false;
            }
            v = e[key].get<double>();
            if (!std::isfinite(v) || v < lo || v > hi) {
                auto bound = [](double b) { return std::to_string(static_cast<long long>(b)); };
                error = at + "." + key + ": needs a number from " + bound(lo) + " to " + bound(hi) + ", not " +
                        e[key].dump();
                return false;
            }
            return true;
        };
        ScriptTouch t;
        t.fromStart = fromStart;
        double x = 0, y = 0;
        if (!number("t", 0, 1e7, t.t) || !number("x", 0, kDesignW, x) || !number("y", 0, kDesignH, y)) return std::nullopt;
        t.design = Vec2(static_cast<float>(x), static_cast<float>(y));
        // A missing phase, or one that is not a string, becomes empty text here and ends in the
        // error branch below.
        const std::string phase = e.contains("phase") && e["phase"].is_string() ? e["phase"].get<std::string>() : "";
        if (phase == "down") t.phase = ScriptTouch::Phase::Down;
        else if (phase == "move") t.phase = ScriptTouch::Phase::Move;
        else if (phase == "up") t.phase = ScriptTouch::Phase::Up;
        else {
            error = at + ".phase: needs down, move or up" + (e.contains("phase") ? ", not " + e["phase"].dump() : "");
            return std::nullopt;
        }
        out.push_back(t);
    }
    // Each touch goes at its own time; entries written out of order keep their order among equals.
    std::stable_sort(out.begin(), out.end(), [](const ScriptTouch& a, const ScriptTouch& b) { return a.t < b.t; });
    return out;
}

std::string TouchScriptText(const std::vector<ScriptTouch>& touches) {
    nlohmann::json list = nlohmann::json::array();
    for (const ScriptTouch& t : touches)
        list.push_back({{"t", t.t}, {"phase", phaseName(t.phase)}, {"x", t.design.x}, {"y", t.design.y}});
    nlohmann::json out{{"touches", list}};
    // One "from" covers a whole script, so the first touch speaks for the list; touches on
    // different clocks cannot be mixed in one text.
    if (!touches.empty() && touches.front().fromStart) out["from"] = "start";
    return out.dump(1) + "\n";
}

// The hooks capture `this`, which is why the destructor clears them; the input has to outlive the
// driver.
TouchDriver::TouchDriver(Input& input) : input_(input) {
    input_.beforePoll = [this] { BeforePoll(); };
    input_.afterPoll = [this] { AfterPoll(); };
}

TouchDriver::~TouchDriver() {
    input_.beforePoll = nullptr;
    input_.afterPoll = nullptr;
}

void TouchDriver::Play(std::vector<ScriptTouch> touches) {
    script_ = std::move(touches);
    next_ = 0;
}

void TouchDriver::BeforePoll() {
    const RunReport& report = RunReport::Get();
    if (next_ >= script_.size()) return;
    // The next touch decides the clock. One that counts from play waits, whatever its t, until
    // there is a first play start.
    const bool fromStart = script_[next_].fromStart;
    if (!fromStart && !report.playStart) return;
    // Recorded times come back through JSON; a hair of slack keeps them on their own frame.
    const double now = (fromStart ? Time::time() : report.PlayTime(Time::time())) + 1e-7;
    // Feeds everything due in one go, so touches that fell between two frames reach the same poll,
    // in order. With play started at 12.0, t = 0.5 goes out in the first frame whose time is 12.5
    // or later.
    while (next_ < script_.size() && script_[next_].t <= now) {
        const ScriptTouch& t = script_[next_++];
        const Vec2 p = DesignToScreen(t.design);
        switch (t.phase) {
            case ScriptTouch::Phase::Down: input_.FingerDown(0, p); break;
            case ScriptTouch::Phase::Move: input_.FingerMove(0, p); break;
            case ScriptTouch::Phase::Up: input_.FingerUp(0, p); break;
        }
    }
}

void TouchDriver::AfterPoll() {
    const RunReport& report = RunReport::Get();
    if (!recording_ || !report.playStart) return;
    const double t = report.PlayTime(Time::time());
    for (const Touch& touch : input_.touches()) {
        if (touch.fingerId != 0) continue;  // the game plays with one finger
        // A finger that rests writes nothing, and a cancelled touch is written as an up, so a
        // replayed drag still ends.
        ScriptTouch::Phase phase;
        if (touch.phase == TouchPhase::Began) phase = ScriptTouch::Phase::Down;
        else if (touch.phase == TouchPhase::Moved) phase = ScriptTouch::Phase::Move;
        else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) phase = ScriptTouch::Phase::Up;
        else continue;
        const Vec2 d = glm::clamp(ScreenToDesign(touch.position), Vec2(0), Vec2(kDesignW, kDesignH));
        recorded_.push_back({t, phase, d});
    }
}

bool TouchDriver::WriteRecording(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    // One test after closing is enough: a failed open leaves the stream in a failed state, and
    // writing and closing do not clear it.
    out << TouchScriptText(recorded_);
    out.close();
    if (!out) {
        error = "cannot write the recording " + path;
        return false;
    }
    return true;
}

}  // namespace sk::game
