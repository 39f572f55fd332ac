/*
 * Checks three lead-name helpers against channel tables built in memory. The helpers trim one
 * name, decide whether the first twelve channels carry the standard leads in order, and write a
 * text pairing each standard lead with its cell's name. The cases show how they behave: only
 * trailing spaces and NULs are cut, and names are compared case by case. Channels after the
 * twelfth do not matter, and a lead without a cell prints as "-".
 */
#include "view/SheetLeadNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundia {
namespace {

// Sets one more row than there are names, and puts channel c (counted from 0) in row 1 at column c
// + 1.
ChannelTable tableOf(const std::vector<std::string>& names) {
    ChannelTable table;
    table.setRowCount(static_cast<int>(names.size()) + 1);
    for (std::size_t c = 0; c < names.size(); ++c) table.setCell(1, static_cast<int>(c) + 1, names[c]);
    return table;
}

// The twelve names, in the order the sheet check requires them.
const std::vector<std::string> Standard{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

TEST(SheetLeadNamesTest, TrimsOnlyTrailingSpacesAndNuls) {
    struct Case {
        std::string name;
        std::string trimmed;
    } const cases[] = {
        {"aVR", "aVR"},
        {"aVR   ", "aVR"},
        {std::string("V1\0\0 \0", 6), "V1"},
        {" I", " I"},
        {"CS 1-2 ", "CS 1-2"},
        {"   ", ""},
        {"", ""},
    };
    // Embedded NULs count as trailing only after the name; a leading space stays, and all-space
    // input trims to empty.
    for (const Case& c : cases) EXPECT_EQ(trimmedLeadName(c.name), c.trimmed) << c.name;
}

TEST(SheetLeadNamesTest, TheFirstTwelveChannelsMustCarryTheStandardLeadsInOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        bool standard;
    };
    // Each variant changes one thing in Standard, so each case tests a single rule.
    std::vector<std::string> padded = Standard;
    for (std::string& name : padded) name += "    ";
    std::vector<std::string> longer = Standard;
    longer.push_back("HRA");
    std::vector<std::string> swapped = Standard;
    std::swap(swapped[4], swapped[5]);
    std::vector<std::string> lowerCase = Standard;
    lowerCase[3] = "avr";
    std::vector<std::string> leadingSpace = Standard;
    leadingSpace[0] = " I";
    const Case cases[] = {
        {"standard", Standard, true},
        {"trailing spaces", padded, true},
        {"more channels after them", longer, true},
        {"aVL and aVF swapped", swapped, false},
        {"case differs", lowerCase, false},
        {"leading space", leadingSpace, false},
        {"only eleven", std::vector<std::string>(Standard.begin(), Standard.end() - 1), false},
        {"intracardiac", {"HRA", "His", "CS 1-2", "CS 3-4", "RVA", "I", "II", "III", "aVR", "aVL", "aVF", "V1"}, false},
    };
    for (const Case& c : cases) {
        // The count passed is the number of names, so "only eleven" fails on its length alone.
        EXPECT_EQ(sheetLeadsAreStandard(tableOf(c.names), static_cast<int>(c.names.size())), c.standard) << c.what;
    }
}

TEST(SheetLeadNamesTest, NamesTheLeadOfEveryCell) {
    const std::vector<std::string> names{"HRA  ", "His", "CS 1-2"};
    // Three cells with count 3: the first name loses its trailing spaces, and the nine leads past
    // the count print as "-".
    EXPECT_EQ(sheetCellLeads(tableOf(names), 3),
              "I: HRA, II: His, III: CS 1-2, aVR: -, aVL: -, aVF: -, V1: -, V2: -, V3: -, V4: -, V5: -, V6: -");
}

}  // namespace
}  // namespace velundia
