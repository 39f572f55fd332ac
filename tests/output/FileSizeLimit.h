#pragma once

#include <csignal>

#include <sys/resource.h>

namespace velundia::testing {

// While it lives, files this process writes may not grow beyond `bytes`: a write past the limit
// fails with EFBIG ("File too large"), a real write error on any file system and without root.
// SIGXFSZ is ignored meanwhile, so the process sees the error instead of being stopped.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

}  // namespace velundia::testing
