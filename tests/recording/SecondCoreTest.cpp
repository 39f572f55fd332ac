/*
 * Checks inTwoThreads, which runs its first callable on the calling thread while the second runs
 * on a single worker thread that serves every call. An exception from either half reaches the
 * caller only after both halves have ended, and the worker then takes the next split. Callers on
 * several threads at once each get both of their halves run.
 */
#include "recording/SecondCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace velundia {
namespace {

TEST(SecondCoreTest, RunsBothHalvesBesideEachOtherOnTheSameThreadEveryTime) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
    std::set<std::thread::id> seconds;
    for (int round = 0; round < 20; ++round) {
        std::thread::id here, beside;
        inTwoThreads([&] { here = std::this_thread::get_id(); }, [&] { beside = std::this_thread::get_id(); });
        EXPECT_EQ(here, std::this_thread::get_id());
        EXPECT_NE(beside, here);
        seconds.insert(beside);
    }
    // One worker for the program's life, not a thread per split.
    EXPECT_EQ(seconds.size(), 1u);
}

TEST(SecondCoreTest, PassesOnWhatEitherHalfThrowsAfterBothEnded) {
    std::atomic<bool> leftEnded{false};
    EXPECT_THROW(inTwoThreads([&] { leftEnded = true; }, [] { throw std::runtime_error("right"); }),
                 std::runtime_error);
    // Set by the left half, so it shows that the right half's exception was held until the left
    // half had ended.
    EXPECT_TRUE(leftEnded);
    std::atomic<bool> rightEnded{false};
    EXPECT_THROW(inTwoThreads([] { throw std::runtime_error("left"); }, [&] { rightEnded = true; }),
                 std::runtime_error);
    EXPECT_TRUE(rightEnded);
    // The worker is free again afterwards.
    int both = 0;
    inTwoThreads([&] { both += 1; }, [&] { both += 2; });
    EXPECT_EQ(both, 3);
}

TEST(SecondCoreTest, CallersAtTheSameTimeEachGetBothHalvesDone) {
    constexpr int Callers = 4, Rounds = 200;
    std::vector<std::atomic<int>> sums(Callers);
    std::vector<std::thread> callers;
    for (int c = 0; c < Callers; ++c)
        callers.emplace_back([&, c] {
            for (int r = 0; r < Rounds; ++r) inTwoThreads([&] { sums[c] += 1; }, [&] { sums[c] += 1000; });
        });
    for (std::thread& t : callers) t.join();
    // Each round adds 1 and 1000, so 200200 shows that no half was lost or run against another
    // caller's sum.
    for (int c = 0; c < Callers; ++c) EXPECT_EQ(sums[c], Rounds * 1001) << "caller " << c;
}

}  // namespace
}  // namespace velundia
