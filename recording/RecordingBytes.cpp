/*
 * Opens a recording's bytes through the opener installed by setRecordingOpener, held atomically
 * across threads; when none is installed or it returns null, a FileByteSource for the path and
 * identity is made.
 */
#include "recording/RecordingBytes.h"

#include <atomic>

namespace velundia {

namespace {

std::atomic<RecordingOpener> installedOpener{nullptr};

}  // namespace

void setRecordingOpener(RecordingOpener opener) { installedOpener.store(opener); }

std::unique_ptr<RecordingBytes> openRecordingBytes(const std::string& path, const FileIdentity& expected) {
    if (const RecordingOpener opener = installedOpener.load())
        if (std::unique_ptr<RecordingBytes> presented = opener(path, expected)) return presented;
    return std::make_unique<FileByteSource>(path, expected);
}

}  // namespace velundia
