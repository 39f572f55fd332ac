// libFuzzer target of the export file reader: every input is read as a file's bytes, from
// memory and through a file on disk, and both readings must agree; an accepted one is
// installed into a fresh store and drawn by every renderer of the waveform page on small
// surfaces, measured with the divider and printed, with control settings taken from the
// input's last bytes. A broken rule of the store aborts with its description, so the fuzzer
// keeps the input.
#include "recording/ExportReader.h"
#include "tests/harness/StoreChecks.h"

#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

// The file each input is written to: one per fuzzing process, removed when it ends.
const std::string& scratchPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("velundia-fuzz-" + std::to_string(::getpid()) + ".dat")).string();
    return path;
}

void removeScratch() { std::remove(scratchPath().c_str()); }

bool writeScratch(const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(scratchPath().c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

[[noreturn]] void broken(const std::string& problem) {
    std::fprintf(stderr, "store rule broken: %s\n", problem.c_str());
    std::abort();
}

}  // namespace

// Text is drawn with Qt's fonts, which need a QGuiApplication; it never shows a window.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> application = std::make_unique<QGuiApplication>(*argc, *argv);
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace velundia;
    using namespace velundia::harness;
    if (!writeScratch(data, size)) broken("the input could not be written to " + scratchPath());
    const ReadResult fromFile = readExportFile(scratchPath());
    ReadResult fromMemory = readExportBytes(data, size);
    std::string problem = readingsDiffer(fromFile, fromMemory);
    if (!problem.empty()) broken("file and memory readings differ: " + problem);

    const std::size_t tail = std::min(size, RenderChoiceBytes);
    const RenderChoice choice = renderChoiceFrom(data + size - tail, tail);
    problem = checkInstallRender(std::move(fromMemory), data, size, choice);
    if (!problem.empty()) broken(problem);
    return 0;
}

// Fontconfig keeps its caches until the process ends: not a leak of the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
