#include "output/ExportTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace velundia {

namespace {

std::string systemText(int code) { return std::generic_category().message(code); }

}  // namespace

std::string exportRefusal(const std::string& target, const std::string& recording, bool replace) {
    if (target.empty()) return "no file name given";
    struct stat out {};
    if (::stat(target.c_str(), &out) != 0) return {};  // a new file
    struct stat in {};
    if (!recording.empty() && ::stat(recording.c_str(), &in) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino)
        return target + " is the open recording; it is never written to";
    if (S_ISDIR(out.st_mode)) return target + " is a folder";
    if (!S_ISREG(out.st_mode)) return target + " is not a regular file (a pipe or a device)";
    if (!replace) return target + " already exists";
    return {};
}

bool writeExportFile(const std::string& target, const std::string& recording, bool replace,
                     const ExportProducer& produce, std::string& error) {
    error = exportRefusal(target, recording, replace);
    if (!error.empty()) return false;

    const QFileInfo info(QString::fromStdString(target));
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        error = "cannot write " + target + ": the folder " + folder.absolutePath().toStdString() + " does not exist";
        return false;
    }
    QTemporaryFile temporary(folder.filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    if (!temporary.open()) {
        error = "cannot write " + target + ": " + temporary.errorString().toStdString();
        return false;
    }
    // A new file gets the permissions any other program's new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporary.fileName().toLocal8Bit().constData(), 0666 & ~mask);
    temporary.close();  // the producer opens it by name; the object still removes it at the end
    const std::string temporaryPath = temporary.fileName().toStdString();
    if (!produce(temporaryPath, error)) {
        // The user knows the file by the name they gave, not by its temporary one.
        for (std::size_t at; (at = error.find(temporaryPath)) != std::string::npos;)
            error.replace(at, temporaryPath.size(), target);
        if (error.empty()) error = "cannot write " + target;
        return false;
    }
    // The recording may have been put at target while the export ran; look once more.
    error = exportRefusal(target, recording, replace);
    if (!error.empty()) return false;
    if (std::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        error = "cannot write " + target + ": " + systemText(errno);
        return false;
    }
    temporary.setAutoRemove(false);  // it is target now
    return true;
}

}  // namespace velundia
