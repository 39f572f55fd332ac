#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace velundia::bench {

// A recording's bytes in an anonymous in-memory file, reachable by a path: the benchmarks read a
// real file without writing one anywhere.
class MemoryFile {
public:
    explicit MemoryFile(const std::vector<unsigned char>& bytes) : fd_(memfd_create("velundia-bench", MFD_CLOEXEC)) {
        std::size_t written = 0;
        while (fd_ >= 0 && written < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
            if (n <= 0) {
                ::close(fd_);
                fd_ = -1;
            } else {
                written += static_cast<std::size_t>(n);
            }
        }
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

}  // namespace velundia::bench
