/*
 * Handles --filter for render, print and export. readFilterOptions reads each value in order: it
 * resolves the channel part, parses the filter text at the recording's rate and sets it on every
 * named channel, stopping at the first mistake with a usage error. shownFrames wraps the recorded
 * frames for an export and copies the channel filters into the job when any is on.
 * filterLoadedSection instead applies the filters to a session's loaded section.
 */
#include "tools/FilterOption.h"

#include "filter/FilteredFrames.h"
#include "interaction/SamplingRate.h"
#include "recording/ExportFileFrames.h"
#include "tools/ChannelNames.h"
#include "tools/CommandLine.h"
#include "tools/Commands.h"
#include "tools/NumberText.h"

#include <memory>
#include <ostream>
#include <vector>

namespace velundia::cli {

namespace {

// The file channels C names: all of them, the number's, or those of that lead name.
std::vector<int> channelsNamed(const std::string& c, const Recording& recording) {
    std::vector<int> channels;
    // "all" is tested before numbers and lead names.
    if (c == "all") {
        for (int k = 0; k < recording.channelCount; ++k) channels.push_back(k);
        return channels;
    }
    int number = 0;
    // Numbers count from 1: "3" gives index 2. "0", or a number above the channel count, gives no
    // channel and is never tried as a lead name.
    if (parseNumber(c, number)) {
        if (number >= 1 && number <= recording.channelCount) channels.push_back(number - 1);
        return channels;
    }
    return channelsOfLeadName(c, recording);
}

// The recording's rate in samples a second, as the program reads it.
double filterRate(const Recording& recording, const LeadSettings& leads) {
    // milliPerSecond is in thousandths: 2000000 gives 2000.0 samples a second.
    return static_cast<double>(
               recordingSamplingRate(recording.channelTable, leads, recording.channelCount).milliPerSecond) /
           1000.0;
}

}  // namespace

void addFilterOption(CommandLine& line) {
    line.add({"filter", "C=FILTERS",
              "display filter of channel C (counted from 1: 1 = first in the file; a lead name; or all): "
              "hpF,lpF,notchF with causal or zerophase, or a preset (surface-diagnostic, surface-monitor, "
              "intracardiac-bipolar, intracardiac-unipolar) with causal, zerophase or notchF, or off alone; "
              "hp and lp from 0.01 Hz, notch from 1 Hz (higher above 2000/s), below half the rate (repeatable)"});
}

std::unique_ptr<FrameSource> shownFrames(FrameSource& recorded, const DisplayFilters& filters, double rate,
                                         RecordingExport& job) {
    const int channels = recorded.channelCount();
    // Cleared first so the job lists no filters when none is on, and a second call does not
    // append.
    job.filters.clear();
    if (filters.anyOn())
        for (int c = 0; c < channels; ++c) job.filters.push_back(filters.filter(c));
    // The frames are wrapped in FilteredFrames even when no filter is on.
    return std::make_unique<FilteredFrames>(recorded, filters.designs(channels, rate));
}

std::optional<int> readFilterOptions(const CommandLine& line, const Recording& recording, const LeadSettings& leads,
                                     DisplayFilters& filters, std::ostream& err) {
    const double rate = filterRate(recording, leads);
    for (const std::string& value : line.values("filter")) {
        const auto eq = value.find('=');
        // The first '=' splits the value. An empty channel part, as in "=hp0.5", or no '=' at all
        // is refused.
        if (eq == std::string::npos || eq == 0)
            return line.usageError(err, "--filter takes C=FILTERS (a channel and its filter), not '" + value + "'");
        const std::string c = value.substr(0, eq);
        const std::vector<int> channels = channelsNamed(c, recording);
        if (channels.empty())
            return line.usageError(err, "--filter " + value + ": no channel '" + c + "' in the file (" +
                                            std::to_string(recording.channelCount) + " channels, numbered from 1)");
        LeadFilter filter;
        std::string why;
        // The text is parsed once. The same filter then goes on each named channel, so "all" sets
        // it on every channel.
        if (!parseFilterText(value.substr(eq + 1), rate, filter, why))
            return line.usageError(err, "--filter " + value + ": " + why);
        // A refusal stops at that channel: channels set before it, and earlier --filter values,
        // stay set in filters.
        for (const int k : channels)
            if (!filters.setFilter(k, filter, rate, why)) return line.usageError(err, "--filter " + value + ": " + why);
        // The window says so beside the filter; the command line says it here.
        if (filter.lowPassAboveNyquist)
            err << "velundia-cli: warning: --filter " << value << ": the preset's low-pass "
                << hertzText(filter.droppedLowPass) << " Hz lies at or above half the sampling rate ("
                << hertzText(nyquist(rate)) << " Hz) and is left off\n";
    }
    return std::nullopt;
}

std::optional<int> filterLoadedSection(const CommandLine& line, ViewSession& session, std::ostream& err) {
    if (const std::optional<int> wrong =
            readFilterOptions(line, session.recording(), session.leads(), session.filters(), err))
        return wrong;
    std::string error;
    // Applied only after every --filter value was accepted, so a usage error leaves the loaded
    // section as it was.
    if (!session.applyFilters(error)) {
        err << "velundia-cli: the filters cannot be applied: " << error << '\n';
        return ExitFileProblem;
    }
    return std::nullopt;
}

}  // namespace velundia::cli
