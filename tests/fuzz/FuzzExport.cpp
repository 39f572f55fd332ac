// libFuzzer target of the output side: every input is read as a recording's bytes from memory;
// an accepted one is exported, a stretch chosen by the input's last bytes (reaching past the
// first section where the file is long enough), to CSV, EDF+, a DICOM EP object and a DICOM
// 12-lead ECG in a folder of the fuzzing process, through the same safe writing as every output.
// A written export must be in place, complete and alone: no temporary file may stay beside it,
// and a refused one must leave nothing at all. A broken rule aborts with its description, so the
// fuzzer keeps the input.
#include "output/CsvExport.h"
#include "output/DicomExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "tests/fuzz/FuzzScratch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// Frames the export may span at most: enough to cross a section of one channel, and at most
// about 24000 samples in all, so that an execution stays small whatever the channel count.
constexpr int64_t MostFrames = 12000;
constexpr int64_t MostSamples = 24000;

int64_t takeNumber(const uint8_t* data, std::size_t size, std::size_t from) {
    int64_t value = 0;
    for (std::size_t i = from; i < from + 3 && i < size; ++i) value = value * 256 + data[i];
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velundia::fuzz::makeScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace velundia;
    using fuzz::broken;
    // The recording is never on disk: its path names no file, so every output may be written.
    const std::string recordingPath = (fuzz::scratchFolder() / "input.dat").string();
    ReadResult read = readExportBytes(data, size);
    if (!read.accepted()) return 0;

    RecordingExport job;
    job.header = read.file->header;
    job.channels = read.file->channels;
    std::string error;
    std::unique_ptr<ExportFileFrames> frames = ExportFileFrames::fromBytes(data, size, job.header, error);
    if (!frames) broken("the recording just read cannot be read again: " + error);

    // The stretch and the switches from the input's last bytes.
    const int64_t count = frames->frameCount();
    const std::size_t tail = size >= 8 ? size - 8 : 0;
    const uint8_t flags = size > 0 ? data[size - 1] : 0;
    job.from = count > 0 ? takeNumber(data, size, tail) % count : 0;
    const int64_t most = std::clamp<int64_t>(MostSamples / std::max(1, frames->channelCount()), 1, MostFrames);
    job.to = std::min(count, job.from + 1 + takeNumber(data, size, tail + 3) % most);
    job.anonymize = (flags & 1) != 0;
    job.milliRate = (flags & 2) != 0 ? 1000 * 1000 : 2000 * 1000;
    if (!exportStretch(count, job.from, job.to, error)) return 0;

    enum class Kind { Csv, Edf, DicomEp, DicomEcg };
    for (const Kind kind : {Kind::Csv, Kind::Edf, Kind::DicomEp, Kind::DicomEcg}) {
        const std::string name = kind == Kind::Csv ? "out.csv" : kind == Kind::Edf ? "out.edf" : "out.dcm";
        const std::string path = (fuzz::scratchFolder() / name).string();
        bool written = false;
        DicomWritten dicom;
        if (kind == Kind::DicomEp) {
            written = writeDicomEpSeries(*frames, job, path, recordingPath, false, 0, {}, dicom, error);
        } else if (kind == Kind::DicomEcg) {
            written = writeDicomEcg(*frames, job, path, recordingPath, false, dicom, error);
        } else {
            written = writeExportFile(
                path, recordingPath, false,
                [&](const std::string& temporary, std::string& why) {
                    return kind == Kind::Edf ? writeEdf(*frames, job, temporary, {}, why)
                                             : writeCsv(*frames, job, (flags & 4) != 0, temporary, {}, why);
                },
                error);
        }
        fuzz::checkAlone(name, written, error);
    }
    return 0;
}
