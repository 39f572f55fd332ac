// libFuzzer target of the readings file: every input is parsed from memory as a readings file
// of a small recording. An accepted one must hold only what the format allows (frames inside the
// recording, texts that keep to one line and 80 bytes), be written back to the bytes that read
// the same, and have its markers and intervals written as annotations by every writer (CSV,
// EDF+, DICOM EP, DICOM 12-lead ECG) through the safe writing, each output alone in the folder
// and nothing left by a refused one. A broken rule aborts with its description.
#include "output/CsvExport.h"
#include "output/DicomExport.h"
#include "output/EdfExport.h"
#include "output/SafeOutput.h"
#include "readings/IntervalLabels.h"
#include "readings/MarkText.h"
#include "readings/ReadingsFile.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "tests/fuzz/FuzzScratch.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace velundia;

// Twelve standard leads of two seconds at 1000 a second, so that the 12-lead ECG is written too.
constexpr int RecordingFrames = 2000;

struct SmallRecording {
    std::vector<unsigned char> bytes;
    ReadResult read;
};

const SmallRecording& smallRecording() {
    static const SmallRecording recording = [] {
        ExportFileBuilder b = ExportFileBuilder::standard(12, RecordingFrames);
        const char* names[] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
        for (std::size_t c = 0; c < 12; ++c) {
            b.channels[c].leadName.assign(names[c]);
            for (std::size_t s = 0; s < RecordingFrames; ++s)
                b.samples[c][s] = static_cast<int16_t>((s * 37 + c * 101) % 2001) - 1000;
        }
        SmallRecording made;
        made.bytes = b.bytes();
        made.read = readExportBytes(made.bytes.data(), made.bytes.size());
        return made;
    }();
    return recording;
}

using fuzz::broken;

std::vector<std::tuple<int64_t, int64_t, std::string>> sorted(const std::vector<EventMark>& marks) {
    std::vector<std::tuple<int64_t, int64_t, std::string>> out;
    for (const EventMark& m : marks) out.emplace_back(m.frame, m.lastFrame(), m.text);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::makeScratch();
    if (!smallRecording().read.accepted()) broken("the small recording is refused: " + smallRecording().read.message);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const SmallRecording& recording = smallRecording();
    const RecordingIdentity open{static_cast<int64_t>(recording.bytes.size()), 8192, 0};
    const ReadingsLoad load =
        parseReadingsFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), open,
                          RecordingFrames);
    if (!load.ok) {
        if (load.error.empty() || load.error.find('\n') != std::string::npos)
            broken("a refusal must be one line: '" + load.error + "'");
        if (!load.readings.marks.empty()) broken("a refused file loaded marks");
        return 0;
    }
    for (const EventMark& m : load.readings.marks) {
        if (m.frame < 0 || m.lastFrame() < m.frame || m.lastFrame() >= RecordingFrames)
            broken("a mark outside the recording was accepted");
        const std::string problem = markTextProblem(m.text);
        if (!problem.empty()) broken("an accepted text " + problem);
    }
    // Written back, the file reads the same.
    const ReadingsLoad again = parseReadingsFile(readingsFileBytes(load.readings), open, RecordingFrames);
    if (!again.ok) broken("the written readings are refused: " + again.error);
    if (sorted(again.readings.marks) != sorted(load.readings.marks)) broken("the written readings read otherwise");

    // Every writer takes the marks as annotations.
    RecordingExport job;
    job.header = recording.read.file->header;
    job.channels = recording.read.file->channels;
    job.from = 0;
    job.to = RecordingFrames;
    job.annotations = markAnnotations(load.readings.marks, job.milliRate);
    const std::string recordingPath = (fuzz::scratchFolder() / "input.dat").string();
    std::string error;
    for (int kind = 0; kind < 4; ++kind) {
        std::unique_ptr<ExportFileFrames> frames =
            ExportFileFrames::fromBytes(recording.bytes.data(), recording.bytes.size(), job.header, error);
        if (!frames) broken("the small recording cannot be read: " + error);
        const std::string name = kind == 0 ? "out.csv" : kind == 1 ? "out.edf" : "out.dcm";
        const std::string path = (fuzz::scratchFolder() / name).string();
        DicomWritten dicom;
        bool written = false;
        if (kind == 2)
            written = writeDicomEpSeries(*frames, job, path, recordingPath, false, 0, {}, dicom, error);
        else if (kind == 3)
            written = writeDicomEcg(*frames, job, path, recordingPath, false, dicom, error);
        else
            written = writeExportFile(
                path, recordingPath, false,
                [&](const std::string& temporary, std::string& why) {
                    return kind == 1 ? writeEdf(*frames, job, temporary, {}, why)
                                     : writeCsv(*frames, job, false, temporary, {}, why);
                },
                error);
        fuzz::checkAlone(name, written, error);
    }
    return 0;
}
