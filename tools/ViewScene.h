#pragma once

#include "interaction/Measurement.h"
#include "recording/ByteSource.h"
#include "recording/LeadSettings.h"
#include "recording/Recording.h"
#include "tools/ViewOptions.h"
#include "view/ViewControls.h"
#include "view/ViewSettings.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velundia::cli {

// The program's state after opening options.file and applying the options.
struct ViewScene {
    Recording recording;
    LeadSettings leads;
    ViewSettings settings;
    ViewControls controls;
    MeasurementList measurements;
    std::vector<std::string> warnings;
    FileIdentity identity;  // the file as it was read: later reads of it compare with this
};

// Opens the file as the program does and applies the options. On failure writes one line to
// err and returns ExitFileProblem (or ExitUsage for an option that does not fit the file).
int loadViewScene(const ViewOptions& options, ViewScene& scene, std::ostream& err);

}  // namespace velundia::cli
