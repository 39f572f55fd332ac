#pragma once

#include "formats/ForeignNotes.h"
#include "formats/PresentedRecording.h"

#include <memory>
#include <string>
#include <vector>

namespace velundia {

struct DicomWaveform;

// A DICOM waveform object (Basic Cardiac Electrophysiology, 12-lead ECG, General ECG, General
// 32-bit ECG) read through DCMTK, presented in the export file's layout: the multiplex groups at
// the rate most channels share (the other groups left out and named), each channel calibrated
// from its Channel Sensitivity, units, correction factor and baseline by the mV rule, the
// acquisition's date and time as the clock. Only the attributes are held; the waveform data is
// read from the file a stretch at a time.
class DicomRecording final : public PresentedRecording {
public:
    DicomRecording(const std::string& path, const FileIdentity& expected);
    ~DicomRecording() override;
    const ForeignNotes& notes() const { return notes_; }

private:
    bool readFrames(int64_t from, int64_t to, int16_t* frames, std::string& error) override;
    void describe();

    std::unique_ptr<DicomWaveform> dicom_;
    ForeignNotes notes_;
};

}  // namespace velundia
