#pragma once

#include "formats/ForeignNotes.h"
#include "formats/PresentedRecording.h"

#include <memory>
#include <string>
#include <vector>

namespace velundia {

class EdfFile;

// An EDF, EDF+, BDF or BDF+ file read through EDFlib, presented in the export file's layout:
// the signals at the rate most of them share (the others left out and named), each calibrated
// by the mV rule, the start date and time as the study date, study time and export start.
class EdfRecording final : public PresentedRecording {
public:
    EdfRecording(const std::string& path, const FileIdentity& expected);
    ~EdfRecording() override;
    // notes() without annotations: EDFlib reads the whole file to find them, so they are read
    // only when asked for, here.
    const ForeignNotes& notes() const { return notes_; }
    std::vector<ForeignAnnotation> annotations(const std::string& path) const;

private:
    bool readFrames(int64_t from, int64_t to, int16_t* frames, std::string& error) override;
    // Frames [from, to) through EDFlib (readStretch: in two halves at once when long; readRuns:
    // through one handle). The caller holds EDFlib's lock.
    bool readStretch(int64_t from, int64_t to, int16_t* frames, std::string& error);
    bool readRuns(int handle, int64_t from, int64_t to, int16_t* frames, std::vector<int>& digital,
                  std::string& error) const;
    void describe();

    std::shared_ptr<EdfFile> file_;
    ForeignNotes notes_;
    struct Lead;
    std::vector<Lead> leads_;
    // Frames are read and kept a run at a time: the whole data records from a multiple of
    // runFrames_ (at least RunFrames frames) to the next.
    static constexpr int64_t RunFrames = 256;
    int64_t runFrames_ = RunFrames;
    int64_t streamedTo_ = -1;  // where this source's last read ended
    int64_t totalFrames_ = 0;
    // Reads of at least this many frames are read in two halves at once.
    static constexpr int64_t SplitFrames = 4096;
    std::vector<int> digital_;
    int64_t milliRate_ = 0;
};

// Whether the first bytes are an EDF (version "0       ") or BDF (0xff "BIOSEMI") header.
bool looksLikeEdf(const unsigned char* head, std::size_t size);

}  // namespace velundia
