#pragma once

#include "bench/BenchScene.h"
#include "recording/Constants.h"
#include "recording/ExportFileBuilder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velundia::bench {

// Channels and frames of the one-hour recording the long-file benchmarks read (576 MB of frames).
constexpr int Channels = 80;
constexpr int HourFrames = 3600000;

// A long export file in a temporary file that is unlinked as soon as it is open: it is reached
// through /proc/self/fd and goes when the process does, whatever happens to the run. Its frames
// repeat the synthetic 80 x 10000 recording.
class LongFile {
public:
    explicit LongFile(int frames) {
        std::string name = (std::filesystem::temp_directory_path() / "velundia-bench-XXXXXX").string();
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) return;
        ::unlink(name.c_str());
        auto shape = ExportFileBuilder::standard(Channels, 0);
        shape.header.samplesPerChannel.assign(ExportFileBuilder::rightAligned(frames, 8));
        const std::vector<unsigned char> head = shape.bytes();
        const LoadedRecording& source = loadedRecording(Channels, MaxSamples);
        const unsigned char* block =
            source.bytes.data() + head.size();  // the same layout: frames right after the records
        bool ok = writeAll(head.data(), head.size());
        for (int written = 0; ok && written < frames; written += MaxSamples) {
            const int n = std::min(MaxSamples, frames - written);
            ok = writeAll(block, static_cast<std::size_t>(n) * 2 * Channels);
        }
        bytes_ = static_cast<int64_t>(head.size()) + int64_t{2} * Channels * frames;
        if (!ok) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    LongFile(const LongFile&) = delete;
    LongFile& operator=(const LongFile&) = delete;
    ~LongFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    int64_t bytes() const { return bytes_; }
    // Asks the kernel to forget the file's cached pages, so that the next read comes from the disk.
    void dropCache() const {
        if (fd_ >= 0) {
            ::fdatasync(fd_);
            ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
        }
    }

private:
    bool writeAll(const unsigned char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    int fd_ = -1;
    int64_t bytes_ = 0;
};

// One file per length, made at its first use and kept for the whole run.
inline const LongFile& longFile(int frames) {
    static std::map<int, std::unique_ptr<LongFile>> files;
    auto& file = files[frames];
    if (!file) file = std::make_unique<LongFile>(frames);
    return *file;
}

}  // namespace velundia::bench
