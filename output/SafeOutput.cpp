#include "output/SafeOutput.h"

#include "recording/Constants.h"
#include "recording/ExportFileCheck.h"
#include "recording/ExportReader.h"
#include "recording/FaultPlan.h"
#include "recording/RegularFile.h"

#include "output/OutputFaults.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

namespace velundia {

namespace {

QString fileName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Header bytes plus the largest channel table: enough to know a recording by.
constexpr qint64 RecordingHead = 304 + qint64{MaxChannels} * ChannelRecordSize;

// A file someone may need: the reader takes its head and it reads as an export file's header.
bool holdsARecording(const std::string& path) {
    QFile file(fileName(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(RecordingHead);
    const ReadResult read = readExportBytes(reinterpret_cast<const unsigned char*>(head.constData()),
                                            static_cast<std::size_t>(head.size()));
    return read.accepted() && readsAsExportHeader(read.file->header);
}

// A target that is there and no regular file: its kind, e.g. "is a FIFO"; empty otherwise.
std::string notARegularFile(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) return notRegularFileText(target.st_mode);
    return {};
}

}  // namespace

const char* const FileNameTooLong = "file name too long";

OutputCheck checkOutputTarget(const std::string& path, const std::string& recording, bool replaceRecording) {
    if (QFile::encodeName(fileName(path)).toStdString() != path)
        return {OutputTarget::NameNotEncodable, "the name is not valid in the system's file-name encoding"};
    const std::size_t slash = path.find_last_of('/');
    if (path.size() - (slash == std::string::npos ? 0 : slash + 1) > NAME_MAX)
        return {OutputTarget::NameNotEncodable, FileNameTooLong};
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return {};  // missing, or the write names the reason
    struct stat source {};
    if (!recording.empty() && ::stat(recording.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino)
        return {OutputTarget::IsTheRecording, "is the recording itself"};
    if (!S_ISREG(target.st_mode)) return {OutputTarget::NotARegularFile, notRegularFileText(target.st_mode)};
    if (!replaceRecording && holdsARecording(path))
        return {OutputTarget::HoldsARecording, "holds an export recording"};
    return {};
}

namespace {

FaultPlan<OutputCall, 5> outputFaults;

// True (with errno set) when a test planned this call to fail.
bool injected(OutputCall call) { return outputFaults.fails(call); }

std::string systemReason(int error) { return std::generic_category().message(error != 0 ? error : EIO); }

// Temporary files that exist right now, for the signal handler: a process ended by a signal
// removes them on its way out. Plain arrays and atomics only, since the handler may run in the
// middle of anything.
constexpr int CleanupSlots = 64;  // the parts of a split series are live together
struct CleanupSlot {
    std::atomic<bool> taken{false};
    std::atomic<bool> armed{false};
    char path[PATH_MAX] = {};
};
CleanupSlot cleanupSlots[CleanupSlots];
// Every signal whose default action ends the process (the real-time signals are added below).
// SIGXFSZ is not among them: it is ignored instead, so that a write past the file size limit
// fails with EFBIG and the output fails cleanly with its reason.
constexpr int CleanupSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGVTALRM, SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR,  SIGSYS,
                                  SIGABRT, SIGBUS,    SIGFPE,  SIGILL,  SIGSEGV,   SIGTRAP, SIGXCPU};

std::vector<int> cleanupSignals() {
    std::vector<int> all(std::begin(CleanupSignals), std::end(CleanupSignals));
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) all.push_back(signal);
    return all;
}

void removeLiveTemporaries() {
    for (CleanupSlot& slot : cleanupSlots)
        if (slot.armed.load()) ::unlink(slot.path);
}

extern "C" void removeTemporariesAndDie(int signal) {
    const int saved = errno;
    removeLiveTemporaries();
    errno = saved;
    // Die of the signal as the process would have without this handler.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed once, for signals whose default would end the process: a handler of the program's
// own, or a signal the user ignores (nohup), stays as it is.
void installCleanupHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::vector<int> handled = cleanupSignals();
        for (const int signal : handled) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO) != 0)
                continue;
            struct sigaction handler {};
            handler.sa_handler = removeTemporariesAndDie;
            sigemptyset(&handler.sa_mask);
            for (const int other : handled) sigaddset(&handler.sa_mask, other);
            ::sigaction(signal, &handler, nullptr);
        }
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            (current.sa_flags & SA_SIGINFO) == 0)
            ::signal(SIGXFSZ, SIG_IGN);
    });
}

// Replaces every needle in text; an empty needle is never there.
void replaceAll(std::string& text, const std::string& needle, const std::string& with) {
    if (needle.empty()) return;
    for (std::size_t at = 0; (at = text.find(needle, at)) != std::string::npos; at += with.size())
        text.replace(at, needle.size(), with);
}

// The longest start of name that is at most bytes long and does not cut a UTF-8 sequence.
std::string leadingBytes(const std::string& name, std::size_t bytes) {
    if (name.size() <= bytes) return name;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

constexpr const char* TemporaryMark = ".velundia-partial";
constexpr std::size_t RandomLetters = 8;

// A new empty file beside the target, hidden and marked as unfinished, whose name always fits
// the system's limit: ".NAME.RANDOM.velundia-partial", with NAME shortened where needed. It is
// removed when the object goes, unless kept, and on every signal that ends the process.
class TemporaryOutput {
public:
    TemporaryOutput(const std::string& folder, const std::string& targetName) {
        installCleanupHandlers();
        const std::size_t fixed = 2 + RandomLetters + std::strlen(TemporaryMark);
        const std::string stem = leadingBytes(targetName, NAME_MAX - fixed);
        static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string letters;
            for (std::size_t i = 0; i < RandomLetters; ++i) letters += Letters[random() % (sizeof Letters - 1)];
            path_ = folder + "/." + stem + "." + letters + TemporaryMark;
            errno = 0;
            fd_ = injected(OutputCall::Create) ? -1
                                               : ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0 || errno != EEXIST) break;
        }
        if (fd_ < 0) {
            error_ = systemReason(errno);
            path_.clear();
            return;
        }
        arm();
    }
    ~TemporaryOutput() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty() && !kept_) ::unlink(path_.c_str());
        disarm();
    }
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    int handle() const { return fd_; }
    // Closes the descriptor (a producer opens the file by name); false with errno on failure.
    bool close() {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        if (injected(OutputCall::Close)) {
            ::close(fd);
            return false;
        }
        return ::close(fd) == 0;
    }
    void keep() {
        kept_ = true;
        disarm();
    }
    // The file now has the name `renamed` (a part of a series in place before the others): it is
    // still removed when the object goes unkept, and on a signal.
    void renamedTo(const std::string& renamed) {
        disarm();
        path_ = renamed;
        arm();
    }

private:
    void arm() {
        if (path_.size() >= PATH_MAX) return;
        for (int i = 0; i < CleanupSlots; ++i) {
            bool free = false;
            if (cleanupSlots[i].taken.compare_exchange_strong(free, true)) {
                std::memcpy(cleanupSlots[i].path, path_.c_str(), path_.size() + 1);
                cleanupSlots[i].armed = true;
                slot_ = i;
                return;
            }
        }
    }
    void disarm() {
        if (slot_ < 0) return;
        cleanupSlots[slot_].armed = false;
        cleanupSlots[slot_].taken = false;
        slot_ = -1;
    }

    std::string path_;
    std::string error_;
    int fd_ = -1;
    int slot_ = -1;
    bool kept_ = false;
};

// Every byte reaches the disk before the name does: the file's data are synced, and the failure
// of that is a failure of the output. False with errno.
bool syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = !injected(OutputCall::Sync) && ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    errno = synced ? errno : error;
    return synced && closed;
}

// After the rename, the folder's entry too; a file system that cannot sync a folder says so
// with EINVAL, and the output is in place either way.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void removeLiveOutputTemporaries() { removeLiveTemporaries(); }

void injectOutputFault(OutputCall call, int nth, int error) { outputFaults.plan(call, nth, error); }

bool outputFaultInjected(OutputCall call) { return injected(call); }

void clearOutputFaults() { outputFaults.clear(); }

bool writeOutputFile(const std::string& path, const QByteArray& bytes, std::string& reason) {
    return writeOutputFile(
        path,
        [&bytes](const std::string& temporary, std::string& why) {
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd < 0) {
                why = systemReason(errno);
                return false;
            }
            for (qint64 done = 0; done < bytes.size();) {
                const ssize_t written =
                    injected(OutputCall::Write)
                        ? -1
                        : ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) {
                    why = systemReason(written < 0 ? errno : ENOSPC);
                    ::close(fd);
                    return false;
                }
                done += written;
            }
            if (::close(fd) != 0) {
                why = systemReason(errno);
                return false;
            }
            return true;
        },
        reason);
}

bool writeOutputFile(const std::string& path, const std::function<bool(QIODevice&)>& write, std::string& reason) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!write(buffer)) {
        reason = "the output could not be made";
        return false;
    }
    return writeOutputFile(path, bytes, reason);
}

namespace {

// Whether an output can be put at path: not in place of a FIFO or a device node (the rename would
// put it there; they must stay), a name the system takes, a folder that exists. Else the reason.
bool placeable(const std::string& path, std::string& reason) {
    reason = notARegularFile(path);
    if (!reason.empty()) return false;
    if (nameOf(path).size() > NAME_MAX) {
        reason = FileNameTooLong;
        return false;
    }
    struct stat folderState {};
    if (::stat(folderOf(path).c_str(), &folderState) != 0 || !S_ISDIR(folderState.st_mode)) {
        const QString absolute = QFileInfo(fileName(path)).absolutePath();
        reason = "the folder " + QFile::encodeName(absolute).toStdString() + " does not exist";
        return false;
    }
    return true;
}

// The temporary file made for path, empty and closed for its producer. In the target's folder,
// so the rename stays on one file system and is one step; the rename replaces the name itself: a
// link there is replaced, never the file it points to.
bool emptyTemporary(TemporaryOutput& temporary, const std::string& path, std::string& reason) {
    if (!temporary.isOpen()) {
        reason = temporary.error();
        return false;
    }
    // A file replaced keeps its permissions, as an edited file does; a new one gets those any
    // other program's new file would get.
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(temporary.handle(), old.st_mode & 07777);
    if (!temporary.close()) {
        reason = systemReason(errno);
        return false;
    }
    return true;
}

}  // namespace

bool writeOutputFile(const std::string& path, const OutputProducer& produce, std::string& reason) {
    if (!placeable(path, reason)) return false;
    const std::string folder = folderOf(path);
    TemporaryOutput temporary(folder, nameOf(path));
    if (!emptyTemporary(temporary, path, reason)) return false;
    const std::string& temporaryPath = temporary.path();
    if (!produce(temporaryPath, reason)) {
        // The user knows the file by the name they gave, not by its temporary one.
        replaceAll(reason, temporaryPath, path);
        if (reason.empty()) reason = "the output could not be made";
        return false;
    }
    if (!syncFile(temporaryPath)) {
        reason = systemReason(errno);
        return false;
    }
    if (injected(OutputCall::Rename) || std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        reason = systemReason(errno);
        return false;
    }
    temporary.keep();  // it is the target now
    syncFolder(folder);
    return true;
}

std::string exportRefusal(const std::string& path, const OutputCheck& check) {
    switch (check.target) {
        case OutputTarget::Writable:
            return {};
        case OutputTarget::IsTheRecording:
            return path + " is the open recording; it is never written to";
        case OutputTarget::HoldsARecording:
            return path + " already exists and holds an export recording";
        case OutputTarget::NotARegularFile:
            return path + " is not a regular file (it " + check.reason + ")";
        case OutputTarget::NameNotEncodable:
            break;
    }
    return "cannot write " + path + ": " + check.reason;
}

bool writeExportFile(const std::string& path, const std::string& recording, bool replaceRecording,
                     const OutputProducer& produce, std::string& error) {
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    error = exportRefusal(path, checkOutputTarget(path, recording, replaceRecording));
    if (!error.empty()) return false;
    bool producerFailed = false;  // its reason goes to the user as it is
    std::string refusal;
    const bool written = writeOutputFile(
        path,
        [&](const std::string& temporary, std::string& why) {
            if (!produce(temporary, why)) {
                producerFailed = true;
                return false;
            }
            // The recording may have been put at path while the export ran; look once more.
            refusal = exportRefusal(path, checkOutputTarget(path, recording, replaceRecording));
            return refusal.empty();
        },
        error);
    if (written) return true;
    if (!refusal.empty())
        error = refusal;
    else if (!producerFailed)
        error = "cannot write " + path + ": " + error;
    return false;
}

bool writeExportFiles(const std::vector<std::string>& paths, const std::string& recording, bool replaceRecording,
                      const OutputPartProducer& produce, std::string& error) {
    if (paths.size() == 1)
        return writeExportFile(
            paths[0], recording, replaceRecording,
            [&](const std::string& temporary, std::string& why) { return produce(0, temporary, why); }, error);
    // Every target is looked at before anything is made.
    for (const std::string& path : paths) {
        if (path.empty()) {
            error = "no file name given";
            return false;
        }
        error = exportRefusal(path, checkOutputTarget(path, recording, replaceRecording));
        if (!error.empty()) return false;
        if (!placeable(path, error)) {
            error = "cannot write " + path + ": " + error;
            return false;
        }
    }
    // Each part under its temporary name; every one of them goes when this returns unkept.
    std::vector<std::unique_ptr<TemporaryOutput>> parts;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        parts.push_back(std::make_unique<TemporaryOutput>(folderOf(paths[i]), nameOf(paths[i])));
        TemporaryOutput& part = *parts.back();
        if (!emptyTemporary(part, paths[i], error)) {
            error = "cannot write " + paths[i] + ": " + error;
            return false;
        }
        const std::string temporaryPath = part.path();
        if (!produce(i, temporaryPath, error)) {
            replaceAll(error, temporaryPath, paths[i]);
            if (error.empty()) error = "the output could not be made";
            return false;
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (!syncFile(parts[i]->path())) {
            error = "cannot write " + paths[i] + ": " + systemReason(errno);
            return false;
        }
    // A recording may have been put at one of the names while the parts were made.
    for (const std::string& path : paths) {
        error = exportRefusal(path, checkOutputTarget(path, recording, replaceRecording));
        if (!error.empty()) return false;
    }
    // Renamed one after the other; a part in place is still removed if a later rename fails.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (injected(OutputCall::Rename) || std::rename(parts[i]->path().c_str(), paths[i].c_str()) != 0) {
            error = "cannot write " + paths[i] + ": " + systemReason(errno);
            return false;
        }
        parts[i]->renamedTo(paths[i]);
    }
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        parts[i]->keep();
        if (std::find(folders.begin(), folders.end(), folderOf(paths[i])) == folders.end())
            folders.push_back(folderOf(paths[i]));
    }
    for (const std::string& folder : folders) syncFolder(folder);
    return true;
}

}  // namespace velundia
