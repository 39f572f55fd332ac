#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// An annotation of a foreign file in the presented frames: a marker (length 0) or an interval.
struct ForeignAnnotation {
    int64_t frame = 0;
    int64_t length = 0;
    std::string text;  // UTF-8
};

// What a foreign file says beyond the store's header and records.
struct ForeignNotes {
    std::string format;                          // "EDF+", "BDF", "DICOM 12-lead ECG", ...
    std::vector<std::string> leftOut;  // one line per channel or text not shown (whole), with the reason
    std::vector<ForeignAnnotation> annotations;  // in the file's order
    std::vector<int> fieldsNotInFile;            // HeaderRow rows the format does not state
};

}  // namespace velundia
