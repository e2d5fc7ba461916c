// The command line of the game binary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace sk {

struct Options {
    bool headless = false;
    std::optional<int> frames;        // run this many frames, then exit 0
    std::optional<double> seconds;    // run this much game time, then exit 0
    double fps = 60;                  // step of the headless clock
    std::optional<unsigned long long> seed;
    std::string dataDir;              // empty: the user's data folder
    std::string assetsDir;            // empty: assets/ beside the binary
    LogLevel logLevel = LogLevel::Info;
    bool help = false;
    bool version = false;
    int windowWidth = 540, windowHeight = 960;
    std::string screenshot;           // PNG written after the last frame
    std::string demo;                 // toolkit showcase scene instead of the game
    bool noInstancing = false;
    bool start = false;               // press start after boot
    std::optional<int> stage;         // start this stage after boot
    std::string stageFile;            // play this stage file alone instead of the catalogue
    std::string popup;                // open this popup (class name) once the lobby is up
    std::string endStage;             // "clear" or "fail": end the stage once play runs
    std::string lang;                 // device language name
    bool offline = false;
    std::string ads = "fill";         // off, fill, nofill, offline
    std::string script;               // touches to play (JSON), from the first play start
    std::string record;               // every touch of the run written here at exit
    std::string report;               // the run's report (JSON) written here at exit
    bool bot = false;                 // the autoplay bot plays (implies starting play)
    std::optional<int> stages;        // with --bot: quit after this many stage plays
};

struct ParseResult {
    bool ok = true;
    std::string error;  // the message for a bad or unknown flag
};

// The upper limits of the numeric flags (the stage number is checked again against the
// catalogue once it is loaded).
constexpr long long kMaxFrames = 1000000000;
constexpr double kMaxSeconds = 10000000;
constexpr long long kMaxStage = 1000000;

// Parses argv into `out`; a bad or unknown flag gives ok = false and a message naming it.
ParseResult ParseOptions(int argc, char** argv, Options& out);
std::string UsageText();
// A language --lang accepts: a name ("Korean") or a locale ("ko_KR"); and the names, listed.
bool KnownLanguage(const std::string& text);
std::string KnownLanguageNames();
// The first log line of a run: "slingkeep 0.1.0 started: pid 4242, arguments: --headless
// --seconds 6" (an argument with spaces or quotes is quoted).
std::string RunLine(const std::string& version, int argc, char** argv, long pid);
// $XDG_DATA_HOME/slingkeep, or ~/.local/share/slingkeep.
std::string DefaultDataDir();

}  // namespace sk
