// libFuzzer target of the readers of other formats (EDF, EDF+, BDF, BDF+, DICOM waveforms): each input is
// written to a file and opened through the same seam as every recording; an accepted one is
// installed, a later section read and its first and last frames read again as the exports read them. A file
// may be refused with its reason; nothing may crash, hang or read out of bounds.
#include "formats/ForeignFormats.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "recording/SectionReader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string& foreignScratchPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("velundia-fuzz-foreign-" + std::to_string(::getpid()) + ".edf"))
            .string();
    return path;
}

void removeForeignScratch() { std::remove(foreignScratchPath().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velundia::openForeignFormats();
    std::atexit(removeForeignScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace velundia;
    std::FILE* f = std::fopen(foreignScratchPath().c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return 0;

    ReadResult read = readExportFile(foreignScratchPath());
    if (!read.accepted()) return 0;
    const FileIdentity identity = read.identity;
    Recording recording;
    LeadSettings leads;
    installExportFile(std::move(*read.file), recording, leads);
    if (recording.totalSamples > MaxSamples) {
        SampleMatrix samples;
        readSectionFile(foreignScratchPath(), identity, recording, recording.totalSamples - MaxSamples, samples);
    }
    std::string error;
    if (auto frames = ExportFileFrames::open(foreignScratchPath(), recording.header, error, identity)) {
        // The first and the last stretch as an export reads them: every frame between is the same
        // code, and a header may state millions of them.
        std::vector<int16_t> block;
        const int64_t count = frames->frameCount();
        if (frames->read(0, 8192, block, error)) frames->read(count - 8192, count, block, error);
    }
    (void)foreignNotes(foreignScratchPath(), identity);
    return 0;
}
