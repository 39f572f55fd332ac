#pragma once

#include <QByteArray>

#include <functional>
#include <string>
#include <vector>

class QIODevice;

namespace velundia {

// Files the program writes for its user (pictures, printed pages, exports, synthetic recordings)
// go through here: the target is checked before anything is made, and written under a temporary
// name in its own folder that replaces the target only when complete. A failed or cancelled write
// leaves the old target as it was and no temporary file behind.

enum class OutputTarget {
    Writable,          // missing (it will be created) or a regular file that may be replaced
    IsTheRecording,    // the same file as the recording the output is made from (a link to it too)
    HoldsARecording,   // an export recording, replaced only when the caller says so
    NotARegularFile,   // a folder, a FIFO, a device, a socket: never opened, it could block or hang
    NameNotEncodable,  // the name does not survive the system's file-name encoding, or is too long for it
};

// The reason for a file name longer than the system's limit of one name (255 bytes).
extern const char* const FileNameTooLong;

struct OutputCheck {
    OutputTarget target = OutputTarget::Writable;
    std::string reason;  // one line for the user when not Writable, e.g. "is a FIFO"
    bool writable() const { return target == OutputTarget::Writable; }
};

// Checks path before an output is made from the recording at `recording` (empty: none). The
// recording is compared by device and inode, so a symbolic or hard link to it counts as it.
// An existing file the export reader accepts with at least one channel is HoldsARecording
// unless replaceRecording is set.
OutputCheck checkOutputTarget(const std::string& path, const std::string& recording, bool replaceRecording);

// Writes bytes to path through a temporary file in its folder, synced to the disk and renamed over
// path once every byte is written. True when the file is complete and in place; otherwise false
// with the system's reason (e.g. "No space left on device"), the old file untouched and no
// temporary left. A link at path is replaced itself; the file it points to stays as it was.
bool writeOutputFile(const std::string& path, const QByteArray& bytes, std::string& reason);
// The same for an output made by `write` into a device in memory first; write returns false to
// abandon the output, and then nothing is written at all.
bool writeOutputFile(const std::string& path, const std::function<bool(QIODevice&)>& write, std::string& reason);

// Makes an output at the temporary path it is given, a new empty file the producer opens by name
// (EDFlib, QPrinter, QImage::save do); false with a reason abandons the output (a failure, a cancel).
using OutputProducer = std::function<bool(const std::string& temporaryPath, std::string& reason)>;
// The same for an output a producer writes itself: the temporary file lies in path's folder (a
// hidden name ending in ".velundia-partial" that always fits the system's limit), is synced and
// renamed over path once produce succeeded, and is removed otherwise, also when the process is
// ended by any signal whose default would end it (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGALRM, SIGUSR1/2, the real-time signals, the faults and SIGABRT, unless the program or the
// user set another disposition for it). SIGXFSZ is ignored once an output is made, so a write
// past the file size limit fails with its reason ("File too large"). A failure of produce
// leaves its own reason; a missing folder, a failed sync or rename the system's.
bool writeOutputFile(const std::string& path, const OutputProducer& produce, std::string& reason);

// The way of every export to the disk (the window's and velundia-cli export): checkOutputTarget's
// refusals, made before anything is written and once more before the rename (an export may take
// long), then the producer writer above. error is one line for the user that names path, or the
// producer's own reason (e.g. "the export was cancelled"). replaceRecording: the user confirmed
// replacing a file that holds an export recording.
bool writeExportFile(const std::string& path, const std::string& recording, bool replaceRecording,
                     const OutputProducer& produce, std::string& error);

// Outputs that belong together (the parts of a split series), written all or none: every target
// is checked first as above; each part is made by produce(index, temporaryPath, reason) under its
// temporary name, then every part is synced, then they are renamed in order. A failure anywhere
// (a part, a sync, a rename) removes every part of the run, those already renamed too, and so
// does a signal that ends the process before the last rename. One path is writeExportFile.
using OutputPartProducer =
    std::function<bool(std::size_t index, const std::string& temporaryPath, std::string& reason)>;
bool writeExportFiles(const std::vector<std::string>& paths, const std::string& recording, bool replaceRecording,
                      const OutputPartProducer& produce, std::string& error);

// Removes every temporary output file that exists right now (async-signal-safe): for a process
// that must end at once, e.g. on an allocation failure nothing can catch.
void removeLiveOutputTemporaries();

// A refused export's line, e.g. "PATH is the open recording; it is never written to"; empty when
// check is Writable.
std::string exportRefusal(const std::string& path, const OutputCheck& check);

}  // namespace velundia
