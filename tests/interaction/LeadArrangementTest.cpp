/*
 * Tests ReorderLeadsByPosition, which sorts channels by the row heights held per display slot and
 * must carry every per-channel belonging with each channel. The Channels fixture marks each
 * channel's samples, colour, gain, clip width, table cells and list item with its original index,
 * runs the reorder, and expectOrder then checks that index i holds all of original channel
 * order[i] and that the reported origins agree. Cases give orders as letter strings, which orderOf
 * turns into indices.
 */
#include "interaction/LeadArrangement.h"

#include "tests/support/TinyRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundia {
namespace {

using testing::TinyRecording;

// Channels whose every belonging is marked with their original index o: samples (o + 1) * 100
// with -(o + 1) in the last stored sample, colour, gain, clip width, table texts, list item.
struct Channels {
    // Holds the recording and lead settings that the reorder rearranges in place.
    TinyRecording tiny;
    // The lead list, reordered along with the channels.
    std::vector<LeadListItem> list;
    std::vector<std::string> names;
    // Per original channel, unchanged by the reorder, so expectOrder can look up what each index
    // should hold.
    std::vector<bool> hidden;
    // Filled by ReorderLeadsByPosition with the original index now at each position.
    std::vector<int> origins;

    // Hides the listed channels in both the recording and the own record, then marks every
    // belonging of channel c with c.
    Channels(const std::vector<std::string>& leadNames, const std::vector<int>& hiddenChannels)
        : tiny(TinyRecording::constant(leadNames, 100, 0)), names(leadNames), hidden(leadNames.size(), false) {
        for (int c : hiddenChannels) {
            tiny.hide(c);
            hidden[static_cast<std::size_t>(c)] = true;
        }
        for (int c = 0; c < count(); ++c) {
            const auto u = static_cast<std::size_t>(c);
            // The whole row gets (c + 1) * 100, then the last stored sample -(c + 1), so a row
            // moved only in part would show.
            tiny.fill(c, (c + 1) * 100, 0, MaxSamples - 1);
            tiny.rec().sampleMatrix.row(c)[MaxSamples - 1] = static_cast<int16_t>(-(c + 1));
            tiny.leads.colour[u] = 0x100 + c;
            tiny.leads.gainStep[u] = c % 8;
            // Gain divisor follows the same c mod 8 as the gain step, so step and divisor can be
            // checked as one pair.
            tiny.leads.gainDivisor[u] = GainTable[u % 8];
            tiny.leads.clipWidth[u] = 10 + c;
            // Texts from column 2 on; expectOrder checks column 0 and the lead name on their own.
            for (int column = 2; column < ChannelTableColumns; ++column)
                tiny.rec().channelTable.setCell(column, c + 1, names[u] + std::to_string(column));
            list.push_back({names[u], !hidden[u]});
        }
    }
    int count() const { return static_cast<int>(names.size()); }

    // Only the first positions.size() slots are set; later slots keep what they held.
    void reorder(const std::vector<int>& positions, int traceHeight) {
        std::copy(positions.begin(), positions.end(), tiny.leads.position.begin());
        ReorderLeadsByPosition(tiny.rec(), tiny.leads, list, traceHeight, &origins);
    }

    // Everything at index i belongs to original channel order[i]; "CH No." stays i + 1.
    void expectOrder(const std::vector<int>& order) {
        const Recording& r = tiny.rec();
        ASSERT_EQ(static_cast<int>(order.size()), count());
        // Compared first, so a wrong origin list shows even when the moved data happen to match.
        EXPECT_EQ(origins, order);  // the reorder tells where each channel came from
        for (int i = 0; i < count(); ++i) {
            const int o = order[static_cast<std::size_t>(i)];
            const auto u = static_cast<std::size_t>(i);
            const auto ou = static_cast<std::size_t>(o);
            SCOPED_TRACE(::testing::Message() << "index " << i << " should hold " << names[ou]);
            EXPECT_EQ(list[u].name, names[ou]);
            EXPECT_EQ(list[u].checked, !hidden[ou]);
            EXPECT_EQ(tiny.leads.shown[u], hidden[ou] ? 0 : 1);
            EXPECT_EQ(r.sampleMatrix.at(i, 0), (o + 1) * 100);
            EXPECT_EQ(r.sampleMatrix.at(i, MaxSamples - 1), -(o + 1));
            EXPECT_EQ(tiny.leads.colour[u], 0x100 + o);
            EXPECT_EQ(tiny.leads.gainStep[u], o % 8);
            EXPECT_EQ(tiny.leads.gainDivisor[u], GainTable[ou % 8]);
            EXPECT_EQ(tiny.leads.clipWidth[u], 10 + o);
            // Column 0 numbers rows by index, so it must not travel with the channel.
            EXPECT_EQ(r.channelTable.cell(0, i + 1), std::to_string(i + 1));
            EXPECT_EQ(r.channelTable.leadName(i), names[ou]);
            for (int column = 2; column < ChannelTableColumns; ++column)
                EXPECT_EQ(r.channelTable.cell(column, i + 1), names[ou] + std::to_string(column));
        }
    }
};

// Maps 'A' to channel 0, 'B' to 1, and so on.
std::vector<int> orderOf(const std::string& letters) {
    std::vector<int> order;
    for (char l : letters) order.push_back(l - 'A');
    return order;
}

// Each case gives heights per display slot and the expected order of original channels afterwards.
TEST(ReorderLeadsByPosition, PlacesTheShownLeadsByHeightAndTheRestAfter) {
    struct Case {
        const char* name;
        std::string leads;
        std::vector<int> hidden;
        std::vector<int> positions;  // per display slot
        int traceHeight;
        std::string order;
    } cases[] = {
        // rows as RenderTraces spaces three leads in 341 px
        {"no move: hidden channels go last", "ABCD", {1}, {48, 146, 243}, 341, "ACDB"},
        {"C to the top", "ABC", {}, {48, 146, 20}, 341, "CAB"},
        {"equal heights: the lower in the list first", "ABC", {}, {100, 100, 200}, 341, "BAC"},
        {"hidden channel 0: each slot moves its own lead", "ABCD", {0}, {243, 146, 48}, 341, "DCBA"},
        {"moves push the unplaced leads down", "ABCD", {}, {10, 300, 20, 200}, 341, "ACDB"},
        {"smaller window: the lower leads keep their order", "ABCD", {}, {300, 50, 250, 100}, 200, "BDAC"},
        {"only 1..H is placed", "ABC", {}, {-3, 341, 342}, 341, "BAC"},
        // flags already updated by the hide, the heights still per slot
        {"a lead hidden in move mode", "ABCD", {1}, {150, 50, 100, 10}, 341, "CDAB"},
    };
    // Every case also checks that reordering leaves shownCount as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (char l : c.leads) names.emplace_back(1, l);
        Channels ch(names, c.hidden);
        const int shownBefore = ch.tiny.rec().shownCount;
        ch.reorder(c.positions, c.traceHeight);
        ch.expectOrder(orderOf(c.order));
        EXPECT_EQ(ch.tiny.rec().shownCount, shownBefore);
    }
}

// Slot k sits at height 80 - k, all within 1..100, so the heights fall strictly and all eighty
// channels end reversed.
TEST(ReorderLeadsByPosition, EightyChannelsTurnedUpsideDown) {
    std::vector<std::string> names;
    for (int c = 0; c < MaxChannels; ++c) names.push_back("L" + std::to_string(c));
    Channels ch(names, {});
    std::vector<int> positions, order;
    for (int k = 0; k < MaxChannels; ++k) {
        positions.push_back(MaxChannels - k);
        order.push_back(MaxChannels - 1 - k);
    }
    ch.reorder(positions, 100);
    ch.expectOrder(order);
}

// A lead list shorter than the channel count (or a stale shown count) never leads outside.
TEST(ReorderLeadsByPosition, InconsistentCountsStayInBounds) {
    Channels ch({"A", "B", "C"}, {});
    // shownCount is raised past the three channels and the list cut to two items; the three rows
    // are still reversed, while the list keeps exactly two names.
    ch.tiny.rec().shownCount = MaxChannels;
    ch.list.pop_back();
    ch.reorder({5, 4, 3}, 341);
    const Recording& r = ch.tiny.rec();
    EXPECT_EQ(r.sampleMatrix.at(0, 0), 300);
    EXPECT_EQ(r.sampleMatrix.at(1, 0), 200);
    EXPECT_EQ(r.sampleMatrix.at(2, 0), 100);
    ASSERT_EQ(ch.list.size(), 2u);
    EXPECT_EQ(ch.list[0].name, "B");
    EXPECT_EQ(ch.list[1].name, "A");
}

}  // namespace
}  // namespace velundia
