#include "recording/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace velundia {

namespace {

std::string systemReason(int error, const char* otherwise) {
    return error != 0 ? std::generic_category().message(error) : otherwise;
}

}  // namespace

void ByteSource::fail(int64_t at, std::string reason) {
    if (failed_) return;
    failed_ = true;
    failedAt_ = at;
    failureReason_ = std::move(reason);
}

std::size_t MemoryByteSource::readAt(int64_t offset, unsigned char* out, std::size_t size) {
    if (offset < 0 || static_cast<uint64_t>(offset) >= size_) return 0;
    const std::size_t start = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(size, size_ - start);
    std::memcpy(out, data_ + start, n);
    return n;
}

FileByteSource::FileByteSource(const std::string& path) {
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
        openError_ = systemReason(errno, "cannot be read");
        return;
    }
    // Unbuffered: a read goes straight into the caller's block, and its count says how far
    // the system got before an error.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
}

std::size_t FileByteSource::readAt(int64_t offset, unsigned char* out, std::size_t size) {
    if (!file_ || offset < 0 || size == 0) return 0;
    if (offset > std::numeric_limits<long>::max()) return 0;  // past the end of any file this system holds
    errno = 0;
    if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
        fail(offset, systemReason(errno, "seek failed"));
        return 0;
    }
    errno = 0;
    const std::size_t got = std::fread(out, 1, size, file_.get());
    if (got < size && std::ferror(file_.get())) {
        fail(offset + static_cast<int64_t>(got), systemReason(errno, "read failed"));
        std::clearerr(file_.get());
    }
    return got;
}

}  // namespace velundia
