#include "interaction/LeadFollow.h"

#include <gtest/gtest.h>

#include <vector>

namespace velundia {
namespace {

TEST(LeadFollowTest, TheCurrentLeadFollowsItsChannelThroughAReorder) {
    // After a pass that brought D (was 3) and then B (was 1) to the top: B, D, A, C, E.
    const std::vector<int> origins{1, 3, 0, 2, 4};
    struct Case {
        int before;
        int after;
    } const cases[] = {
        {1, 0}, {3, 1}, {0, 2}, {2, 3}, {4, 4},
        {7, 7},    // beyond the file's channels: not moved
        {-1, -1},  // none
    };
    for (const Case& c : cases) EXPECT_EQ(channelAfterReorder(origins, c.before), c.after) << c.before;
    EXPECT_EQ(channelAfterReorder({}, 5), 5);
}

TEST(LeadFollowTest, AnOpenKeepsTheCurrentLeadOnlyWhenTheFileHasIt) {
    struct Case {
        int currentLead;
        int channelCount;
        int expected;
    } const cases[] = {
        {0, 12, 0}, {5, 12, 5}, {11, 12, 11}, {12, 12, 0}, {40, 3, 0}, {2, 0, 0}, {-1, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(currentLeadAfterOpen(c.currentLead, c.channelCount), c.expected)
            << c.currentLead << " of " << c.channelCount;
}

}  // namespace
}  // namespace velundia
