// The random streams: one seed repeats a run; draws for looks never shift the gameplay stream.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/random.h"

namespace sk {
namespace {

std::vector<int> gameplay(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(Random::RangeInclusive(0, 1000000));
    return v;
}

TEST(RandomTest, LookDrawsLeaveTheGameplayStreamAlone) {
    Random::Seed(42);
    const std::vector<int> plain = gameplay(8);
    std::vector<int> looks;
    Random::Seed(42);
    std::vector<int> mixed;
    for (int i = 0; i < 8; ++i) {
        looks.push_back(Random::LookRangeInclusive(0, 1000000));
        mixed.push_back(Random::RangeInclusive(0, 1000000));
    }
    EXPECT_EQ(mixed, plain);
    // The same seed gives the same looks again.
    Random::Seed(42);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::LookRangeInclusive(0, 1000000), looks[i]) << i;
    EXPECT_EQ(Random::LookRangeInclusive(3, 3), 3);
}

}  // namespace
}  // namespace sk
