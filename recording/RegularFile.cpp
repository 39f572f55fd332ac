/*
 * Reads a whole small regular file into memory and refuses anything else. readRegularFile checks
 * the path with stat, opens it without blocking, checks the descriptor again with fstat, then
 * reads 64 KiB blocks until end of file. Every refusal goes through failed, which pairs an outcome
 * with a text reason, and Descriptor closes the file on every return after the open.
 */
#include "recording/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace velundia {

namespace {

RegularFileBytes failed(RegularRead outcome, std::string why) {
    RegularFileBytes result;
    result.outcome = outcome;
    result.why = std::move(why);
    return result;
}

// A zero errno still gives a readable reason, that of EIO.
std::string reason(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

// Closing in the destructor releases the descriptor on each early return; a negative fd means
// nothing was opened.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

const char* notRegularFileText(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

RegularFileBytes readRegularFile(const std::string& path, int64_t maxBytes) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return failed(RegularRead::CannotOpen, reason(errno));
    if (!S_ISREG(st.st_mode)) return failed(RegularRead::NotRegular, notRegularFileText(st.st_mode));
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return failed(RegularRead::CannotOpen, reason(errno));
    if (::fstat(file.fd, &st) != 0) return failed(RegularRead::Failed, reason(errno));
    if (!S_ISREG(st.st_mode)) return failed(RegularRead::NotRegular, notRegularFileText(st.st_mode));
    const std::string tooLarge = "is larger than " + std::to_string(maxBytes) + " bytes";
    if (st.st_size > maxBytes) return failed(RegularRead::TooLarge, tooLarge);
    RegularFileBytes result;
    // st_size only presizes the buffer; the loop decides how much is read.
    result.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, block, sizeof block);
        // A read interrupted by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(RegularRead::Failed, reason(errno));
        if (n == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (static_cast<int64_t>(result.bytes.size()) + n > maxBytes) return failed(RegularRead::TooLarge, tooLarge);
        result.bytes.append(block, static_cast<std::size_t>(n));
    }
    result.outcome = RegularRead::Read;
    return result;
}

}  // namespace velundia
