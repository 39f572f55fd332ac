// readings_load_10000: a readings file of 10,000 markers on a one-hour recording at 2000/s,
// read from a file, checked and put in frame order, as File, Open readings does.
#include "bench/MemoryFile.h"
#include "readings/EventMarks.h"
#include "readings/ReadingsFile.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace velundia::bench {

namespace {

constexpr int64_t HourFrames = 7200000;

void readings_load_10000(benchmark::State& state) {
    Readings readings;
    readings.recording = {1152005376, 8192, 0x0123456789abcdefULL};
    std::mt19937 random(3);
    std::uniform_int_distribution<int64_t> frame(0, HourFrames - 1);
    for (int i = 0; i < 10000; ++i) readings.marks.push_back({frame(random), 0, "extrasystole " + std::to_string(i)});
    const QByteArray bytes = readingsFileBytes(readings);
    const MemoryFile file(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    if (!file.ok()) {
        state.SkipWithError("no in-memory file");
        return;
    }
    for (auto _ : state) {
        ReadingsLoad load = loadReadingsFile(file.path(), readings.recording, HourFrames);
        if (!load.ok) {
            state.SkipWithError(load.error.c_str());
            break;
        }
        EventMarks marks;
        marks.assign(std::move(load.readings.marks));
        benchmark::DoNotOptimize(marks.within(0, 2480));
    }
}
BENCHMARK(readings_load_10000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velundia::bench
