#pragma once

#include <cstdint>
#include <string>

namespace velundia::bench {

// The one-hour recording the long-file benchmarks read (bench/LongFile), written as EDF+ by the
// program's own export, in a temporary file that is unlinked as soon as it is open: reached
// through /proc/self/fd, gone when the process is. Made at its first use and kept for the run.
class EdfTwin {
public:
    static const EdfTwin& hour();
    EdfTwin(const EdfTwin&) = delete;
    EdfTwin& operator=(const EdfTwin&) = delete;
    ~EdfTwin();
    bool ok() const { return fd_ >= 0 && otherFd_ >= 0; }
    const std::string& error() const { return error_; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    // The same file under a name of its own: the reader keeps the last file it opened, with the
    // frames it read lately, so opens that take turns between the two names each open anew.
    std::string otherPath() const { return "/proc/self/fd/" + std::to_string(otherFd_); }

private:
    EdfTwin();
    int fd_ = -1;
    int otherFd_ = -1;
    std::string error_;
};

}  // namespace velundia::bench
