/*
 * Writes a recording's marks and study corrections as a JSON readings file and reads one back,
 * refusing the whole file at its first problem. Loading goes from loadReadingsFile, a bounded read
 * of a regular file, to parseReadingsFile. That checks the byte size, then the counted shape, then
 * parses, then checks format, version and recording identity before reading markers, intervals
 * and, in version 2, corrections against the open recording's frame count. A file saved with
 * another recording only warns. Saving goes through the output target checks and writeOutputFile.
 */
#include "readings/ReadingsFile.h"

#include "output/SafeOutput.h"
#include "readings/IntervalLabels.h"
#include "recording/RegularFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace velundia {

const char* const ReadingsFormatName = "VELUNDIA readings";

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

std::string hashText(uint64_t hash) {
    char digits[17];
    // Sixteen lowercase hex digits, zero padded: a hash of 0x1F gives "000000000000001f". That is
    // the only form parseHash accepts.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

bool parseHash(const QJsonValue& value, uint64_t& hash) {
    const std::string s = value.toString().toStdString();
    // Anything but exactly 16 characters is refused; upper-case digits fall to -1 below and are
    // refused too.
    if (!value.isString() || s.size() != 16) return false;
    hash = 0;
    for (char c : s) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        // Each digit shifts in four bits, so the 16 digits fill the 64 bits exactly, most
        // significant first.
        hash = hash << 4 | static_cast<uint64_t>(digit);
    }
    return true;
}

// A whole number of at most 2^53 (exact in a JSON number) and at least 0.
bool wholeNumber(const QJsonValue& value, int64_t& out) {
    if (!value.isDouble()) return false;
    const double d = value.toDouble();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too;
    // 2^53 is the last integer up to which a double holds every whole number.
    if (!(d >= 0 && d <= 9007199254740992.0) || std::floor(d) != d) return false;
    out = static_cast<int64_t>(d);
    return true;
}

// A mark's frame under key: false with what is wrong with it, in words.
bool frameNumber(const QJsonObject& o, const char* key, int64_t& out, std::string& problem) {
    const QJsonValue value = o.value(key);
    if (wholeNumber(value, out)) return true;
    // Three cases are worded apart: a missing key, a value of another JSON type, or a number that
    // is negative, fractional or above 2^53, printed with 17 significant digits so it shows as
    // stored.
    if (value.isUndefined())
        problem = std::string("has no \"") + key + "\"";
    else if (!value.isDouble())
        problem = std::string("has a \"") + key + "\" that is not a number";
    else
        problem = std::string("has a \"") + key + "\" of " +
                  QByteArray::number(value.toDouble(), 'g', 17).toStdString() +
                  ", not a whole frame number of 0 or more";
    return false;
}

// A refusal keeps ok false and the readings empty, so nothing of a faulty file reaches the caller.
ReadingsLoad refused(std::string why) {
    ReadingsLoad load;
    load.error = std::move(why);
    return load;
}

// One marker or interval of the file; false with the problem.
bool readMark(const QJsonValue& value, bool interval, int64_t frameCount, EventMark& mark, std::string& problem) {
    if (!value.isObject()) {
        problem = "is not an object";
        return false;
    }
    const QJsonObject o = value.toObject();
    const char* startKey = interval ? "start" : "frame";
    const char* textKey = interval ? "label" : "text";
    int64_t start = 0, end = 0;
    if (!frameNumber(o, startKey, start, problem)) return false;
    if (interval && !frameNumber(o, "end", end, problem)) return false;
    // A marker covers one frame, its end being its start, so the range checks below serve both
    // kinds.
    if (!interval) end = start;
    if (end < start) {
        problem = "ends before it starts";
        return false;
    }
    // With a recording of 1000 frames an end of 1000 is refused as past frame 999; with no frames
    // every mark is refused.
    if (end >= frameCount) {
        problem = "lies past the recording's last frame " + std::to_string(frameCount - 1);
        return false;
    }
    const QJsonValue t = o.value(textKey);
    if (!t.isUndefined() && !t.isString()) {
        problem = std::string("has a \"") + textKey + "\" that is not text";
        return false;
    }
    // A missing text reads as empty; a present one must already be as cleanMarkText keeps it, so a
    // file's text is refused rather than altered.
    const std::string s = t.toString().toStdString();
    const std::string wrong = markTextProblem(s);
    if (!wrong.empty()) {
        problem = std::string("has a \"") + textKey + "\" that " + wrong;
        return false;
    }
    // The length is end minus start: an interval from 3000 to 3110 becomes frame 3000, length 110.
    mark = {start, end - start, s};
    return true;
}

bool readList(const QJsonObject& top, const char* key, bool interval, int64_t frameCount, std::vector<EventMark>& marks,
              std::string& error) {
    const QJsonValue list = top.value(key);
    // A missing list means no marks of that kind, not an error.
    if (list.isUndefined()) return true;
    if (!list.isArray()) {
        error = std::string("\"") + key + "\" is not a list";
        return false;
    }
    const QJsonArray array = list.toArray();
    // Counted together with the marks already read, so a file's markers and intervals share one
    // MaxEventMarks cap, checked before any element is read.
    if (marks.size() + static_cast<std::size_t>(array.size()) > MaxEventMarks) {
        error = "it holds more than " + std::to_string(MaxEventMarks) + " markers and intervals";
        return false;
    }
    for (qsizetype i = 0; i < array.size(); ++i) {
        EventMark mark;
        std::string problem;
        if (!readMark(array.at(i), interval, frameCount, mark, problem)) {
            // Elements are numbered from 1 within their own list, as in "interval 3 ends before it
            // starts".
            error = std::string(interval ? "interval " : "marker ") + std::to_string(i + 1) + " " + problem;
            return false;
        }
        marks.push_back(std::move(mark));
    }
    return true;
}

// The document's shape, counted in one pass over its bytes before anything is parsed: the
// objects and lists it opens and the commas between values, strings aside. The parser's
// memory grows with these (a few dozen bytes a value, some more a container), so a file
// within the limits below is parsed in memory proportional to what a readings file of
// MaxEventMarks markers and intervals needs, whatever it holds.
struct JsonShape {
    int64_t containers = 0;
    int64_t separators = 0;
};

JsonShape shapeOf(const QByteArray& bytes) {
    JsonShape shape;
    bool inString = false, escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++shape.containers;
        } else if (c == ',') {
            ++shape.separators;
        }
    }
    return shape;
}

// The top object, "recording", the lists and one object for each mark and each study correction;
// a marker holds two values, an interval three and a correction three, with room for a few keys
// of a later version.
constexpr int64_t MaxReadingsContainers = 2 * int64_t{MaxEventMarks} + 64;
constexpr int64_t MaxReadingsValues = 12 * int64_t{MaxEventMarks} + 64;

// The study corrections of a version 2 file; false with the problem.
bool readStudyCorrections(const QJsonObject& top, int64_t frameCount, std::vector<StudyMarkCorrection>& out,
                          std::string& error) {
    const QJsonValue list = top.value("study_corrections");
    if (list.isUndefined()) return true;
    if (!list.isArray()) {
        error = "\"study_corrections\" is not a list";
        return false;
    }
    const QJsonArray array = list.toArray();
    // Corrections have their own cap of MaxEventMarks, apart from the marks'.
    if (static_cast<std::size_t>(array.size()) > MaxEventMarks) {
        error = "it holds more than " + std::to_string(MaxEventMarks) + " study corrections";
        return false;
    }
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::string which = "study correction " + std::to_string(i + 1) + " ";
        // toObject of a non-object gives an empty object whose "mark" is empty, so a non-object
        // element meets the same refusal as a bad mark.
        const QJsonObject o = array.at(i).toObject();
        StudyMarkCorrection c;
        c.mark = o.value("mark").toString().toStdString();
        if (!array.at(i).isObject() || (c.mark != "S" && c.mark != "A" && c.mark != "H" && c.mark != "V")) {
            error = which + "has no \"mark\" of S, A, H or V";
            return false;
        }
        for (const auto& [key, at] : {std::pair{"found", &c.found}, std::pair{"frame", &c.frame}}) {
            const QJsonValue v = o.value(key);
            // Null is what readingsFileBytes writes for an absent frame; null and missing both
            // leave the optional empty.
            if (v.isNull() || v.isUndefined()) continue;
            int64_t frame = 0;
            if (!wholeNumber(v, frame)) {
                error = which + "has a \"" + key + "\" that is no whole frame";
                return false;
            }
            if (frame >= frameCount) {
                error = which + "lies past the recording's last frame " + std::to_string(frameCount - 1);
                return false;
            }
            *at = frame;
        }
        // At least one must be present: found alone is a removal, frame alone an addition.
        if (!c.found && !c.frame) {
            error = which + "has neither \"found\" nor \"frame\"";
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace

// legacyHeadHash is copied so that holds can match files saved with the older hash;
// readingsFileBytes writes only headHash.
RecordingIdentity recordingIdentityOf(const FileIdentity& file) {
    RecordingIdentity id;
    id.bytes = file.size;
    id.headBytes = file.headBytes;
    id.headHash = file.headHash;
    id.legacyHeadHash = file.legacyHeadHash;
    return id;
}

QByteArray readingsFileBytes(const Readings& readings) {
    QJsonObject top;
    top.insert("format", ReadingsFormatName);
    // Version 1 unless there are study corrections, so a file without them reads as before.
    top.insert("version", readings.studyCorrections.empty() ? ReadingsFileVersion : StudyReadingsFileVersion);
    QJsonObject recording;
    // Sizes and frames go out as JSON numbers, which wholeNumber reads back exactly up to 2^53.
    recording.insert("bytes", static_cast<double>(readings.recording.bytes));
    recording.insert("head_bytes", static_cast<double>(readings.recording.headBytes));
    recording.insert("head_fnv1a", text(hashText(readings.recording.headHash)));
    top.insert("recording", recording);
    QJsonArray markers, intervals;
    for (const EventMark& m : readings.marks) {
        QJsonObject o;
        if (m.isInterval()) {
            o.insert("start", static_cast<double>(m.frame));
            o.insert("end", static_cast<double>(m.lastFrame()));
            o.insert("label", text(m.text));
            intervals.append(o);
        } else {
            o.insert("frame", static_cast<double>(m.frame));
            o.insert("text", text(m.text));
            markers.append(o);
        }
    }
    top.insert("markers", markers);
    top.insert("intervals", intervals);
    if (!readings.studyCorrections.empty()) {
        QJsonArray corrections;
        for (const StudyMarkCorrection& c : readings.studyCorrections) {
            QJsonObject o;
            o.insert("mark", text(c.mark));
            // An absent frame is written as null, which readStudyCorrections skips.
            o.insert("found", c.found ? QJsonValue(static_cast<double>(*c.found)) : QJsonValue());
            o.insert("frame", c.frame ? QJsonValue(static_cast<double>(*c.frame)) : QJsonValue());
            corrections.append(o);
        }
        top.insert("study_corrections", corrections);
    }
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

ReadingsLoad parseReadingsFile(const QByteArray& bytes, const RecordingIdentity& open, int64_t frameCount) {
    // Checks run cheapest first: byte size, then the counted shape, and only then the parse, so an
    // oversized or overfull file is refused before the parser allocates for it.
    if (bytes.size() > MaxReadingsFileBytes)
        return refused("it is larger than " + std::to_string(MaxReadingsFileBytes) +
                       " bytes, too large for a readings file");
    const JsonShape shape = shapeOf(bytes);
    if (shape.containers > MaxReadingsContainers || shape.separators > MaxReadingsValues)
        return refused("it holds more objects, lists or values (" + std::to_string(shape.containers) + " and " +
                       std::to_string(shape.separators + 1) + ") than a readings file of " +
                       std::to_string(MaxEventMarks) + " markers and intervals");
    QJsonParseError parse{};
    QJsonDocument doc;
    try {
        // The parser may still run out of memory on a file within the limits; bad_alloc becomes a
        // refusal instead of ending the program.
        doc = QJsonDocument::fromJson(bytes, &parse);
    } catch (const std::bad_alloc&) {
        return refused("there is not memory enough to read it");
    }
    if (parse.error != QJsonParseError::NoError)
        return refused("it is not JSON: " + parse.errorString().toStdString() + " at byte " +
                       std::to_string(parse.offset));
    // doc.object() of a non-object document is empty, so a top-level list is refused here along
    // with a wrong format.
    const QJsonObject top = doc.object();
    if (!doc.isObject() || top.value("format").toString() != ReadingsFormatName)
        return refused(std::string("it is not a readings file (no \"format\": \"") + ReadingsFormatName + "\")");
    int64_t version = 0;
    if (!wholeNumber(top.value("version"), version)) return refused("it has no version number");
    if (version != ReadingsFileVersion && version != StudyReadingsFileVersion)
        return refused("it is of version " + std::to_string(version) + "; this program reads versions " +
                       std::to_string(ReadingsFileVersion) + " and " + std::to_string(StudyReadingsFileVersion));
    // A missing or non-object "recording" gives an empty object, whose missing fields are refused
    // below.
    const QJsonObject rec = top.value("recording").toObject();
    RecordingIdentity saved;
    if (!wholeNumber(rec.value("bytes"), saved.bytes) || !wholeNumber(rec.value("head_bytes"), saved.headBytes) ||
        !parseHash(rec.value("head_fnv1a"), saved.headHash))
        return refused("its \"recording\" (size and header hash) is missing or damaged");
    ReadingsLoad load;
    std::vector<EventMark> marks;
    if (!readList(top, "markers", false, frameCount, marks, load.error) ||
        !readList(top, "intervals", true, frameCount, marks, load.error))
        return refused(load.error);
    std::vector<StudyMarkCorrection> corrections;
    // Only a version 2 file's "study_corrections" are read; in a version 1 file that key is
    // ignored.
    if (version == StudyReadingsFileVersion && !readStudyCorrections(top, frameCount, corrections, load.error))
        return refused(load.error);
    load.ok = true;
    load.readings = {saved, std::move(marks), std::move(corrections)};
    // An unknown open recording (bytes -1) skips the comparison; a different one only warns, and
    // the readings still load with ok set.
    if (open.bytes >= 0 && !open.holds(saved))
        load.warning = "the readings were saved with another recording (" + std::to_string(saved.bytes) +
                       " bytes, header hash " + hashText(saved.headHash) + "; this one: " + std::to_string(open.bytes) +
                       " bytes, " + hashText(open.headHash) + ")";
    return load;
}

ReadingsLoad loadReadingsFile(const std::string& path, const RecordingIdentity& open, int64_t frameCount) {
    // A FIFO or a device is refused before it is opened: reading one could wait for ever.
    const RegularFileBytes file = readRegularFile(path, MaxReadingsFileBytes);
    switch (file.outcome) {
    // Each outcome other than Read becomes a one-line refusal; only bytes read in full go on to be
    // parsed.
    case RegularRead::Read: break;
    case RegularRead::NotRegular: return refused("it " + file.why + ", not a regular file");
    case RegularRead::TooLarge:
        return refused("it is larger than " + std::to_string(MaxReadingsFileBytes) +
                       " bytes, too large for a readings file");
    case RegularRead::CannotOpen: return refused("it cannot be opened: " + file.why);
    case RegularRead::Failed: return refused("it cannot be read: " + file.why);
    }
    return parseReadingsFile(QByteArray::fromStdString(file.bytes), open, frameCount);
}

bool saveReadingsFile(const std::string& path, const std::string& recordingPath, const Readings& readings,
                      std::string& error) {
    // A target the output checks refuse is never written, and exportRefusal words why.
    const OutputCheck check = checkOutputTarget(path, recordingPath, false);
    if (!check.writable()) {
        error = exportRefusal(path, check);
        return false;
    }
    std::string reason;
    // Only a failed write gets the path put before its reason.
    if (writeOutputFile(path, readingsFileBytes(readings), reason)) return true;
    error = path + ": " + reason;
    return false;
}

}  // namespace velundia
