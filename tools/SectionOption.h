#pragma once

#include "recording/ByteSource.h"
#include "recording/Recording.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace velundia::cli {

// --section-start S: the value, a frame number of 0 or more; false with a one-line reason.
bool parseSectionStart(const std::string& value, int64_t& start, std::string& error);

// Puts the section from frame start of path into a recording just opened from it (start 0: the
// first section, already there). The frame-count warning of the open is replaced by that of the
// section. Returns ExitOk; ExitUsage when start lies beyond the recording; ExitFileProblem when the
// section lies past the file's end or the file cannot be read again. One line on err says why.
int loadSectionOf(const std::string& path, const FileIdentity& opened, int64_t start, Recording& recording,
                  std::vector<std::string>& warnings, std::ostream& err);

}  // namespace velundia::cli
