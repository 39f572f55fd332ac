#pragma once

#include "recording/ByteSource.h"
#include "recording/Recording.h"
#include "recording/SectionReader.h"
#include "session/ViewSession.h"
#include "view/ViewControls.h"

#include <cstdint>
#include <functional>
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
// The same for a view session: its section from start, the first visible sample kept in controls.
int loadSectionOf(ViewSession& session, int64_t start, ViewControls& controls, std::vector<std::string>& warnings,
                  std::ostream& err);

}  // namespace velundia::cli
