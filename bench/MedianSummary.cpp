/*
 * Collects one median per benchmark case and prints a summary of them when the run ends. Each
 * batch of runs is first passed unchanged to the display reporter. `ReportRuns` then keeps, per
 * case name, the median's wall and CPU times in milliseconds, its repetition count and its
 * counters, and remembers the order in which names first appeared. `Finalize` prints three parts
 * to the summary stream, in this order: the table, the per-step CPU rows and the target verdicts.
 * Every ratio in them is taken between medians of the same run, looked up by name.
 */
#include "bench/MedianSummary.h"

#include <algorithm>
#include <cstdio>

namespace velundia::bench {

namespace {

// Benchmark names used as denominators: QPainter's redraw for the speed-up column, and the plain
// picture copy for the cost-in-copies column and the step rows.
constexpr const char* Baseline = "qpainter_80_sweep4";
constexpr const char* Copy = "copy_1920x1080";

// Converts a time in the run's own unit to milliseconds, e.g. 2,500,000 in nanoseconds gives 2.5.
// A unit value outside the four cases comes back unconverted.
double toMs(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return value * 1e-6;
        case benchmark::kMicrosecond: return value * 1e-3;
        case benchmark::kMillisecond: return value;
        case benchmark::kSecond: return value * 1e3;
    }
    return value;
}

// Formats a single number with a printf pattern. `snprintf` truncates any output longer than 31
// characters, so callers use only short patterns.
std::string format(const char* pattern, double value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

// The display reporter's answer is returned as it is, so it alone decides how the library goes on.
bool MedianSummary::ReportContext(const Context& context) { return display_.ReportContext(context); }

// Forwards first, so the display output is unchanged whatever this reporter keeps.
void MedianSummary::ReportRuns(const std::vector<Run>& runs) {
    display_.ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        // With its arguments ("scroll_step_filtered/filtered:1"), so each case keeps a row of its own;
        // without the run's settings (manual_time, iterations:50, repeats:3), which are no case.
        const std::string name =
            run.run_name.function_name + (run.run_name.args.empty() ? std::string() : "/" + run.run_name.args);
        // With repetitions, only the median aggregate is kept; means, deviations and the single
        // repetitions are dropped at the next check.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // A single repetition has no aggregates: its one run stands for the median.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!median && !single) continue;
        // A name keeps the position of its first appearance. A later median under the same name
        // replaces the values but does not move the row.
        if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
        // The whole entry is reassigned, and its counters are cleared by `{}`, so no counter from
        // an earlier run under this name survives. The repetition count is at least 1.
        Median& m = medians_[name];
        m = {toMs(run.GetAdjustedRealTime(), run.time_unit),
             toMs(run.GetAdjustedCPUTime(), run.time_unit),
             static_cast<int>(std::max<int64_t>(run.repetitions, 1)),
             {}};
        for (const auto& [counter, value] : run.counters) m.counters[counter] = value.value;
    }
}

// The display reporter finishes first, so the summary follows its output. If no median was kept,
// none of the three parts is printed.
void MedianSummary::Finalize() {
    display_.Finalize();
    if (medians_.empty()) return;
    printTable();
    printSteps();
    printTargets();
}

// Prints one row per case in run order. The speed-up is QPainter's time over this case's time,
// e.g. 30 ms against 3 ms gives "10.00x". The copy column is this case's time over the copy's
// time. Either column shows "-" when its reference did not run or when the divisor is zero.
void MedianSummary::printTable() const {
    const auto baseline = medians_.find(Baseline);
    const auto copy = medians_.find(Copy);
    // Names longer than 32 characters widen their row instead of being cut. The 160-byte buffer
    // truncates only far longer rows.
    char line[160];
    summary_ << "\nMedians (wall time; CPU time beside it)\n";
    std::snprintf(line, sizeof line, "%-32s %12s %12s %5s %18s %14s\n", "benchmark", "median ms", "cpu ms", "reps",
                  "QPainter / this", "this / copy");
    summary_ << line;
    for (const std::string& name : order_) {
        const Median& m = medians_.at(name);
        const std::string speedUp =
            baseline != medians_.end() && m.realMs > 0 ? format("%.2fx", baseline->second.realMs / m.realMs) : "-";
        const std::string copies =
            copy != medians_.end() && copy->second.realMs > 0 ? format("%.1fx", m.realMs / copy->second.realMs) : "-";
        std::snprintf(line, sizeof line, "%-32s %12.3f %12.3f %5d %18s %14s\n", name.c_str(), m.realMs, m.cpuMs,
                      m.repetitions, speedUp.c_str(), copies.c_str());
        summary_ << line;
    }
}

// The CPU of the whole program for one step through the window, beside the copy of a picture of
// the trace box's size in the same run.
void MedianSummary::printSteps() const {
    // CPU against CPU: on a loaded machine the wall times wait for the other processes.
    const auto copy = medians_.find(Copy);
    // Without a positive copy CPU time, no ratio can be formed, so this part is left out entirely.
    if (copy == medians_.end() || copy->second.cpuMs <= 0) return;
    bool header = false;
    char line[160];
    // The rows come in a fixed order, 16 leads before 80 and small steps before page steps,
    // whatever order the benchmarks ran in. Cases that did not run are skipped, and the header is
    // printed only before the first row present.
    for (const int leads : {16, 80}) {
        for (const bool page : {false, true}) {
            const std::string name = "gui_steps/leads:" + std::to_string(leads) + "/page:" + (page ? "1" : "0");
            const auto it = medians_.find(name);
            if (it == medians_.end()) continue;
            if (!header) {
                summary_ << "\nCPU per step through the window (50 steps in a row, every thread of the program)\n";
                std::snprintf(line, sizeof line, "%-32s %12s %18s\n", "steps", "cpu ms", "cpu / copy's cpu");
                summary_ << line;
                header = true;
            }
            const std::string what = std::to_string(leads) + " leads, " + (page ? "page steps" : "small steps");
            // For example, 6 ms of step CPU against 1.5 ms for the copy prints "4.00x".
            std::snprintf(line, sizeof line, "%-32s %12.3f %17.2fx\n", what.c_str(), it->second.cpuMs,
                          it->second.cpuMs / copy->second.cpuMs);
            summary_ << line;
        }
    }
}

// Prints one line per target: "met", "MISSED", or "not run" when a median it needs is absent. The
// measured value appears only when the target is known.
void MedianSummary::printTargets() const {
    // -1 marks a case that did not run, so `>= 0` below means "ran".
    auto median = [&](const char* name) {
        const auto it = medians_.find(name);
        return it == medians_.end() ? -1.0 : it->second.realMs;
    };
    // When `known` is false, `met` and `measured` are ignored, so formatting a -1 does no harm.
    auto verdict = [&](const char* what, bool known, bool met, const std::string& measured) {
        summary_ << "  " << (known ? (met ? "met    " : "MISSED ") : "not run") << ' ' << what;
        if (known) summary_ << " (" << measured << ")";
        summary_ << '\n';
    };
    summary_ << "Targets\n";
    const double scroll = median("scroll_step_1920x1080");
    verdict("scroll step under 4 ms", scroll >= 0, scroll < 4.0, format("%.3f ms", scroll));
    const double dense = median("traces_80_sweep4_brush1");
    verdict("80-lead sweep-4 redraw, brush 1, under 10 ms", dense >= 0, dense < 10.0, format("%.3f ms", dense));
    const double baseline = median(Baseline);
    // A dense time of zero counts as unknown, so the ratio never divides by zero.
    verdict("the same redraw at least 2x faster than QPainter", dense > 0 && baseline >= 0, dense > 0 && baseline / dense >= 2.0,
            format("%.2fx", dense > 0 ? baseline / dense : 0.0));
    const double drawing = median("qpainter_lines_80_sweep4");
    verdict("the same redraw in less than half of QPainter's drawing of ready-made polylines", dense > 0 && drawing >= 0,
            dense > 0 && drawing / dense >= 2.0, format("%.2fx", dense > 0 ? drawing / dense : 0.0));
    const double read = median("read_80x10000");
    verdict("read of 80 x 10000 under 20 ms", read >= 0, read < 20.0, format("%.3f ms", read));

    // What the user feels, each as a ratio to a baseline of the same run.
    auto ratioTarget = [&](const char* what, const char* name, const char* base, double limit, bool atLeast) {
        // Both medians must be positive for the target to be known. With `atLeast`, the base over
        // the case must reach the limit, as in a speed-up. Otherwise the case over the base must
        // stay within it, e.g. a 3 ms step against a 1 ms copy gives 3.00x, which misses a limit
        // of 2.
        const double m = median(name), b = median(base);
        const bool known = m > 0 && b > 0;
        const double ratio = known ? (atLeast ? b / m : m / b) : 0.0;
        verdict(what, known, atLeast ? ratio >= limit : ratio <= limit, format("%.2fx", ratio));
    };
    ratioTarget("window scroll step at most 2x the copy", "gui_scroll_step_1920x1080", Copy, 2.0, false);
    ratioTarget("window scroll step at ratio 2 at most 2x a copy of its picture (3840 x 2160)",
                "gui_scroll_step_1920x1080_dpr2", "copy_3840x2160", 2.0, false);
    ratioTarget("80-lead sweep-4 redraw, brush 1, at least 10x faster than QPainter", "traces_80_sweep4_brush1",
                Baseline, 10.0, true);
    ratioTarget("renderer scroll step at most 2x the copy", "scroll_step_1920x1080", Copy, 2.0, false);
    ratioTarget("window open of 80 x 10000 at most 10x its read", "gui_open_80x10000", "read_80x10000", 10.0, false);
    ratioTarget("full-scale redraw at most 10x the same view of a quiet recording", "traces_80_fullscale_sweep4_brush5",
                "traces_80_quiet_sweep4_brush5", 10.0, false);

    // A one-hour recording: 80 channels x 3.6 million frames of 2 bytes.
    const double hourMegabytes = 80.0 * 2 * 3600000 / 1e6;
    const double open = median("open_long_80x3600000");
    const double shortOpen = median("open_long_80x100000");
    verdict("open of the one-hour file to its first drawn section under 50 ms", open >= 0, open < 50.0,
            format("%.3f ms", open));
    // For example, 30 ms against 20 ms for the short file gives 1.50x, which is met.
    verdict("that open under 2x the open of a 100000-frame file", open >= 0 && shortOpen > 0,
            shortOpen > 0 && open / shortOpen < 2.0, format("%.2fx", shortOpen > 0 ? open / shortOpen : 0.0));
    ratioTarget("one-hour EDF+ opened to its first drawn section at most 1.5x the .dat", "open_long_edf_80x3600000",
                "open_long_80x3600000", 1.5, false);
    const double jump = median("section_jump");
    ratioTarget("section jump in the one-hour EDF+ (a place not read before) at most 2x the .dat's", "section_jump_edf",
                "section_jump", 2.0, false);
    ratioTarget("section jump back in the one-hour EDF+ (places read lately) at most 2x the .dat's",
                "section_jump_edf_back", "section_jump", 2.0, false);
    verdict("section jump under 10 ms", jump >= 0, jump < 10.0, format("%.3f ms", jump));
    const double filteredJump = median("section_jump_filtered");
    verdict("filtered section jump (HP 30, LP 250, notch 50 on 80 leads) under 50 ms", filteredJump >= 0,
            filteredJump < 50.0, format("%.3f ms", filteredJump));
    ratioTarget("filtered section jump at most 10x the plain jump", "section_jump_filtered", "section_jump", 10.0, false);
    const double slowJump = median("section_jump_filtered_hp005");
    verdict("filtered section jump with a 0.05 Hz high-pass under 50 ms", slowJump >= 0, slowJump < 50.0,
            format("%.3f ms", slowJump) + (jump > 0 ? format(", %.1fx the plain jump", slowJump / jump) : ""));
    const double switched = median("filter_switch_80x10000");
    verdict("a filter switched on for 80 leads of a 10 s section, redrawn, under 100 ms", switched >= 0,
            switched < 100.0, format("%.3f ms", switched));
    ratioTarget("scroll step with every lead filtered at most 1.2x the step without", "scroll_step_filtered/filtered:1",
                "scroll_step_filtered/filtered:0", 1.2, false);
    ratioTarget("window scroll step with 10,000 markers at most 1.2x the step without",
                "gui_scroll_step_10000_markers", "gui_scroll_step_no_markers", 1.2, false);
    const double markersOpen = median("gui_markers_open_jump_10000");
    verdict("markers window of 10,000 markers (one hour) opened and a jump loading another section in at most 50 ms",
            markersOpen >= 0, markersOpen <= 50.0, format("%.3f ms", markersOpen));
    const double readings = median("readings_load_10000");
    verdict("a readings file of 10,000 markers loaded in at most 100 ms", readings >= 0, readings <= 100.0,
            format("%.3f ms", readings));
    // The one-hour recording in the window, filters switched on for every lead (the surface preset
    // and a 50 Hz notch), and the jumps with and without them.
    const auto hourSwitch = medians_.find("gui_filter_switch_hour");
    // Returns -1 when the hour-switch case did not run or lacks the counter.
    const auto switchCounter = [&](const char* key) {
        if (hourSwitch == medians_.end()) return -1.0;
        const auto it = hourSwitch->second.counters.find(key);
        return it == hourSwitch->second.counters.end() ? -1.0 : it->second;
    };
    const double switchMs = median("gui_filter_switch_hour");
    verdict("one hour: filters switched on for 80 leads, trace box drawn in at most 100 ms", switchMs >= 0,
            switchMs <= 100.0, format("%.1f ms", switchMs));
    const double cpuToIdle = switchCounter("cpu_to_idle_s");
    verdict("one hour: CPU from the switch until the program is idle at most 1 s", cpuToIdle >= 0, cpuToIdle <= 1.0,
            format("%.2f s", cpuToIdle));
    const double peak = switchCounter("peak_mb"), unfilteredPeak = switchCounter("unfiltered_peak_mb");
    // Only the filtered peak decides whether the target is known. The unfiltered peak is printed
    // beside it as read.
    verdict("one hour: peak memory with filters at most 100 MB above the unfiltered peak", peak >= 0,
            peak - unfilteredPeak <= 100.0, format("%.0f MB", peak) + format(", unfiltered %.0f MB", unfilteredPeak));
    // Each of the three jumps gets two lines: an absolute limit on its "_filtered" variant, and
    // that variant's ratio to the unfiltered jump of the same name.
    for (const char* hourJump : {"gui_section_jump_hour", "gui_strip_jump_hour", "gui_markers_jump_hour"}) {
        const std::string filtered = std::string(hourJump) + "_filtered";
        const double ms = median(filtered.c_str());
        verdict((filtered + " at most 50 ms").c_str(), ms >= 0, ms <= 50.0, format("%.1f ms", ms));
        ratioTarget((filtered + " at most 3x the same jump without filters").c_str(), filtered.c_str(), hourJump, 3.0,
                    false);
    }
    ratioTarget("one hour: a page step with 0.05 Hz high-pass and notch at most 2x the unfiltered one",
                "gui_page_steps_hour/filtered:1", "gui_page_steps_hour/filtered:0", 2.0, false);
    const double whole = median("overview_whole_3600000");
    const double plain = median("plain_read_3600000");
    // The throughput is 576 MB over the time in seconds, e.g. 400 ms gives 1440 MB/s. The
    // plain-read figures are appended only when that case ran.
    verdict("whole-file overview of one lead under 500 ms", whole >= 0, whole < 500.0,
            format("%.1f ms", whole) + (whole > 0 ? format(", %.0f MB/s", hourMegabytes / whole * 1000) : "") +
                (plain > 0 ? format("; plain read %.0f MB/s", hourMegabytes / plain * 1000) +
                                 format(", overview / plain read %.2fx", whole / plain)
                           : ""));
    // One verdict for each variant, late:0 then late:1. Each reads the counters of its own median
    // run.
    for (const bool late : {false, true}) {
        const auto reads = medians_.find(late ? "gui_open_hour_reads/late:1" : "gui_open_hour_reads/late:0");
        const auto counter = [&](const char* key) {
            if (reads == medians_.end()) return -1.0;
            const auto it = reads->second.counters.find(key);
            return it == reads->second.counters.end() ? -1.0 : it->second;
        };
        // Both counters are amounts read as multiples of the file size. The disk figure is
        // appended only if the benchmark reported it.
        const double opened = counter("read_x_file"), disk = counter("disk_x_file");
        verdict(
            late ? "one-hour file, strip widened after its pass: read at most 1.1x the file, background passes included"
                 : "one-hour file, strip widened during its pass: read at most 1.1x the file, background passes "
                   "included",
            opened >= 0, opened >= 0 && opened <= 1.1,
            format("%.3fx read", opened) +
                (disk >= 0 ? ", " + format("%.3fx", disk) + " from the disk after its cache was dropped" : ""));
    }
    // Looked up directly rather than through `median`, because the resident-memory counter of the
    // same entry is also needed.
    const auto study = medians_.find("analyse_study_80/3600000/iterations:1");
    const double studyMs = study == medians_.end() ? -1.0 : study->second.realMs;
    // -1 when the case or its counter is missing. Either one then fails the target below.
    const double studyMb = study == medians_.end() || !study->second.counters.count("maxrss_MB")
                               ? -1.0
                               : study->second.counters.at("maxrss_MB");
    verdict("one-hour 80-channel study analysed in under 10 s and 200 MB", studyMs >= 0,
            studyMs >= 0 && studyMs < 10000 && studyMb >= 0 && studyMb < 200,
            format("%.0f ms", studyMs) + format(", peak %.0f MB resident", studyMb));
    // Only the one-hour drag is judged. The short study's time is appended for comparison when
    // that case ran.
    const double drag = median("gui_study_drag/duration_s:3600"), dragOnce = median("gui_study_drag/duration_s:0");
    verdict("a dragged mark of a one-hour 80-channel study: numbers, tables, curves and marks redrawn in under 50 ms",
            drag >= 0, drag >= 0 && drag < 50.0,
            format("%.1f ms", drag) + (dragOnce >= 0 ? format("; the 172 s study %.1f ms", dragOnce) : ""));
}

}  // namespace velundia::bench
