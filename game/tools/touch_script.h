// Scripted and recorded touches (--script, --record). A script is JSON:
//   {"touches": [{"t": 0.5, "phase": "down", "x": 540, "y": 1500}, ...]}
// with `t` in game seconds after the run's first play start (or, with "from": "start" beside
// "touches", after the run's start, for touches in the lobby and its popups), `phase` "down",
// "move" or "up", and
// x, y in design pixels of the 1080×1920 canvas with (0, 0) at the top left. The player feeds
// each touch into the real input path (as finger 0) just before the poll of the first frame at
// or after its t; the recorder writes every touch the polls saw from the first play start on, in
// the same format, so a run replays exactly with the same seed and frame rate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input.h"
#include "game/core/design_space.h"

namespace sk::game {

struct ScriptTouch {
    enum class Phase { Down, Move, Up };
    double t = 0;
    Phase phase = Phase::Down;
    Vec2 design{0};
    // `t` counts from the run's start instead of the first play start.
    bool fromStart = false;
};

// Parses a script's text. On failure returns none and sets `error` to a message that names the
// entry ("touches[3].phase: needs down, move or up, not \"drag\"").
std::optional<std::vector<ScriptTouch>> ParseTouchScript(const std::string& text, std::string& error);
// The script text of `touches`.
std::string TouchScriptText(const std::vector<ScriptTouch>& touches);

// Feeds a script and/or records touches through the hooks of one Input. Lives as long as the
// runtime that owns the input.
class TouchDriver {
public:
    explicit TouchDriver(Input& input);
    ~TouchDriver();
    TouchDriver(const TouchDriver&) = delete;
    TouchDriver& operator=(const TouchDriver&) = delete;

    void Play(std::vector<ScriptTouch> touches);
    void Record(bool on) { recording_ = on; }
    const std::vector<ScriptTouch>& recorded() const { return recorded_; }
    // Touches of the script not yet fed.
    int pending() const { return static_cast<int>(script_.size() - next_); }
    bool WriteRecording(const std::string& path, std::string& error) const;

private:
    void BeforePoll();
    void AfterPoll();

    Input& input_;
    std::vector<ScriptTouch> script_;
    size_t next_ = 0;
    bool recording_ = false;
    std::vector<ScriptTouch> recorded_;
};

}  // namespace sk::game
