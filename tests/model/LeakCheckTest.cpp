// The in-process leak check the ownership tests rely on must see a leak.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/LeakCheck.h"

namespace {

// The block's address is kept scrambled, so that no word in memory points
// to it while the check runs.
constexpr std::uintptr_t kScramble = ~std::uintptr_t{0};

__attribute__((noinline)) std::uintptr_t LoseABlock()
{
    return reinterpret_cast<std::uintptr_t>(new char[123]) ^ kScramble;
}

}  // namespace

TEST(LeakCheck, ReportsABlockNothingPointsTo)
{
    if (!qeltest::kLeakCheckAvailable)
        GTEST_SKIP() << "needs a build with AddressSanitizer";
    volatile std::uintptr_t hidden = LoseABlock();
    EXPECT_EQ(qeltest::LeaksNow(), 1);
    delete[] reinterpret_cast<char*>(hidden ^ kScramble);
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}
