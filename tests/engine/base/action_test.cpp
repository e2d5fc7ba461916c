// Action: closures kept in place or on the heap are called, handed over by a move and released
// exactly once; an empty std::function makes an empty Action (callers test it before calling).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/base/action.h"

namespace sk {
namespace {

// A capture that counts its calls and whose owner sees when the last copy goes.
template <size_t Pad>
Action counting(const std::shared_ptr<int>& calls) {
    return [calls, pad = std::array<char, Pad>{}] { *calls += 1 + pad[0]; };
}

TEST(Action, CallsMovesAndReleasesItsClosureInPlaceOrOnTheHeap) {
    struct Case {
        const char* name;
        Action (*make)(const std::shared_ptr<int>&);
    };
    const Case cases[] = {{"small, in place", &counting<8>}, {"large, on the heap", &counting<200>}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto calls = std::make_shared<int>(0);
        Action a = c.make(calls);
        ASSERT_TRUE(a);
        a();
        Action b = std::move(a);
        EXPECT_FALSE(a);
        b();
        Action d;
        d = std::move(b);
        d();
        EXPECT_EQ(*calls, 3);
        EXPECT_EQ(calls.use_count(), 2);  // one capture lives, in `d`
        d = nullptr;
        EXPECT_FALSE(d);
        EXPECT_EQ(calls.use_count(), 1);
    }
}

TEST(Action, IsEmptyWhenMadeFromNothing) {
    EXPECT_FALSE(Action());
    EXPECT_FALSE(Action(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(Action(none));
    int ran = 0;
    Action wrapped(std::function<void()>([&ran] { ++ran; }));
    ASSERT_TRUE(wrapped);
    wrapped();
    EXPECT_EQ(ran, 1);
}

TEST(Action, KeepsTheGameSizedClosuresInPlace) {
    struct ThreeHandles {
        std::array<uint64_t, 6> refs;
        void operator()() const {}
    };
    EXPECT_TRUE(Action::kFitsInline<ThreeHandles>);
    EXPECT_TRUE(Action::kFitsInline<std::function<void()>>);
}

}  // namespace
}  // namespace sk
