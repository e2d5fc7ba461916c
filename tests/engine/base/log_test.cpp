// The log file: every line stamped with the local time, and moved aside at its size cap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "support/runtime_fixture.h"

namespace sk {
namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class LogFileTest : public test::RuntimeFixture {
protected:
    void TearDown() override {
        Log::OpenFile("");
        Log::SetMaxFileBytes(Log::kDefaultMaxFileBytes);
        Log::SetMinimumLevel(LogLevel::Info);
        RuntimeFixture::TearDown();
    }
    std::string path() { return TempDir() + "/slingkeep.log"; }
};

TEST_F(LogFileTest, LinesCarryTheLocalTimeToTheMillisecond) {
    ASSERT_TRUE(Log::OpenFile(path()));
    Log::Info("first");
    Log::Error("second\nline");
    Log::SetMinimumLevel(LogLevel::Error);
    Log::Warning("dropped");
    Log::Always("a run begins");
    Log::OpenFile("");
    const auto lines = Lines(path());
    ASSERT_EQ(lines.size(), 3u);
    const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*)$)");
    const char* bodies[] = {"[I] first", "[E] second line", "[I] a run begins"};
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, stamp)) << lines[i];
        EXPECT_EQ(m[1], bodies[i]);
    }
    // The time is the local one (as `date` shows it), not UTC.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    EXPECT_EQ(lines[0].substr(0, 10), day);
}

TEST_F(LogFileTest, TheFileMovesAsideAtItsCap) {
    namespace fs = std::filesystem;
    std::ofstream(path() + ".1") << "a much older log\n";
    std::ofstream(path()) << std::string(150, 'x') << "\n";  // left by the last run
    Log::SetMaxFileBytes(400);
    ASSERT_TRUE(Log::OpenFile(path()));
    for (int i = 0; i < 20; ++i) Log::Info("line " + std::to_string(i) + std::string(40, '.'));
    Log::OpenFile("");
    const auto current = Lines(path()), older = Lines(path() + ".1");
    EXPECT_LE(fs::file_size(path()), 400u);
    EXPECT_LE(fs::file_size(path() + ".1"), 400u);
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(older.empty());
    EXPECT_NE(older.front(), "a much older log");  // replaced by the newer file
    // Nothing is lost between the two: the newest lines follow each other across the move.
    std::vector<std::string> both = older;
    both.insert(both.end(), current.begin(), current.end());
    EXPECT_NE(both.back().find("line 19"), std::string::npos);
    const size_t n = both.size();
    for (size_t k = 1; k < 6; ++k) EXPECT_NE(both[n - 1 - k].find("line " + std::to_string(19 - k)), std::string::npos);
}

}  // namespace
}  // namespace sk
