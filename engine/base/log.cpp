/*
 * Funnels every log line through one function that, under the sink's mutex, filters by level, adds
 * the prefix, flattens line breaks and hands the result to stderr, the file and the capture list,
 * each when it is switched on. The file's size is read once on opening and then counted up, so the
 * cap check costs no file system call per line.
 */
#include "engine/base/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace sk::Log {
namespace {

struct Sink {
    std::mutex mutex;
    LogLevel minimum = LogLevel::Info;
    FILE* file = nullptr;
    std::string path;
    unsigned long long fileBytes = 0;
    unsigned long long maxFileBytes = kDefaultMaxFileBytes;
    bool toStderr = true;
    bool capture = false;
    std::vector<std::string> captured;
};

// Built on first use, so a static initialiser in another source file can already log.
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

// "2026-12-24 07:01:02.345 ": local time to the millisecond.
std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&secs, &local);
    char buf[40];
    const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(buf + n, sizeof buf - n, ".%03d ", static_cast<int>(ms));
    return buf;
}

// Opens the file for appending and learns how much it holds already.
void openAt(Sink& s) {
    s.file = std::fopen(s.path.c_str(), "a");
    std::error_code ec;
    // What earlier runs left in the file counts towards the cap; an unreadable size counts as 0.
    const auto size = std::filesystem::file_size(s.path, ec);
    s.fileBytes = ec ? 0 : static_cast<unsigned long long>(size);
}

void writeToFile(Sink& s, const std::string& line) {
    const std::string stamped = timestamp() + line + "\n";
    // An empty file takes a line of any length, so one longer than the cap is still written. With
    // a cap of 100 bytes and a 20-byte line, 80 held bytes make exactly 100 and stay; 81 move the
    // file first.
    if (s.fileBytes > 0 && s.fileBytes + stamped.size() > s.maxFileBytes) {
        // Closed before the rename, so that writing resumes in a new file at the old path instead
        // of following the moved one.
        std::fclose(s.file);
        std::error_code ec;
        std::filesystem::rename(s.path, s.path + ".1", ec);
        openAt(s);
        // With no handle, this line and later ones skip the file until OpenFile succeeds.
        if (!s.file) return;
        if (ec) s.fileBytes = 0;  // could not move it: the count starts again, tried once per cap
    }
    std::fputs(stamped.c_str(), s.file);
    // Flushed per line because std::abort, which Refused calls right after logging, need not write
    // out buffered text.
    std::fflush(s.file);
    s.fileBytes += stamped.size();
}

}  // namespace

namespace {
void write(LogLevel level, std::string_view text, bool always) {
    Sink& s = sink();
    // The mutex is not recursive: nothing called from here on may log.
    std::lock_guard lock(s.mutex);
    if (level < s.minimum && !always) return;
    // One entry is one line: embedded line breaks would split a record in the file.
    std::string line = prefix(level);
    for (char c : text) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    if (s.toStderr) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) writeToFile(s, line);
    // The line is moved away here, so this has to stay the last output.
    if (s.capture) s.captured.push_back(std::move(line));
}
}  // namespace

void Write(LogLevel level, std::string_view text) { write(level, text, false); }
void Always(std::string_view text) { write(LogLevel::Info, text, true); }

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
    s.path = path;
    if (path.empty()) return true;
    openAt(s);
    return s.file != nullptr;
}

void SetMaxFileBytes(unsigned long long bytes) {
    std::lock_guard lock(sink().mutex);
    sink().maxFileBytes = bytes;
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
