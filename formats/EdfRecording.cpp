#include "formats/EdfRecording.h"

#include "formats/Calibration.h"
#include "formats/PresentedHeader.h"
#include "formats/RunCache.h"
#include "recording/Constants.h"
#include "recording/ExportHeader.h"
#include "recording/SecondCore.h"

#include <edflib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace velundia {

// One EDFlib handle of a file, shared by every source reading it: EDFlib opens a path only
// once, and keeps its handles in tables of its own, so every call is made under one lock.
class EdfFile {
public:
    ~EdfFile() {
        if (handle >= 0) edfclose_file(handle);
        if (second >= 0) edfclose_file(second);
        if (secondDescriptor >= 0) ::close(secondDescriptor);
    }
    int handle = -1;
    std::string path;
    edf_hdr_struct header{};
    // A second handle of the same file, so that two halves of a long read are read at once:
    // opened (as /proc/self/fd/N of a descriptor kept open with it, checked to be the same file)
    // at the first read that wants it; -1 when it could not be opened.
    int second = -1;
    int secondDescriptor = -1;
    bool secondTried = false;
    // Frames read lately (the leads are the header's, the same for every source of the file):
    // up to 8 MB, about 50 s of 80 leads at 1000/s.
    RunCache cached{std::size_t{4} << 20};
    // Runs read whole for a part of them, before that part is copied out (used under the lock).
    std::vector<int16_t> scratch;
};

namespace {

std::mutex& edflibLock() {
    static std::mutex lock;
    return lock;
}

std::string edflibReason(int code) {
    switch (code) {
    case EDFLIB_MALLOC_ERROR: return "there was not enough memory to read its header";
    case EDFLIB_NO_SUCH_FILE_OR_DIRECTORY: return "it cannot be read";
    case EDFLIB_FILE_CONTAINS_FORMAT_ERRORS: return "its header does not follow the EDF or BDF format";
    case EDFLIB_MAXFILES_REACHED: return "too many EDF and BDF files are open";
    case EDFLIB_FILE_READ_ERROR: return "it could not be read";
    case EDFLIB_FILE_ALREADY_OPENED: return "another version of it is still open; close that first";
    case EDFLIB_NUMBER_OF_SIGNALS_INVALID: return "its number of signals is not valid";
    case EDFLIB_FILE_IS_DISCONTINUOUS:
        return "it is a discontinuous recording (EDF+D or BDF+D), whose gaps cannot be shown as gaps yet; "
               "it is not opened rather than shown with its pieces joined";
    default: return "EDFlib could not read it (code " + std::to_string(code) + ")";
    }
}

// Caller holds the lock.
std::shared_ptr<EdfFile> sharedEdfFile(const std::string& path, const FileIdentity& file, std::string& error) {
    static std::map<std::string, std::weak_ptr<EdfFile>> open;
    // The last file stays open: the open, its notes, the sections and the overview pass of one
    // recording each make a source.
    static std::shared_ptr<EdfFile> last;
    const std::string key = path + '\n' + std::to_string(file.device) + ':' + std::to_string(file.inode) + ':' +
                            std::to_string(file.size) + ':' + std::to_string(file.modifiedSeconds) + '.' +
                            std::to_string(file.modifiedNanoseconds);
    for (auto it = open.begin(); it != open.end();) it = it->second.expired() ? open.erase(it) : std::next(it);
    if (auto known = open[key].lock()) return last = known;
    if (last && last->path == path) {  // another state of the same file: EDFlib opens a path once
        open.erase(key);
        last.reset();
        for (auto it = open.begin(); it != open.end();) it = it->second.expired() ? open.erase(it) : std::next(it);
    }
    auto edf = std::make_shared<EdfFile>();
    edf->path = path;
    // EDFlib finds annotations by reading every data record: the frames do without them.
    if (edfopen_file_readonly(path.c_str(), &edf->header, EDFLIB_DO_NOT_READ_ANNOTATIONS) != 0) {
        error = "not opened as EDF or BDF: " + edflibReason(edf->header.filetype);
        open.erase(key);
        return nullptr;
    }
    edf->handle = edf->header.handle;
    open[key] = edf;
    return last = edf;
}

// The file's second handle (EdfFile::second), opened at the first call; -1 when there is none.
// Caller holds the lock.
int secondHandle(EdfFile& edf, const FileIdentity& file) {
    if (edf.secondTried) return edf.second;
    edf.secondTried = true;
    const int fd = ::open(edf.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_dev) != file.device ||
        static_cast<uint64_t>(st.st_ino) != file.inode) {
        ::close(fd);
        return -1;
    }
    // EDFlib keeps the name it opened: the descriptor stays open as long as the handle, so that
    // name is never another file's while the handle lives.
    const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
    auto header = std::make_unique<edf_hdr_struct>();
    if (edfopen_file_readonly(byDescriptor.c_str(), header.get(), EDFLIB_DO_NOT_READ_ANNOTATIONS) != 0 ||
        header->datarecords_in_file != edf.header.datarecords_in_file || header->edfsignals != edf.header.edfsignals) {
        if (header->handle >= 0 && header->filetype >= 0) edfclose_file(header->handle);
        ::close(fd);
        return -1;
    }
    edf.second = header->handle;
    edf.secondDescriptor = fd;
    return edf.second;
}

const char* formatName(int type) {
    switch (type) {
    case EDFLIB_FILETYPE_EDF: return "EDF";
    case EDFLIB_FILETYPE_EDFPLUS: return "EDF+";
    case EDFLIB_FILETYPE_BDF: return "BDF";
    default: return "BDF+";
    }
}

std::string trimmedText(const char* text) {
    std::string s(text);
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

struct EdfRecording::Lead {
    int signal = 0;
    std::string name;
    Calibration calibration;
};

bool looksLikeEdf(const unsigned char* head, std::size_t size) {
    if (size < 8) return false;
    if (std::memcmp(head, "0       ", 8) == 0) return true;
    return head[0] == 0xff && std::memcmp(head + 1, "BIOSEMI", 7) == 0;
}

EdfRecording::EdfRecording(const std::string& path, const FileIdentity& expected) : PresentedRecording(path, expected) {
    if (!fileOpened()) return;
    std::string error;
    {
        std::lock_guard<std::mutex> hold(edflibLock());
        file_ = sharedEdfFile(path, fileIdentity(), error);
    }
    if (!file_) {
        refuse(error);
        return;
    }
    describe();
}

EdfRecording::~EdfRecording() {
    std::lock_guard<std::mutex> hold(edflibLock());
    file_.reset();
}

void EdfRecording::describe() {
    const edf_hdr_struct& h = file_->header;
    notes_.format = formatName(h.filetype);
    if (h.datarecord_duration <= 0) return refuse("its data records have no duration");

    // The leads: voltage signals, at the rate most of them share (the first such signal's when tied).
    std::map<int, int> perRecord;  // samples per data record -> signals
    std::vector<int> voltage;
    for (int s = 0; s < h.edfsignals; ++s) {
        const edf_param_struct& p = h.signalparam[s];
        const std::string unit = trimmedText(p.physdimension);
        if (!millivoltsPerUnit(unit)) {
            notes_.leftOut.push_back(trimmedText(p.label) + ": its unit \"" + unit + "\" is not a voltage");
            continue;
        }
        voltage.push_back(s);
        ++perRecord[p.smp_in_datarecord];
    }
    if (voltage.empty()) return refuse("it holds no signal in a unit of voltage (uV, mV, V)");
    int chosen = h.signalparam[voltage.front()].smp_in_datarecord;
    for (const auto& [samples, count] : perRecord)
        if (count > perRecord[chosen]) chosen = samples;
    // Samples a record stay far below 2^63 / 10^10 (EDFlib reads at most a few million).
    const int64_t scaled = int64_t{chosen} * 10000000000LL;
    if (chosen <= 0 || scaled % h.datarecord_duration != 0)
        return refuse("its sampling rate (" + std::to_string(chosen) + " samples in " +
                      std::to_string(h.datarecord_duration / 1e7) +
                      " s) is not a whole number of thousandths a second");
    const int64_t milliRate = scaled / h.datarecord_duration;
    const std::optional<std::string> rateText = samplingText(milliRate);
    if (!rateText) return refuse("its sampling rate " + std::to_string(milliRate / 1000.0) + "/s cannot be stated");

    for (const int s : voltage) {
        const edf_param_struct& p = h.signalparam[s];
        const std::string name = trimmedText(p.label);
        if (p.smp_in_datarecord != chosen) {
            const int64_t other = int64_t{p.smp_in_datarecord} * 10000000000LL / h.datarecord_duration;
            notes_.leftOut.push_back(name + ": sampled at " +
                                     samplingText(other).value_or(std::to_string(other / 1000)) + "/s, not at the " +
                                     *rateText + "/s of the leads shown");
            continue;
        }
        if (static_cast<int>(leads_.size()) == MaxChannels) {
            notes_.leftOut.push_back(name + ": only the first " + std::to_string(MaxChannels) + " leads are shown");
            continue;
        }
        const double perUnit = *millivoltsPerUnit(trimmedText(p.physdimension));
        if (p.dig_max <= p.dig_min) return refuse("signal " + name + " has no digital range");
        Lead lead;
        lead.signal = s;
        lead.name = name;
        lead.calibration = calibrate(p.phys_min * perUnit, p.phys_max * perUnit, p.dig_min, p.dig_max);
        leads_.push_back(lead);
    }
    const int64_t frames = h.signalparam[leads_.front().signal].smp_in_file;
    if (frames > MaxFileFrames)
        return refuse("it holds " + std::to_string(frames) + " samples a lead; at most " +
                      std::to_string(MaxFileFrames) + " can be read");

    PresentedHeader header;
    header.format = notes_.format;
    const bool plus = h.filetype == EDFLIB_FILETYPE_EDFPLUS || h.filetype == EDFLIB_FILETYPE_BDFPLUS;
    if (plus) {
        header.hospitalId = h.patientcode;
        header.lastName = h.patient_name;
        if (h.birthdate_year > 0)
            header.birthDate = std::to_string(h.birthdate_year) + "-" + twoDigits(h.birthdate_month) + "-" +
                               twoDigits(h.birthdate_day);
        header.studyId = h.admincode;
        header.protocolId = h.recording_additional;
    } else {
        header.lastName = trimmedText(h.patient);
        header.protocolId = trimmedText(h.recording);
    }
    header.startYear = h.startdate_year;
    header.startMonth = h.startdate_month;
    header.startDay = h.startdate_day;
    header.startSeconds = h.starttime_hour * 3600 + h.starttime_minute * 60 + h.starttime_second;
    header.frames = frames;
    header.milliRate = milliRate;
    for (const Lead& lead : leads_) {
        PresentedChannel channel{lead.name, lead.calibration.gain, *rateText, {}, {}};
        readPrefilter(h.signalparam[lead.signal].prefilter, channel);
        header.channels.push_back(channel);
    }
    const PresentedLayout layout = presentedLayout(header);
    notes_.fieldsNotInFile = layout.fieldsNotInFile;
    notes_.leftOut.insert(notes_.leftOut.end(), layout.cut.begin(), layout.cut.end());
    if (h.starttime_subsecond != 0)
        notes_.leftOut.push_back("the start time's fraction of a second (" +
                                 std::to_string(h.starttime_subsecond / 1e7) + " s) is not in the clock shown");

    milliRate_ = milliRate;
    runFrames_ = int64_t{chosen} * ((RunFrames + chosen - 1) / chosen);
    totalFrames_ = frames;
    present(layout.bytes, static_cast<int>(leads_.size()), frames);
}

std::vector<ForeignAnnotation> EdfRecording::annotations(const std::string& path) const {
    std::vector<ForeignAnnotation> found;
    if (!isOpen()) return found;
    // EDFlib opens a path once, and the frames' handle stays open: the file is opened again under
    // the name of a descriptor of its own, checked to be the same file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return found;
    struct stat st {};
    const FileIdentity& file = fileIdentity();
    if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_dev) == file.device &&
        static_cast<uint64_t>(st.st_ino) == file.inode) {
        const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd);
        std::lock_guard<std::mutex> hold(edflibLock());
        static edf_hdr_struct header;  // 640 signals' worth: kept off the stack, used under the lock
        if (edfopen_file_readonly(byDescriptor.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS) == 0) {
            for (long long n = 0; n < header.annotations_in_file; ++n) {
                edf_annotation_struct a{};
                if (edf_get_annotation(header.handle, static_cast<int>(n), &a) != 0) continue;
                ForeignAnnotation note;
                note.frame = static_cast<int64_t>(std::llround(static_cast<double>(a.onset) * milliRate_ / 1e10));
                if (a.duration_l > 0)
                    note.length =
                        static_cast<int64_t>(std::llround(static_cast<double>(a.duration_l) * milliRate_ / 1e10));
                note.text = a.annotation;
                found.push_back(note);
            }
            edfclose_file(header.handle);
        }
    }
    ::close(fd);
    return found;
}

bool EdfRecording::readRuns(int handle, int64_t from, int64_t to, int16_t* frames, std::vector<int>& digital,
                            std::string& error) const {
    const auto channels = leads_.size();
    // A run at a time, every lead of it, then the next run: EDFlib reads the file front to back.
    // The leads are made a group at a time, each into a row of its own, and the group's rows are
    // then put into the frames side by side, so each frame's place is written once a group.
    constexpr std::size_t Group = 16;
    std::vector<int16_t> rows;
    for (int64_t at = from; at < to;) {
        const int64_t until = std::min(to, (at / runFrames_ + 1) * runFrames_);
        const auto count = static_cast<std::size_t>(until - at);
        int16_t* const block = frames + static_cast<std::size_t>(at - from) * channels;
        digital.resize(count);
        rows.assign(Group * count, 0);  // a sample EDFlib does not hand out stays 0
        for (std::size_t first = 0; first < channels; first += Group) {
            const std::size_t leads = std::min(Group, channels - first);
            for (std::size_t g = 0; g < leads; ++g) {
                const Lead& lead = leads_[first + g];
                if (edfseek(handle, lead.signal, at, EDFSEEK_SET) != at) {
                    error = "EDFlib could not find sample " + std::to_string(at) + " of " + lead.name;
                    return false;
                }
                const int got = edfread_digital_samples(handle, lead.signal, static_cast<int>(count), digital.data());
                if (got < 0) {
                    error = "EDFlib could not read samples " + std::to_string(at) + " to " + std::to_string(until - 1) +
                            " of " + lead.name;
                    return false;
                }
                const auto read = static_cast<std::size_t>(got);
                int16_t* const row = rows.data() + g * count;
                if (lead.calibration.exact) {
                    // The file's digital values are the store's raw units (EDFlib keeps them
                    // within the signal's digital range, which lies within 16 bits).
                    for (std::size_t k = 0; k < read; ++k) row[k] = static_cast<int16_t>(digital[k]);
                } else {
                    for (std::size_t k = 0; k < read; ++k) {
                        if (!lead.calibration.raw(digital[k], row[k])) {
                            error = "the value of " + lead.name + " at frame " +
                                    std::to_string(at + static_cast<int64_t>(k)) + " is " +
                                    std::to_string(lead.calibration.millivolts(digital[k])) +
                                    " mV, more than the 16-bit store holds at " + lead.calibration.gain +
                                    " (it is not shown clipped)";
                            return false;
                        }
                    }
                }
                std::fill(row + read, row + count, int16_t{0});
            }
            for (std::size_t k = 0; k < count; ++k) {
                int16_t* const frame = block + k * channels + first;
                for (std::size_t g = 0; g < leads; ++g) frame[g] = rows[g * count + k];
            }
        }
        at = until;
    }
    return true;
}

bool EdfRecording::readStretch(int64_t from, int64_t to, int16_t* frames, std::string& error) {
    // A long stretch in two halves at once, each through a handle of its own: EDFlib reads a
    // byte at a time through the C library's stream, which takes its lock at every byte once the
    // program runs a second thread, so its reading is most of what a section costs. While the
    // caller holds EDFlib's lock no other EDFlib call runs, and the two handles share nothing.
    const int64_t middle = (from + to) / 2 / runFrames_ * runFrames_;
    const bool split = to - from >= SplitFrames && middle > from && middle < to &&
                       std::thread::hardware_concurrency() >= 2 && secondHandle(*file_, fileIdentity()) >= 0;
    if (!split) return readRuns(file_->handle, from, to, frames, digital_, error);
    bool left = false, right = false;
    std::string rightError;
    std::vector<int> rightDigital;
    inTwoThreads([&] { left = readRuns(file_->handle, from, middle, frames, digital_, error); },
                 [&] {
                     right = readRuns(file_->second, middle, to, frames + (middle - from) * leads_.size(), rightDigital,
                                      rightError);
                 });
    if (left && !right) error = rightError;
    return left && right;
}

bool EdfRecording::readFrames(int64_t from, int64_t to, int16_t* frames, std::string& error) {
    const std::size_t channels = leads_.size();
    std::lock_guard<std::mutex> hold(edflibLock());
    // Frames are kept a run at a time (each run the part of it that was read). A stretch not kept
    // is read at once, in two halves when long; a short read is read on in whole runs to
    // SplitFrames frames, so that a pass in small steps (the open reads 100 frames at a time)
    // finds its next steps kept. What a read goes on from where this source's last read ended
    // keeps only what lies past its end: a pass through the file (the overview, an export) would
    // only push out what is worth keeping.
    const bool streaming = from == streamedTo_;
    streamedTo_ = to;
    const auto runEnd = [&](int64_t frame) { return std::min(totalFrames_, (frame / runFrames_ + 1) * runFrames_); };
    int64_t at = from;
    while (at < to) {
        const int64_t run = at / runFrames_ * runFrames_, last = std::min(to, runEnd(at));
        if (const RunCache::Run* kept = file_->cached.find(run, at, last)) {
            std::copy_n(kept->values.data() + static_cast<std::size_t>(at - kept->first) * channels,
                        static_cast<std::size_t>(last - at) * channels,
                        frames + static_cast<std::size_t>(at - from) * channels);
            at = last;
            continue;
        }
        // The frames from here that are not kept, to the read's end (or on, for a short read).
        int64_t end = last;
        while (end < totalFrames_ && (end < to || end - at < SplitFrames)) {
            const int64_t next = end < to ? std::min(to, runEnd(end)) : runEnd(end);
            if (file_->cached.find(end / runFrames_ * runFrames_, end, next)) break;
            end = next;
        }
        int16_t* target = frames + static_cast<std::size_t>(at - from) * channels;
        if (end > to) {
            file_->scratch.resize(static_cast<std::size_t>(end - at) * channels);
            target = file_->scratch.data();
        }
        if (!readStretch(at, end, target, error)) {
            // Only what was asked for decides: frames read on that cannot be read or held are
            // read when asked for, and refused then.
            if (end <= to) return false;
            end = to;
            target = frames + static_cast<std::size_t>(at - from) * channels;
            error.clear();
            if (!readStretch(at, end, target, error)) return false;
        }
        for (int64_t part = at; part < end; part = std::min(end, runEnd(part)))
            if (!streaming || runEnd(part) > to)
                file_->cached.keep(part / runFrames_ * runFrames_, part, std::min(end, runEnd(part)),
                                   target + static_cast<std::size_t>(part - at) * channels, channels);
        if (end > to)
            std::copy_n(target, static_cast<std::size_t>(to - at) * channels,
                        frames + static_cast<std::size_t>(at - from) * channels);
        at = std::min(end, to);
    }
    return true;
}

}  // namespace velundia
