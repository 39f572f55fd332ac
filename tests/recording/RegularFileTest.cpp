#include "recording/RegularFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace velundia {
namespace {

// A FIFO, a device or a folder is refused before it is read (a FIFO without a writer would
// block the reader for ever); a regular file is read whole within its limit.
TEST(RegularFile, OnlyARegularFileIsReadAndWithinItsLimit) {
    const std::string folder = ::testing::TempDir();
    const std::string fifo = folder + "regular-test.fifo";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string plain = folder + "regular-test.txt";
    std::ofstream(plain) << "en\n";
    struct Case {
        std::string path;
        int64_t limit;
        RegularRead outcome;
        std::string why;
    };
    const Case cases[] = {
        {plain, 16, RegularRead::Read, ""},
        {plain, 2, RegularRead::TooLarge, "is larger than 2 bytes"},
        {fifo, 16, RegularRead::NotRegular, "is a FIFO"},
        {"/dev/zero", 16, RegularRead::NotRegular, "is a device"},
        {folder, 16, RegularRead::NotRegular, "is a folder"},
        {folder + "missing", 16, RegularRead::CannotOpen, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const RegularFileBytes read = readRegularFile(c.path, c.limit);
        EXPECT_EQ(read.outcome, c.outcome) << c.path;
        EXPECT_EQ(read.why, c.why) << c.path;
        EXPECT_EQ(read.bytes, c.outcome == RegularRead::Read ? "en\n" : "") << c.path;
    }
    ::unlink(fifo.c_str());
}

}  // namespace
}  // namespace velundia
