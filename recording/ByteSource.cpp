#include "recording/ByteSource.h"

#include "recording/FaultPlan.h"
#include "recording/FileFaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace velundia {

uint64_t headFnv1a(const unsigned char* bytes, std::size_t count, uint64_t offsetBasis) {
    uint64_t hash = offsetBasis;
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash ^ count;
}

const char* const FileChangedMessage = "the file has changed since it was opened; open it again";

namespace {

std::string systemReason(int error, const char* otherwise) {
    return error != 0 ? std::generic_category().message(error) : otherwise;
}

// The first bytes of a file stand for its header: a rewrite with another recording changes them.
constexpr int64_t HeadBytes = 8192;

FaultPlan<FileCall, 3> faults;

// True (with errno set) when a test planned this call to fail.
bool injected(FileCall call) { return faults.fails(call); }

// The hashes of the first bytes of the file: the standard one and the one of older readings files.
struct HeadHashes {
    uint64_t standard = 0;
    uint64_t legacy = 0;
};

HeadHashes headHashes(int fd, int64_t bytes) {
    std::vector<unsigned char> head(static_cast<std::size_t>(bytes));
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return {headFnv1a(head.data(), got, Fnv1aOffsetBasis), headFnv1a(head.data(), got, LegacyFnv1aOffsetBasis)};
}

uint64_t headHash(int fd, int64_t bytes) { return headHashes(fd, bytes).standard; }

FileIdentity identityOf(int fd, const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<uint64_t>(st.st_dev);
    id.inode = static_cast<uint64_t>(st.st_ino);
    id.size = static_cast<int64_t>(st.st_size);
    id.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    id.headBytes = std::min<int64_t>(id.size, HeadBytes);
    const HeadHashes hashes = headHashes(fd, id.headBytes);
    id.headHash = hashes.standard;
    id.legacyHeadHash = hashes.legacy;
    return id;
}

bool sameState(const FileIdentity& a, const struct stat& st) {
    return a.device == static_cast<uint64_t>(st.st_dev) && a.inode == static_cast<uint64_t>(st.st_ino) &&
           a.size == static_cast<int64_t>(st.st_size) && a.modifiedSeconds == st.st_mtim.tv_sec &&
           a.modifiedNanoseconds == st.st_mtim.tv_nsec;
}

// Whether the file behind fd, found in state st, is still the expected one, last seen in state
// seen. The rule: the same device and inode; and when anything changed since it was last seen,
// the same first bytes, and a size that changed too. A file that grew or was cut short is a
// recording still being written or copied: it is read on, and the readers say where it ends.
// A file whose size stayed while its modification time moved was written in place, somewhere
// the first bytes do not show: the frames already read and those to come may not belong
// together, so it is refused. A file cut inside its first bytes cannot be compared; the
// readers report where it ends.
bool isExpected(int fd, const struct stat& st, const FileIdentity& expected, const FileIdentity& seen) {
    if (!expected.known() || sameState(seen, st)) return true;
    if (expected.device != static_cast<uint64_t>(st.st_dev) || expected.inode != static_cast<uint64_t>(st.st_ino))
        return false;
    if (static_cast<int64_t>(st.st_size) == seen.size) return false;  // rewritten in place
    if (static_cast<int64_t>(st.st_size) < expected.headBytes) return true;
    return headHash(fd, expected.headBytes) == expected.headHash;
}

}  // namespace

void injectFileFault(FileCall call, int nth, int error) { faults.plan(call, nth, error); }

void clearFileFaults() { faults.clear(); }

void ByteSource::fail(int64_t at, std::string reason) {
    if (failed_) return;
    failed_ = true;
    failedAt_ = at;
    failureReason_ = std::move(reason);
}

void ByteSource::failChanged(int64_t at) {
    if (failed_) return;
    fail(at, FileChangedMessage);
    changed_ = true;
}

void ByteSource::failStated(int64_t at, std::string message) {
    if (failed_) return;
    fail(at, std::move(message));
    stated_ = true;
}

std::string ByteSource::failureMessage() const {
    if (changed_) return FileChangedMessage;
    if (stated_) return failureReason_;
    return "read error at byte " + std::to_string(failedAt_) + ": " + failureReason_;
}

std::size_t MemoryByteSource::readAt(int64_t offset, unsigned char* out, std::size_t size) {
    if (offset < 0 || static_cast<uint64_t>(offset) >= size_) return 0;
    const std::size_t start = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(size, size_ - start);
    std::memcpy(out, data_ + start, n);
    return n;
}

FileByteSource::FileByteSource(const std::string& path) : FileByteSource(path, FileIdentity{}) {}

FileByteSource::FileByteSource(const std::string& path, const FileIdentity& expected) : expected_(expected) {
    errno = 0;
    const int fd = injected(FileCall::Open) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        openError_ = systemReason(errno, "cannot be read");
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        openError_ = systemReason(errno, "cannot be read");
        ::close(fd);
        return;
    }
    if (!isExpected(fd, st, expected_, expected_)) {
        openError_ = FileChangedMessage;
        failChanged(0);
        ::close(fd);
        return;
    }
    fd_ = fd;
    identity_ = identityOf(fd, st);
    lastSeen_ = identity_;
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileByteSource::stillTheFile(int64_t offset) {
    if (!expected_.known()) return true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        fail(offset, systemReason(errno, "read failed"));
        return false;
    }
    if (!isExpected(fd_, st, expected_, lastSeen_)) {
        failChanged(offset);
        return false;
    }
    lastSeen_.size = static_cast<int64_t>(st.st_size);
    lastSeen_.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
    lastSeen_.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
    return true;
}

std::size_t FileByteSource::readAt(int64_t offset, unsigned char* out, std::size_t size) {
    if (fd_ < 0 || offset < 0 || size == 0 || failed()) return 0;
    if (offset > std::numeric_limits<off_t>::max()) return 0;  // past the end of any file this system holds
    if (!stillTheFile(offset)) return 0;
    errno = 0;
    if (injected(FileCall::Seek) || ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        fail(offset, systemReason(errno, "seek failed"));
        return 0;
    }
    std::size_t got = 0;
    while (got < size) {
        errno = 0;
        const ssize_t n = injected(FileCall::Read) ? -1 : ::read(fd_, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail(offset + static_cast<int64_t>(got), systemReason(errno, "read failed"));
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace velundia
