#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "data_fixture.h"
#include "game/data/user_data_manager.h"

namespace sk::game {
namespace {

// A child process adds gold and saves in a loop, reporting each value once Save has returned;
// it is killed at a random moment. Whatever the moment, the next run loads a valid record
// holding at least the last reported gold.
class KillTest : public test::DataFixture {};

[[noreturn]] void SaveForever(int reportFd) {
    Runtime runtime;
    UserDataManager* data = UserDataManager::instance();
    data->Load();
    for (;;) {
        data->AddGold(1);  // writes through before returning
        int32_t gold = data->Gold();
        if (write(reportFd, &gold, sizeof gold) != static_cast<ssize_t>(sizeof gold)) _exit(3);
    }
}

TEST_F(KillTest, KilledAtAnyMomentTheStoreKeepsEveryFinishedSave) {
    std::mt19937 rng(20260923);
    int32_t expectedAtLeast = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RestartStore();  // the child opens the store itself
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveForever(fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 120)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        int32_t last = -1, v = 0;
        std::string buffer;
        char chunk[4096];
        for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) buffer.append(chunk, static_cast<size_t>(n));
        close(fds[0]);
        for (size_t i = 0; i + sizeof v <= buffer.size(); i += sizeof v) {
            std::memcpy(&v, buffer.data() + i, sizeof v);
            last = v;
        }
        if (last >= 0) expectedAtLeast = last;

        Log::ClearCaptured();
        RestartStore();
        UserDataManager* data = UserDataManager::instance();
        data->Load();
        EXPECT_EQ(LogCount("[W] save data"), 0);
        EXPECT_EQ(LogCount("[E]"), 0);
        EXPECT_GE(data->Gold(), expectedAtLeast);
        expectedAtLeast = data->Gold();
        scene().DestroyImmediate(&data->gameObject());
    }
    EXPECT_GT(expectedAtLeast, 0);
}

}  // namespace
}  // namespace sk::game
