// Log lines of the whole program: one line each, to stderr and to the log file, prefixed
// "[I] ", "[W] " or "[E] ". In the file each line starts with the local date and time to the
// millisecond ("2026-12-24 07:01:02.345 [I] StartLoad"), so runs can be told apart and lined up
// with the analytics file. A line that would take the file past its cap first moves it to
// <file>.1 (replacing an older one), so the two together stay within twice the cap.
// A process-wide sink; tests read back what was written (without the time).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sk {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

namespace Log {

void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }
// An information line written whatever the minimum level (the line that opens a run).
void Always(std::string_view text);

// Lines below this level are dropped everywhere (file, stderr and capture).
void SetMinimumLevel(LogLevel level);
LogLevel MinimumLevel();

// Opens (appends to) the log file; an empty path closes it. Returns false when it cannot be opened.
bool OpenFile(const std::string& path);
constexpr unsigned long long kDefaultMaxFileBytes = 4ull << 20;
void SetMaxFileBytes(unsigned long long bytes);
// Turns the stderr copy on or off (tests keep it quiet).
void SetStderr(bool on);

// Capture for tests: every line written since the last ClearCaptured, with its prefix.
void SetCapture(bool on);
const std::vector<std::string>& Captured();
void ClearCaptured();
// Number of captured lines that contain `needle`.
int CountCaptured(std::string_view needle);

}  // namespace Log
}  // namespace sk
