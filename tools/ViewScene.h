#pragma once

#include "session/ViewSession.h"
#include "tools/ViewOptions.h"
#include "view/ViewControls.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velundia::cli {

// The program's state after opening options.file and applying the options: the same view
// session the window draws from, with the values the window's controls would hold.
struct ViewScene {
    ViewSession session;
    ViewControls controls;
    std::vector<std::string> warnings;
};

// Opens the file through the view session as the program does and applies the options. On failure writes one line to
// err and returns ExitFileProblem (or ExitUsage for an option that does not fit the file).
int loadViewScene(const ViewOptions& options, ViewScene& scene, std::ostream& err);

}  // namespace velundia::cli
