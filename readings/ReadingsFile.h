#pragma once

#include "readings/EventMarks.h"
#include "recording/ByteSource.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>

namespace velundia {

// The readings file: a recording's event markers and kept intervals, in file frames, as a small
// JSON document (docs/readings-file.md describes it):
//
//   {"format": "VELUNDIA readings", "version": 1,
//    "recording": {"bytes": 1615360, "head_bytes": 8192, "head_fnv1a": "9a3c0d51e2f4b788"},
//    "markers":   [{"frame": 1200, "text": "start of pacing"}],
//    "intervals": [{"start": 3000, "end": 3110, "label": "AH"}]}
//
// The recording is named by its size and a hash of its first bytes (the header and the channel
// records), so that readings opened with another recording are noticed; nothing of the patient
// is in it.
//
// Version 2 adds the reader's corrections of the study analysis's marks:
//
//    "study_corrections": [{"mark": "H", "found": 5654, "frame": 5680}, ...]
//
// It is written only when there are corrections; without them the file is version 1, as before.
constexpr int ReadingsFileVersion = 1;
constexpr int StudyReadingsFileVersion = 2;
extern const char* const ReadingsFormatName;  // "VELUNDIA readings"
// A file larger than this is refused unread: 100,000 intervals with labels of 80 bytes take
// about 28 MB written as the program writes them.
constexpr int64_t MaxReadingsFileBytes = 32 * 1024 * 1024;

struct RecordingIdentity {
    int64_t bytes = -1;  // -1: not known
    int64_t headBytes = 0;
    uint64_t headHash = 0;
    // The open recording's hash as files saved before the standard FNV-1a basis hold it (0: none).
    uint64_t legacyHeadHash = 0;
    // True when readings saved with `saved` belong to this recording: the standard hash, or the old one.
    bool holds(const RecordingIdentity& saved) const {
        return saved.bytes == bytes && saved.headBytes == headBytes &&
               (saved.headHash == headHash || (legacyHeadHash != 0 && saved.headHash == legacyHeadHash));
    }
    bool operator==(const RecordingIdentity& o) const {
        return bytes == o.bytes && headBytes == o.headBytes && headHash == o.headHash;
    }
    bool operator!=(const RecordingIdentity& o) const { return !(*this == o); }
};
RecordingIdentity recordingIdentityOf(const FileIdentity& file);

// One correction of a study analysis mark ("S" a stimulus, "A", "H", "V" on the His lead), in
// file frames: found (the program's mark) and frame (where the reader put it) both: moved, or
// accepted when equal; found alone: removed; frame alone: added.
struct StudyMarkCorrection {
    std::string mark;
    std::optional<int64_t> found, frame;
    bool operator==(const StudyMarkCorrection& o) const {
        return mark == o.mark && found == o.found && frame == o.frame;
    }
};

struct Readings {
    RecordingIdentity recording;
    std::vector<EventMark> marks;  // markers and kept intervals, in any order
    std::vector<StudyMarkCorrection> studyCorrections;  // in the order they were made
};

QByteArray readingsFileBytes(const Readings& readings);

// What reading a readings file gave: the readings, or a refusal that names the problem and
// leaves nothing of the file; a warning when the file was saved with another recording.
struct ReadingsLoad {
    bool ok = false;
    std::string error;    // one line: what is wrong with the file
    std::string warning;  // one line: the file names another recording
    Readings readings;
};

// frameCount: the open recording's frames; a mark outside them is refused.
ReadingsLoad parseReadingsFile(const QByteArray& bytes, const RecordingIdentity& open, int64_t frameCount);
ReadingsLoad loadReadingsFile(const std::string& path, const RecordingIdentity& open, int64_t frameCount);

// Writes the readings to path through output/SafeOutput (a temporary name, renamed when
// complete); never over the recording at recordingPath nor over an export recording.
bool saveReadingsFile(const std::string& path, const std::string& recordingPath, const Readings& readings,
                      std::string& error);

}  // namespace velundia
