/*
 * Writes the one-hour benchmark export file as EDF+ once per process and keeps two read-only
 * descriptors to it after its name is unlinked. The constructor records a message in error_ at the
 * first step that fails and stops there, leaving the descriptors at -1.
 */
#include "bench/EdfTwin.h"

#include "bench/LongFile.h"
#include "formats/ForeignFormats.h"
#include "output/EdfExport.h"
#include "recording/ExportFileFrames.h"
#include "recording/ExportReader.h"
#include "session/ViewSession.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace velundia::bench {

const EdfTwin& EdfTwin::hour() {
    // Built on the first call and destroyed at exit, which closes both descriptors.
    static const EdfTwin twin;
    return twin;
}

EdfTwin::EdfTwin() {
    openForeignFormats();
    const LongFile& dat = longFile(HourFrames);
    if (!dat.ok()) {
        error_ = "no temporary file";
        return;
    }
    ReadResult read = readExportFile(dat.path());
    if (read.outcome != ReadOutcome::Loaded) {
        error_ = "the export file was not loaded";
        return;
    }
    // The job as velundia-cli export --edf makes it: the file's own header and channels, every
    // channel shown.
    const ExportHeader header = read.file->header;
    const std::vector<ChannelRecord> channels = read.file->channels;
    ViewSession session;
    ViewControls controls;
    session.install(std::move(read), dat.path(), controls);
    RecordingExport job = session.exportJob(header, channels, session.samplingRate(), false, true);
    std::unique_ptr<ExportFileFrames> frames = ExportFileFrames::open(dat.path(), job.header, error_);
    // On a null result, whatever open left in error_ is the only report.
    if (!frames) return;
    job.from = 0;
    job.to = frames->frameCount();
    std::string name = (std::filesystem::temp_directory_path() / "velundia-bench-edf-XXXXXX").string();
    // mkstemp replaces the trailing XXXXXX in place, so name holds the real path afterwards.
    const int made = ::mkstemp(name.data());
    if (made < 0) {
        error_ = "no temporary file";
        return;
    }
    ::close(made);
    // Both descriptors are opened before the name is unlinked, so the data stays reachable through
    // them; the unlink runs whether or not the write succeeded.
    if (writeEdf(*frames, job, name, {}, error_)) {
        fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        otherFd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ::unlink(name.c_str());
    // A failed write that left no message still gets one.
    if (fd_ < 0 && error_.empty()) error_ = "the EDF+ file was not written";
}

EdfTwin::~EdfTwin() {
    if (fd_ >= 0) ::close(fd_);
    if (otherFd_ >= 0) ::close(otherFd_);
}

}  // namespace velundia::bench
