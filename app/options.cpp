/*
 * Turns the command line into an Options struct, one flag at a time, and stops at the first bad
 * argument with a message for the user. Numbers must use up their whole text, and ranges are
 * checked before a value is narrowed to int. Rules that involve two flags wait until all arguments
 * are read, so flag order does not matter to them. Beside the parser stand the help text, the log
 * line that records a run's arguments and the default data folder, which only build strings.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/platform/device.h"

namespace sk {
namespace {

// The end check makes the whole text count: "12x", "" and " 5" all fail, and so does a number too
// big for long long. A minus sign is accepted, so callers check the lower bound themselves.
bool parseInt(const std::string& s, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// strtod stops at the first character it cannot use, so comparing end with the text's end rejects
// "1.5s". It also reads "inf" and "nan" as numbers; the caller's range test has to turn those
// away.
bool parseDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// 1000 and 10000000, not 1e+03.
std::string number(double v) {
    // At 15 significant digits even a sign, a point and a three-digit exponent fit well inside 32
    // bytes.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

// The text is tried as a language name first and read as a locale only when no name matches. A
// name that maps to Unknown is refused without the locale attempt.
bool KnownLanguage(const std::string& text) {
    const auto named = LanguageFromName(text);
    return named ? *named != SystemLanguage::Unknown : LanguageFromLocale(text) != SystemLanguage::Unknown;
}

std::string KnownLanguageNames() {
    std::string names;
    // Relies on Unknown being the last enumerator and on the values before it running from 0
    // without gaps.
    for (int i = 0; i < static_cast<int>(SystemLanguage::Unknown); ++i)
        names += std::string(i ? ", " : "") + LanguageName(static_cast<SystemLanguage>(i));
    return names;
}

std::string RunLine(const std::string& version, int argc, char** argv, long pid) {
    std::string line = "slingkeep " + version + " started: pid " + std::to_string(pid) + ", arguments:";
    if (argc <= 1) line += " (none)";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An empty argument, or one holding a space, tab, quote or backslash, is quoted so that
        // argument borders stay visible in the log: the single argument a b is written "a b".
        // Inside the quotes only double quotes and backslashes get a backslash in front.
        const bool plain = !a.empty() && a.find_first_of(" \t\"'\\") == std::string::npos;
        if (plain) {
            line += " " + a;
            continue;
        }
        line += " \"";
        for (char c : a) line += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
        line += "\"";
    }
    return line;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset and falls through to the next choice. The
    // last resort is relative, so it lands in the current working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/slingkeep";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/slingkeep";
    return "slingkeep-data";
}

// The defaults, demo names and popup names below are plain text, so a change to any of them in the
// code needs the same change here.
std::string UsageText() {
    return "Usage: slingkeep [options]\n"
           "  --headless              run without a window or GPU\n"
           "  --frames N              run N frames, then exit\n"
           "  --seconds S             run S seconds of game time, then exit\n"
           "  --fps F                 step of the headless clock in frames per second (default 60)\n"
           "  --seed N                seed of the random generator\n"
           "  --data-dir DIR          saves, settings and logs (default $XDG_DATA_HOME/slingkeep)\n"
           "  --assets DIR            the read-only data folder (default: assets/ beside the binary)\n"
           "  --log-level LEVEL       info, warning or error (default info)\n"
           "  --window WxH            window size (default 540x960)\n"
           "  --screenshot FILE       write the last frame to a PNG file\n"
           "  --demo NAME             a showcase scene: crowd, characters, enemies, fighters or shakeoff\n"
           "  --no-instancing         draw crowds without GPU instancing\n"
           "  --start                 press the lobby's start button after boot (default: wait in the lobby)\n"
           "  --stage N               start stage N, as the stage list does\n"
           "  --stage-file FILE       play this one stage file instead of the catalogue (authoring);\n"
           "                          starts play after boot\n"
           "  --end-stage clear|fail  once play runs, end the stage with the play HUD's debug\n"
           "                          Clear or Fail button (implies --start)\n"
           "  --popup NAME            once the lobby is up, open the popup of class NAME through its\n"
           "                          popup manager entry (screenshots): UIPopup_Setting, UIPopup_Rate,\n"
           "                          UIPopup_StageList, UIPopup_Inventory, UIPopup_StuffInventory,\n"
           "                          UIPopup_StuffNotify (item 1), UIPopup_NewCharacter (skin 3),\n"
           "                          UIPopup_GetCharacter (skin 2)\n"
           "  --lang NAME             device language (English, Korean, ...)\n"
           "  --offline               report the network as unreachable\n"
           "  --ads MODE              ad stand-in: off, fill, nofill or offline\n"
           "  --script FILE           play the touches of FILE (JSON) from the first play start\n"
           "                          (or from the run's start with \"from\": \"start\")\n"
           "  --record FILE           write every touch of the run to FILE at exit (--script format)\n"
           "  --report FILE           write what the run did to FILE (JSON) at exit\n"
           "  --bot                   the autoplay bot plays through the real touch path: start,\n"
           "                          throws, the result's buttons; one log line per stage played\n"
           "  --stages N              with --bot: quit after N stage plays (default: to the list's end)\n"
           "  --help                  this text\n"
           "  --version               the version\n";
}

// Fills o as it goes, so after a failure it holds the flags read before the bad one. A flag given
// twice keeps its last value. --help does not end the parse: a bad flag after it still fails.
ParseResult ParseOptions(int argc, char** argv, Options& o) {
    auto fail = [](std::string msg) { return ParseResult{false, std::move(msg)}; };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasInline = false;
        // Only the first equals sign splits, so --report=a=b.json gives the flag --report and the
        // value a=b.json. The value is copied out before a is cut down to the bare flag name.
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasInline = true;
        }
        // Moves i past the value when it comes from the next argument, so a branch must call this
        // just once. That argument is taken even if it looks like a flag: "--demo --headless" asks
        // for a demo called --headless. An inline "--demo=" yields an empty string, not nullopt,
        // which is why emptiness is tested separately.
        auto takesValue = [&](const std::string&) -> std::optional<std::string> {
            if (hasInline) return value;
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto need = [&](std::optional<std::string>& v) { return v.has_value(); };

        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--frames" || a == "--seed") {
            // Each message names the flag's whole range.
            const long long most = a == "--frames" ? kMaxFrames : std::numeric_limits<long long>::max();
            auto v = takesValue(a);
            long long n = 0;
            // The test for a missing value must come first, since the later ones dereference v.
            // For --frames the upper limit is checked before the cast to int; for --seed it is the
            // type's own maximum, and parseInt already refuses anything larger.
            if (!need(v) || !parseInt(*v, n) || n < 0 || n > most)
                return fail(a + " needs a whole number from 0 to " + std::to_string(most) + (v ? ", not \"" + *v + "\"" : ""));
            if (a == "--frames") o.frames = static_cast<int>(n);
            else o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--seconds" || a == "--fps") {
            const bool fps = a == "--fps";
            // The lower limit of 1 for --fps also keeps the frame step, computed elsewhere as 1.0
            // / fps, from dividing by zero.
            const double least = fps ? 1 : 0, most = fps ? 1000 : kMaxSeconds;
            auto v = takesValue(a);
            double d = 0;
            // Written as negated comparisons so that NaN, for which every comparison is false, is
            // refused too.
            if (!need(v) || !parseDouble(*v, d) || !(d >= least) || !(d <= most))
                return fail(a + " needs a number from " + number(least) + " to " + number(most) +
                            (v ? ", not \"" + *v + "\"" : ""));
            (fps ? o.fps : o.seconds.emplace()) = d;
        } else if (a == "--data-dir" || a == "--assets") {
            auto v = takesValue(a);
            if (!need(v) || v->empty()) return fail(a + " needs a folder");
            (a == "--data-dir" ? o.dataDir : o.assetsDir) = *v;
        } else if (a == "--log-level") {
            auto v = takesValue(a);
            if (!need(v)) return fail("--log-level needs info, warning or error");
            if (*v == "info") o.logLevel = LogLevel::Info;
            else if (*v == "warning") o.logLevel = LogLevel::Warning;
            else if (*v == "error") o.logLevel = LogLevel::Error;
            else return fail("--log-level needs info, warning or error, not \"" + *v + "\"");
        } else if (a == "--window") {
            auto v = takesValue(a);
            long long w = 0, h = 0;
            const auto x = v ? v->find('x') : std::string::npos;
            // For 1280x720 the x is at index 4, giving "1280" and "720". A second x ends up in the
            // height text and fails parseInt. The npos test must precede both substr calls.
            if (!need(v) || x == std::string::npos || !parseInt(v->substr(0, x), w) ||
                !parseInt(v->substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("--window needs a size WxH from 64x64 to 8192x8192" + (v ? ", not \"" + *v + "\"" : ""));
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (a == "--screenshot" || a == "--demo" || a == "--lang") {
            auto v = takesValue(a);
            // An empty value is refused because an empty string in Options means the flag was not
            // given.
            if (!need(v) || v->empty()) return fail(a + " needs a value");
            // The check only validates; the text is stored as typed.
            if (a == "--lang" && !KnownLanguage(*v))
                return fail("--lang needs a language name or a locale such as ko_KR, not \"" + *v + "\" (known: " +
                            KnownLanguageNames() + ")");
            (a == "--screenshot" ? o.screenshot : a == "--demo" ? o.demo : o.lang) = *v;
        } else if (a == "--stage-file") {
            auto v = takesValue(a);
            if (!need(v) || v->empty()) return fail("--stage-file needs a stage file");
            o.stageFile = *v;
        } else if (a == "--script" || a == "--record" || a == "--report") {
            auto v = takesValue(a);
            if (!need(v) || v->empty()) return fail(a + " needs a file");
            (a == "--script" ? o.script : a == "--record" ? o.record : o.report) = *v;
        } else if (a == "--stage") {
            auto v = takesValue(a);
            long long n = 0;
            // A coarse limit, as the catalogue is not loaded yet. LaunchGame compares the number
            // with the real stage count later.
            if (!need(v) || !parseInt(*v, n) || n < 1 || n > kMaxStage)
                return fail("--stage needs a stage number from 1 to " + std::to_string(kMaxStage) +
                            (v ? ", not \"" + *v + "\"" : ""));
            o.stage = static_cast<int>(n);
        } else if (a == "--popup") {
            auto v = takesValue(a);
            // Each name needs a matching branch in AutoPopup::Update; one listed only here would
            // pass the check and open nothing.
            static const char* names[] = {"UIPopup_Setting", "UIPopup_Rate", "UIPopup_StageList",
                                          "UIPopup_Inventory", "UIPopup_StuffInventory", "UIPopup_StuffNotify",
                                          "UIPopup_NewCharacter", "UIPopup_GetCharacter"};
            bool known = false;
            // Runs before the missing-value test, hence the guard on v; without a value, known
            // simply stays false.
            for (const char* n : names) known = known || (v && *v == n);
            if (!need(v) || !known) return fail("--popup needs a popup class name (see --help)" + (v ? ", not \"" + *v + "\"" : ""));
            o.popup = *v;
        } else if (a == "--stages") {
            auto v = takesValue(a);
            long long n = 0;
            // Zero is refused: it is what LaunchGame hands the bot when the flag is absent.
            if (!need(v) || !parseInt(*v, n) || n < 1 || n > 1000000)
                return fail("--stages needs a number of stages of at least 1" + (v ? ", not \"" + *v + "\"" : ""));
            o.stages = static_cast<int>(n);
        } else if (a == "--end-stage") {
            auto v = takesValue(a);
            if (!need(v) || (*v != "clear" && *v != "fail"))
                return fail("--end-stage needs clear or fail" + (v ? ", not \"" + *v + "\"" : ""));
            o.endStage = *v;
            // The stage can only be ended once play runs, so something must press start. With
            // --bot the bot does that, and LaunchGame ignores this field.
            o.start = true;
        } else if (a == "--ads") {
            auto v = takesValue(a);
            // These words must stay known to ParseAdsMode, because LaunchGame silently falls back
            // to fill for one it cannot parse.
            if (!need(v) || (*v != "off" && *v != "fill" && *v != "nofill" && *v != "offline"))
                return fail("--ads needs off, fill, nofill or offline" + (v ? ", not \"" + *v + "\"" : ""));
            o.ads = *v;
        } else if (a == "--bot") {
            // Without this, --bot=off would switch the bot on.
            if (hasInline) return fail("--bot takes no value");
            o.bot = true;
        } else if (a == "--no-instancing" || a == "--start" || a == "--offline") {
            if (hasInline) return fail(a + " takes no value");
            (a == "--no-instancing" ? o.noInstancing : a == "--start" ? o.start : o.offline) = true;
        } else {
            // Prints argv[i] rather than a, so an inline value still shows. Bare words without
            // dashes end here as well.
            return fail("unknown option \"" + std::string(argv[i]) + "\" (see --help)");
        }
    }
    // Checked after the loop so that "--stages 3 --bot" works as well as the reverse order.
    if (o.stages && !o.bot) return fail("--stages needs --bot");
    if (o.bot && !o.script.empty()) return fail("--bot and --script both play the touches; give one of them");
    return {};
}

}  // namespace sk
