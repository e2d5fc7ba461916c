/*
 * Resets the log, random seed and wall clock, runs the registered hooks and only then builds the
 * runtime; teardown drops the runtime before deleting its scratch folder.
 */
#include "support/runtime_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/time/clock.h"

namespace sk::test {
namespace {
// Built on first use, so hooks can register from static initialisers in whatever order those run.
std::vector<void (*)()>& hooks() {
    static std::vector<void (*)()> h;
    return h;
}
}  // namespace

void AddResetHook(void (*hook)()) { hooks().push_back(hook); }

void RuntimeFixture::SetUp() {
    Log::SetStderr(false);
    Log::SetCapture(true);
    Log::ClearCaptured();
    Log::SetMinimumLevel(LogLevel::Info);
    Random::Seed(12345);
    WallClock::SetFixed(std::nullopt);
    for (auto h : hooks()) h();
    runtime_ = std::make_unique<Runtime>();
}

void RuntimeFixture::TearDown() {
    runtime_.reset();
    if (!tempDir_.empty()) {
        // With an error code passed, a failed removal is ignored instead of throwing.
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
    Log::SetStderr(true);
}

const std::string& RuntimeFixture::TempDir() {
    if (tempDir_.empty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Slashes in parameterised test names would nest folders: "A/B.c/0" becomes "A_B.c_0".
        for (char& c : name)
            if (c == '/') c = '_';
        tempDir_ = (std::filesystem::temp_directory_path() / ("sk-test-" + std::to_string(::getpid()) + "-" + name)).string();
        std::filesystem::remove_all(tempDir_);
        std::filesystem::create_directories(tempDir_);
    }
    return tempDir_;
}

}  // namespace sk::test
