// libFuzzer target of the output side: every input is written to a file and opened as a
// recording; an accepted one is exported, a stretch chosen by the input's last bytes (reaching
// past the first section where the file is long enough), to CSV and to EDF+ in a folder of the
// fuzzing process, through the same safe writing as every output. A written export must be in
// place, complete and alone: no temporary file may stay beside it, and a refused one must leave
// nothing at all. A broken rule aborts with its description, so the fuzzer keeps the input.
#include "output/CsvExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "recording/LeadSettings.h"
#include "recording/Recording.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder of this process: the recording and its exports, removed when it ends.
const fs::path& scratchFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("velundia-fuzz-export-" + std::to_string(::getpid()));
    return folder;
}

void removeScratch() {
    std::error_code ignored;
    fs::remove_all(scratchFolder(), ignored);
}

[[noreturn]] void broken(const std::string& problem) {
    std::fprintf(stderr, "export rule broken: %s\n", problem.c_str());
    std::abort();
}

bool writeRecording(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

// The files in the scratch folder besides the recording.
std::vector<std::string> outputsThere(const std::string& recordingName) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratchFolder()))
        if (entry.path().filename() != recordingName) names.push_back(entry.path().filename().string());
    return names;
}

// Frames the export may span at most: enough to cross a section, little enough for a run.
constexpr int64_t MostFrames = 12000;

int64_t takeNumber(const uint8_t* data, std::size_t size, std::size_t from) {
    int64_t value = 0;
    for (std::size_t i = from; i < from + 3 && i < size; ++i) value = value * 256 + data[i];
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code error;
    fs::create_directories(scratchFolder(), error);
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace velundia;
    const std::string recordingName = "input.dat";
    const std::string recordingPath = (scratchFolder() / recordingName).string();
    if (!writeRecording(recordingPath, data, size)) broken("the input could not be written to " + recordingPath);
    ReadResult read = readExportFile(recordingPath);
    if (!read.accepted()) return 0;

    RecordingExport job;
    job.header = read.file->header;
    job.channels = read.file->channels;
    std::string error;
    std::unique_ptr<ExportFileFrames> frames = ExportFileFrames::open(recordingPath, job.header, error, read.identity);
    if (!frames) broken("the recording just read cannot be opened again: " + error);

    // The stretch and the switches from the input's last bytes.
    const int64_t count = frames->frameCount();
    const std::size_t tail = size >= 8 ? size - 8 : 0;
    const uint8_t flags = size > 0 ? data[size - 1] : 0;
    job.from = count > 0 ? takeNumber(data, size, tail) % count : 0;
    job.to = std::min(count, job.from + 1 + takeNumber(data, size, tail + 3) % MostFrames);
    job.anonymize = (flags & 1) != 0;
    job.milliRate = (flags & 2) != 0 ? 1000 * 1000 : 2000 * 1000;
    if (!exportStretch(count, job.from, job.to, error)) return 0;

    for (const bool edf : {false, true}) {
        const std::string name = edf ? "out.edf" : "out.csv";
        const std::string path = (scratchFolder() / name).string();
        const bool written = writeExportFile(
            path, recordingPath, false,
            [&](const std::string& temporary, std::string& why) {
                return edf ? writeEdf(*frames, job, temporary, {}, why)
                           : writeCsv(*frames, job, (flags & 4) != 0, temporary, {}, why);
            },
            error);
        const std::vector<std::string> there = outputsThere(recordingName);
        if (written && (there.size() != 1 || there.front() != name))
            broken(name + " was written but the folder holds " + std::to_string(there.size()) + " files");
        if (!written && !there.empty()) broken(name + " was refused (" + error + ") but left " + there.front());
        std::error_code ignored;
        fs::remove(path, ignored);
    }
    return 0;
}
