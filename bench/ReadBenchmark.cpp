// read_80x10000: the whole read of a full-size export file through the file path, as an open does.
#include "bench/BenchScene.h"
#include "bench/MemoryFile.h"
#include "recording/ExportReader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace velundia::bench {

namespace {

void read_80x10000(benchmark::State& state) {
    const LoadedRecording& source = loadedRecording(80, 10000);
    const MemoryFile file(source.bytes);
    const bool fromFile = file.ok() && readExportFile(file.path()).outcome == ReadOutcome::Loaded;
    // Without an in-memory file the same bytes go through the reader's memory path.
    state.SetLabel(fromFile ? "readExportFile" : "readExportBytes (no in-memory file)");
    for (auto _ : state) {
        ReadResult result = fromFile ? readExportFile(file.path())
                                     : readExportBytes(source.bytes.data(), source.bytes.size());
        if (result.outcome != ReadOutcome::Loaded) {
            state.SkipWithError("the file was not loaded");
            break;
        }
        benchmark::DoNotOptimize(result.file->samples.row(79));
    }
}
BENCHMARK(read_80x10000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velundia::bench
