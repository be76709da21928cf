// The in-process leak check the ownership tests rely on must see a leak.
// Only in builds with AddressSanitizer's leak check (the sanitize presets):
// elsewhere there is nothing to ask, and the test is left out of the build
// rather than skipped.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/model/LeakCheck.h"

#if defined(QEL_TEST_HAS_LSAN)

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
    volatile std::uintptr_t hidden = LoseABlock();
    EXPECT_EQ(qeltest::LeaksNow(), 1);
    delete[] reinterpret_cast<char*>(hidden ^ kScramble);
    EXPECT_EQ(qeltest::LeaksNow(), 0);
}

#endif
