#pragma once

#include "output/RecordingExport.h"
#include "recording/FrameSource.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// DICOM waveform objects made through DCMTK: the whole study (or a stretch) as Basic Cardiac
// Electrophysiology Waveform objects, and ten seconds of the twelve standard leads as a 12-lead
// ECG Waveform object. Samples are the source's signed 16-bit values (the recording's own, or
// filtered "as shown": job.filters) with each channel's mV calibration and the filtering they
// went through (filter/AppliedFiltering; DERIVED once filtered or resampled). Texts are
// ISO_IR 100 (Latin-1) while every text fits it, else ISO_IR 192 (UTF-8); control characters
// never reach an object.
//
// UIDs are "2.25." followed by the decimal value of a UUID, the root DICOM gives for
// UUID-derived UIDs: no organisation root is needed and none is claimed. The study's is the
// version 5 UUID of the recording's header (every export of one recording names one study; an
// anonymized export gets a random one), the others are new random (version 4) ones at every
// export. Apart from those and the instance creation date and time, the same recording and
// options give the same bytes.

// What the twelve-lead object allows: its sampling rates and its length.
constexpr int64_t EcgMinMilliRate = 200 * 1000;
constexpr int64_t EcgMaxMilliRate = 1000 * 1000;
constexpr int64_t EcgMaxSamples = 16384;
constexpr int64_t EcgSeconds = 10;
// The EP object's highest sampling rate.
constexpr int64_t EpMaxMilliRate = 20000 * 1000;

// The most frames one EP object can hold for a channel count: its waveform data is one value
// of at most 0xFFFFFFFE bytes (the length field's largest even value).
int64_t dicomEpFramesPerObject(int channels);

// A series' file names: out itself for one object, else out with -001, -002 ... before its
// extension ("study.dcm" -> "study-001.dcm").
std::vector<std::string> dicomSeriesPaths(const std::string& out, int objects);

// What the writers report back: the files written and notes for the user (a split series, a
// resampled ECG).
struct DicomWritten {
    std::vector<std::string> files;
    std::vector<std::string> notes;
    // The recording's file ends before the frames its header states that the export wanted: the
    // objects hold what it has and say so on its last frame ("Recording file ends after this
    // frame"); the caller tells the user (endedEarlyText).
    bool endedEarly = false;
};

// The EP study: every channel of job.from..job.to in one multiplex group, split into objects
// of framesPerObject frames at most (0: as many as one object can hold) of one series. Written
// through writeExportFile: all files or none, never over the recording (nor over a file holding
// a recording when the stretch is split: replaceRecording is for out itself). Refused, with nothing
// written, when the rate, the channel count or the length cannot be carried. progress is told
// the frames written out of all.
bool writeDicomEpSeries(FrameSource& source, const RecordingExport& job, const std::string& out,
                        const std::string& recording, bool replaceRecording, int64_t framesPerObject,
                        const ExportProgress& progress, DicomWritten& written, std::string& error);

// The twelve leads found by name, in sheet order; false with the missing names ("III, V6").
bool findTwelveLeads(const std::vector<ChannelRecord>& channels, std::array<int, 12>& found, std::string& error);

// Ten seconds of the twelve leads from job.from (less where the recording ends first) as one
// 12-lead ECG object at out. A rate outside 200..1000 per second is resampled to the nearest
// of the two (said in written.notes); otherwise the samples are the recording's own.
bool writeDicomEcg(FrameSource& source, const RecordingExport& job, const std::string& out,
                   const std::string& recording, bool replaceRecording, DicomWritten& written, std::string& error);

// A new UID under the root above.
std::string newDicomUid();

}  // namespace velundia
