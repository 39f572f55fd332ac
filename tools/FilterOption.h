#pragma once

#include "filter/DisplayFilters.h"
#include "output/RecordingExport.h"
#include "recording/FrameSource.h"
#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "session/ViewSession.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace velundia::cli {

class CommandLine;

// --filter C=FILTERS (repeatable) of render, print and export: C is a channel's number in the
// file's order (1 = first), its lead name, or all; FILTERS as parseFilterText reads it.
void addFilterOption(CommandLine& line);

// The --filter values set on filters for the opened recording (file channel order, rate from
// its channels). ExitUsage after a one-line reason naming the wrong part; nothing when fine.
std::optional<int> readFilterOptions(const CommandLine& line, const Recording& recording, const LeadSettings& leads,
                                     DisplayFilters& filters, std::ostream& err);

// For render and print: the --filter values set on the view session and applied to its loaded
// section, so every picture draws the filtered values. ExitUsage or ExitFileProblem after a
// one-line reason; nothing when fine (or no --filter given).
std::optional<int> filterLoadedSection(const CommandLine& line, ViewSession& session, std::ostream& err);

// The frames an export writes: recorded, or (when a filter is on) as shown; job then names
// each channel's filter.
std::unique_ptr<FrameSource> shownFrames(FrameSource& recorded, const DisplayFilters& filters, double rate,
                                         RecordingExport& job);

}  // namespace velundia::cli
