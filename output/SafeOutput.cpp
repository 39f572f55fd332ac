#include "output/SafeOutput.h"

#include "recording/Constants.h"
#include "recording/ExportReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace velundia {

namespace {

QString fileName(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

// Header bytes plus the largest channel table: enough to know a recording by.
constexpr qint64 RecordingHead = 304 + qint64{MaxChannels} * ChannelRecordSize;

// A number field as an export file writes it: digits, padded with spaces. The reader itself
// takes the leading digits of anything, so a picture's bytes may read as a few channels.
bool plainNumber(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    for (auto i = first; i <= last; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A file someone may need: the reader takes its head, finds channels in it, and the fields it
// parses hold plain numbers.
bool holdsARecording(const std::string& path) {
    QFile file(fileName(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(RecordingHead);
    const ReadResult read = readExportBytes(reinterpret_cast<const unsigned char*>(head.constData()),
                                            static_cast<std::size_t>(head.size()));
    if (!read.accepted() || read.file->channelCount < 1) return false;
    const ExportHeader& h = read.file->header;
    return plainNumber(h.exportedChannels.text()) && plainNumber(h.samplesPerChannel.text()) &&
           plainNumber(h.waveformOffset.text()) && plainNumber(h.channelInfoOffset.text());
}

// A target that is there and no regular file: its kind, e.g. "is a FIFO"; empty otherwise.
std::string notARegularFile(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) return kindOf(target.st_mode);
    return {};
}

}  // namespace

OutputCheck checkOutputTarget(const std::string& path, const std::string& recording, bool replaceRecording) {
    if (QFile::encodeName(fileName(path)).toStdString() != path)
        return {OutputTarget::NameNotEncodable, "the name is not valid in the system's file-name encoding"};
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return {};  // missing, or the write names the reason
    struct stat source {};
    if (!recording.empty() && ::stat(recording.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino)
        return {OutputTarget::IsTheRecording, "is the recording itself"};
    if (!S_ISREG(target.st_mode)) return {OutputTarget::NotARegularFile, kindOf(target.st_mode)};
    if (!replaceRecording && holdsARecording(path))
        return {OutputTarget::HoldsARecording, "holds an export recording"};
    return {};
}

bool writeOutputFile(const std::string& path, const QByteArray& bytes, std::string& reason) {
    // QSaveFile renames over whatever the name holds; a FIFO or a device node must stay.
    reason = notARegularFile(path);
    if (!reason.empty()) return false;
    // Unbuffered: every write reaches the system at once, so a short write is followed by one
    // that fails with the system's reason instead of a flush that reports none.
    QSaveFile file(fileName(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString().toStdString();
        return false;
    }
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            reason = file.errorString().toStdString();
            file.cancelWriting();
            return false;
        }
        done += written;
    }
    if (!file.commit()) {
        reason = file.errorString().toStdString();
        return false;
    }
    return true;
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

bool writeOutputFile(const std::string& path, const OutputProducer& produce, std::string& reason) {
    // The rename would put the output in place of a FIFO or a device node; they must stay.
    reason = notARegularFile(path);
    if (!reason.empty()) return false;
    const QFileInfo info(fileName(path));
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        reason = "the folder " + QFile::encodeName(folder.absolutePath()).toStdString() + " does not exist";
        return false;
    }
    // In the target's folder, so the rename stays on one file system and is one step.
    QTemporaryFile temporary(folder.filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open()) {
        reason = temporary.errorString().toStdString();
        return false;
    }
    // A new file gets the permissions any other program's new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temporary.handle(), 0666 & ~mask);
    const std::string temporaryPath = QFile::encodeName(temporary.fileName()).toStdString();
    temporary.close();  // the producer opens it by name; the object still removes it at the end
    if (!produce(temporaryPath, reason)) {
        // The user knows the file by the name they gave, not by its temporary one.
        for (std::size_t at = 0; (at = reason.find(temporaryPath, at)) != std::string::npos; at += path.size())
            reason.replace(at, temporaryPath.size(), path);
        if (reason.empty()) reason = "the output could not be made";
        return false;
    }
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        reason = std::generic_category().message(errno);
        return false;
    }
    temporary.setAutoRemove(false);  // it is the target now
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

}  // namespace velundia
