/*
 * Builds benchmark recordings as export-file bytes, reads them back through the program's own
 * reader and installs them as an open would. Each one is cached by its channel and sample count,
 * built at its first request and kept, so a returned reference stays valid for the run.
 */
#include "bench/BenchScene.h"

#include "recording/ExportFileBuilder.h"
#include "recording/ExportReader.h"
#include "tools/SyntheticRecording.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace velundia::bench {

namespace {

std::unique_ptr<LoadedRecording> install(std::vector<unsigned char> bytes, int channels) {
    auto loaded = std::make_unique<LoadedRecording>();
    loaded->bytes = std::move(bytes);
    ReadResult result = readExportBytes(loaded->bytes.data(), loaded->bytes.size());
    // Any outcome other than Loaded throws, with the reader's message appended.
    if (result.outcome != ReadOutcome::Loaded) throw std::runtime_error("synthetic recording refused: " + result.message);
    installExportFile(std::move(*result.file), *loaded->recording, loaded->leads);
    // The benchmarks draw every channel, the default-hidden surface leads included.
    for (int c = 0; c < channels; ++c) loaded->leads.shown[static_cast<std::size_t>(c)] = 1;
    loaded->recording->shownCount = channels;
    return loaded;
}

std::unique_ptr<LoadedRecording> load(int channels, int samples) {
    cli::SynthOptions options;
    options.channels = channels;
    options.samples = samples;
    return install(cli::synthesizeRecording(options).bytes(), channels);
}

std::unique_ptr<LoadedRecording> loadFullScale(int channels, int samples) {
    ExportFileBuilder builder = ExportFileBuilder::standard(channels, samples);
    // Every row holds 32767 at even indices and -32768 at odd ones, the int16 extremes, so indices
    // 0, 1, 2 read 32767, -32768, 32767.
    for (auto& row : builder.samples)
        for (std::size_t s = 0; s < row.size(); ++s) row[s] = s % 2 ? int16_t{-32768} : int16_t{32767};
    return install(builder.bytes(), channels);
}

}  // namespace

const LoadedRecording& loadedRecording(int channels, int samples) {
    static std::map<std::pair<int, int>, std::unique_ptr<LoadedRecording>> cache;
    // operator[] inserts an empty pointer for a new shape, so only the first call builds it; if
    // the build throws, the slot stays empty and the next call tries again.
    auto& slot = cache[{channels, samples}];
    if (!slot) slot = load(channels, samples);
    return *slot;
}

const LoadedRecording& fullScaleRecording(int channels, int samples) {
    static std::map<std::pair<int, int>, std::unique_ptr<LoadedRecording>> cache;
    // This cache is separate from loadedRecording's, so the two kinds of recording never share an
    // entry for the same shape.
    auto& slot = cache[{channels, samples}];
    if (!slot) slot = loadFullScale(channels, samples);
    return *slot;
}

}  // namespace velundia::bench
