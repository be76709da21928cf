// Assertion-point queries from many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <qel_api/AssertOption.h>
#include <standin_model/Comparisons.h>

using QEL::AssertOption;

// Each thread sees exactly its own queries counted, whatever the others do at
// the same time, and every thread sees the switch once it is made.
TEST(AssertOptionTest, ConcurrentQueriesAreCountedPerThread)
{
    constexpr int kThreads = 8;
    constexpr unsigned long kQueries = 20000;
    std::atomic<int> ready{0};
    std::vector<unsigned long> counted(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {}
            const unsigned long before = QEL::StandIn::AssertQueryCount();
            for (unsigned long i = 0; i < kQueries + static_cast<unsigned long>(t); ++i)
                AssertOption::IsAssertEnabled();
            counted[static_cast<std::size_t>(t)] = QEL::StandIn::AssertQueryCount() - before;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(counted[static_cast<std::size_t>(t)], kQueries + static_cast<unsigned long>(t)) << "thread " << t;

    QEL::StandIn::SetAssertEnabled(true);
    bool seen = false;
    std::thread([&] { seen = AssertOption::IsAssertEnabled(); }).join();
    QEL::StandIn::SetAssertEnabled(false);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(AssertOption::IsAssertEnabled());
}
