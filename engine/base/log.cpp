#include "engine/base/log.h"

#include <cstdio>
#include <mutex>

namespace sk::Log {
namespace {

struct Sink {
    std::mutex mutex;
    LogLevel minimum = LogLevel::Info;
    FILE* file = nullptr;
    bool toStderr = true;
    bool capture = false;
    std::vector<std::string> captured;
};

Sink& sink() {
    static Sink s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[I] ";
        case LogLevel::Warning: return "[W] ";
        case LogLevel::Error: return "[E] ";
    }
    return "[?] ";
}

}  // namespace

void Write(LogLevel level, std::string_view text) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    // One entry is one line: embedded line breaks would split a record in the file.
    std::string line = prefix(level);
    for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        std::fflush(s.file);
    }
    if (s.capture) s.captured.push_back(std::move(line));
}

void SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(sink().mutex);
    sink().minimum = level;
}

LogLevel MinimumLevel() { return sink().minimum; }

bool OpenFile(const std::string& path) {
    Sink& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void SetStderr(bool on) { sink().toStderr = on; }

void SetCapture(bool on) {
    std::lock_guard lock(sink().mutex);
    sink().capture = on;
}

const std::vector<std::string>& Captured() { return sink().captured; }

void ClearCaptured() {
    std::lock_guard lock(sink().mutex);
    sink().captured.clear();
}

int CountCaptured(std::string_view needle) {
    int n = 0;
    for (const auto& line : sink().captured)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace sk::Log
