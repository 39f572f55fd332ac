// The DICOM objects are checked by three readers that share no code with the writer: dciodvfy
// (dicom3tools) for the object's rules, DCMTK's dcmdump, and pydicom (tests/output/read_dicom.py)
// for the values: samples, rate, labels, codes, mV sensitivity, patient and annotations.
#include "output/DicomCodes.h"
#include "output/DicomExport.h"
#include "output/OutputFaults.h"
#include "recording/ExportFileBuilder.h"
#include "recording/ExportFileFrames.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

// Lead names of a recording of n channels: the twelve surface leads first, then intracardiac.
std::string leadName(int c) {
    static const char* const names[] = {"I",       "II",   "III",   "aVR",     "aVL",   "aVF",   "V1",
                                        "V2",      "V3",   "V4",    "V5",      "V6",    "HRA d", "HIS p",
                                        "CS 9-10", "CS12", "RVA d", "ABL 3-4", "Stim 1"};
    constexpr int named = sizeof names / sizeof names[0];
    return c < named ? names[c] : "X" + std::to_string(c);
}

ExportFileBuilder recordingOf(int channels, int frames, const std::vector<std::string>& names = {}) {
    ExportFileBuilder b = ExportFileBuilder::standard(channels, frames);
    for (int c = 0; c < channels; ++c) {
        ChannelRecord& record = b.channels[static_cast<std::size_t>(c)];
        record.leadName.assign(names.empty() ? leadName(c) : names[static_cast<std::size_t>(c)]);
        record.gain.assign(c % 3 == 1 ? "2mv" : "1mv");
        record.lowPass.assign(c % 2 == 0 ? "500" : "off");
        record.highPass.assign("0.05");
        for (int s = 0; s < frames; ++s)
            b.samples[static_cast<std::size_t>(c)][static_cast<std::size_t>(s)] =
                static_cast<int16_t>(s == 3   ? -32768
                                     : s == 4 ? 32767
                                              : (s * 37 + c * 1001) % 20000 - 10000);
    }
    return b;
}

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};
ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    if (!process.waitForFinished(120000)) return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// What the three readers make of one object.
struct DicomReading {
    QJsonObject json;
    std::vector<int16_t> samples;  // the first group's, frame after frame
    std::string problems;          // empty when every reader took the object without an error
};

DicomReading readDicom(const std::string& path) {
    DicomReading reading;
    const QString file = QString::fromStdString(path);
    const ToolRun verify = run("dciodvfy", {file});
    for (const std::string& stream : {verify.out, verify.err}) {
        std::size_t at = 0;
        while ((at = stream.find("Error", at)) != std::string::npos) {
            reading.problems += "dciodvfy: " + stream.substr(at, stream.find('\n', at) - at) + "\n";
            ++at;
        }
    }
    const ToolRun dump = run("dcmdump", {"-q", file});
    if (dump.exitCode != 0 || dump.out.find("(5400,1010) OW") == std::string::npos)
        reading.problems += "dcmdump: " + dump.err + "\n";
    const std::string raw = path + ".samples";
    const ToolRun py =
        run("/usr/bin/python3", {VELUNDIA_SOURCE_DIR "/tests/output/read_dicom.py", file, QString::fromStdString(raw)});
    if (py.exitCode != 0) reading.problems += "pydicom: " + py.err + "\n";
    reading.json = QJsonDocument::fromJson(QByteArray::fromStdString(py.out)).object();
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        reading.samples.push_back(
            static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    QFile::remove(QString::fromStdString(raw));
    return reading;
}

std::string dumpOf(const std::string& path) { return run("dcmdump", {"-q", QString::fromStdString(path)}).out; }

class DicomExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ExportFileBuilder file;
    std::string recording;
    RecordingExport job;
    std::unique_ptr<ExportFileFrames> frames;

    // The recording written from built; cutFrames frames short of what its header states.
    void make(const ExportFileBuilder& built, int64_t milliRate = 1000 * 1000, std::size_t cutFrames = 0) {
        ASSERT_TRUE(dir.isValid());
        file = built;
        recording = path("study.dat");
        std::vector<unsigned char> bytes = file.bytes();
        bytes.resize(bytes.size() - cutFrames * 2 * file.channels.size());
        std::ofstream(recording, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        job = {};
        job.header = file.header;
        job.channels = file.channels;
        job.milliRate = milliRate;
        job.to = static_cast<int64_t>(file.samples[0].size());
        std::string error;
        frames = ExportFileFrames::open(recording, file.header, error);
        ASSERT_TRUE(frames) << error;
    }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    int16_t raw(int channel, int64_t s) const {
        return file.samples[static_cast<std::size_t>(channel)][static_cast<std::size_t>(s)];
    }
    bool ep(const std::string& out, DicomWritten& written, std::string& error, int64_t perObject = 0) {
        return writeDicomEpSeries(*frames, job, out, recording, false, perObject, {}, written, error);
    }
    std::string bytesOf(const std::string& p) const {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    QStringList folder() const {
        QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("study.dat");
        return names;
    }
    // Every channel's label, source code and mV sensitivity as the recording gives them.
    void expectChannels(const QJsonObject& group, const std::vector<int>& channels) {
        const QJsonArray definitions = group["definitions"].toArray();
        ASSERT_EQ(definitions.size(), static_cast<int>(channels.size()));
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const ChannelRecord& record = file.channels[static_cast<std::size_t>(channels[i])];
            const QJsonObject d = definitions[static_cast<int>(i)].toObject();
            const std::string name = trimmedLeadName(record);
            EXPECT_EQ(d["label"].toString().toStdString(), name);
            EXPECT_EQ(d["source"].toArray()[0].toString().toStdString(), channelSourceCodes(name).source.value) << name;
            EXPECT_NEAR(d["sensitivity"].toDouble() * rawUnitsPerMillivolt(record), 1.0, 1e-11) << name;
            EXPECT_EQ(d["units"].toArray()[0].toString(), "mV");
            EXPECT_EQ(d["low"].toString(), "0.05");
            EXPECT_EQ(d["high"].toString(), record.lowPass.text().rfind("500", 0) == 0 ? "500" : "") << name;
        }
    }
};

TEST_F(DicomExport, EpObjectsGiveBackEverySampleLabelRateAndSensitivity) {
    struct Case {
        int channels;
        int64_t milliRate;
    };
    const Case cases[] = {{1, 1000000}, {12, 1000000}, {14, 2000000}, {80, 1000000}, {80, 2000000}, {12, 2000500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.milliRate) + " mHz");
        make(recordingOf(c.channels, 1500), c.milliRate);
        job.from = 100;
        job.to = 1400;
        DicomWritten written;
        std::string error;
        const std::string out = path("ep.dcm");
        ASSERT_TRUE(ep(out, written, error)) << error;
        EXPECT_EQ(written.files, std::vector<std::string>{out});
        EXPECT_TRUE(written.notes.empty());
        const DicomReading r = readDicom(out);
        EXPECT_EQ(r.problems, "");
        EXPECT_EQ(r.json["sop_class"].toString(), "1.2.840.10008.5.1.4.1.1.9.3.1");
        EXPECT_EQ(r.json["modality"].toString(), "EPS");
        const QJsonObject group = r.json["groups"].toArray()[0].toObject();
        EXPECT_EQ(group["channels"].toInt(), c.channels);
        EXPECT_EQ(group["samples"].toInt(), 1300);
        EXPECT_EQ(group["rate"].toDouble(), c.milliRate / 1000.0);
        EXPECT_EQ(group["interpretation"].toString(), "SS");
        std::vector<int> all;
        for (int k = 0; k < c.channels; ++k) all.push_back(k);
        expectChannels(group, all);
        ASSERT_EQ(r.samples.size(), static_cast<std::size_t>(1300 * c.channels));
        bool same = true;
        for (int64_t f = 0; f < 1300 && same; ++f)
            for (int k = 0; k < c.channels && same; ++k)
                same = r.samples[static_cast<std::size_t>(f * c.channels + k)] == raw(k, f + 100);
        EXPECT_TRUE(same) << "the samples differ from frames 100..1399";
        // pydicom's own scaling gives millivolts.
        const QJsonArray physical = r.json["physical_first"].toArray();
        for (int k = 0; k < std::min(c.channels, 16); ++k)
            EXPECT_NEAR(physical[k].toDouble(),
                        raw(k, 100) / double(rawUnitsPerMillivolt(file.channels[static_cast<std::size_t>(k)])), 1e-9);
        QFile::remove(QString::fromStdString(out));
    }
}

TEST_F(DicomExport, TheSameRecordingGivesTheSameObjectButForItsUidsAndCreationTime) {
    make(recordingOf(14, 800));
    job.annotations = {{10, 0, "caliper 0 ms"}};
    std::string dumps[2];
    std::set<std::string> uids;
    for (int run = 0; run < 2; ++run) {
        const std::string out = path(run == 0 ? "a.dcm" : "b.dcm");
        DicomWritten written;
        std::string error;
        ASSERT_TRUE(ep(out, written, error)) << error;
        std::istringstream lines(dumpOf(out));
        for (std::string line; std::getline(lines, line);) {
            const auto uid = line.find("UI [2.25.");
            if (uid != std::string::npos) {
                uids.insert(line.substr(uid + 4, line.find(']', uid) - uid - 4));
                continue;
            }
            if (line.find("InstanceCreation") != std::string::npos || line.find("GroupLength") != std::string::npos)
                continue;
            dumps[run] += line + "\n";
        }
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0].find("caliper 0 ms"), std::string::npos);
    // Series, synchronization and instance of each, and the meta information's copy of the
    // instance: 3 new UIDs an object, all different; the study's is the recording's, the
    // implementation's fixed.
    EXPECT_EQ(uids.size(), 8u);
    for (const std::string& uid : uids) {
        EXPECT_LE(uid.size(), 64u);
        EXPECT_EQ(uid.find_first_not_of("0123456789."), std::string::npos) << uid;
    }
}

TEST_F(DicomExport, ChannelSourcesAreCodedByName) {
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> modifiers;
    };
    const Case cases[] = {
        {"I", "2:1", {}},
        {"avr", "2:62", {}},
        {" V6 ", "2:8", {}},
        {"III", "2:61", {}},
        {"HRA d", "128591008", {"46053002"}},
        {"HIS p", "345000", {"40415009", "109007"}},
        {"CS 9-10", "90219004", {"109006", "E9", "E10"}},
        {"CS12", "90219004", {"109006", "E1", "E2"}},
        {"RVA d", "128565007", {"46053002"}},
        {"RV 1,2", "53085002", {"109006", "E1", "E2"}},
        {"ABL 3-4", "2:0", {"109006", "E3", "E4", "109012"}},
        {"ABLd", "2:0", {"46053002", "109012"}},
        {"RVOT", "2:0", {}},
        {"Stim 1", "2:0", {}},
        {"", "2:0", {}},
    };
    for (const Case& c : cases) {
        const ChannelSourceCodes codes = channelSourceCodes(c.name);
        EXPECT_EQ(codes.source.value, c.source) << c.name;
        std::vector<std::string> modifiers;
        for (const DicomCode& m : codes.modifiers) modifiers.push_back(m.value);
        EXPECT_EQ(modifiers, c.modifiers) << c.name;
    }
}

TEST_F(DicomExport, ALongRecordingIsOneSeriesOfObjectsWrittenAllOrNone) {
    make(recordingOf(3, 2500));
    // The second interval spans the split into the third object: it is in both, clipped (frames
    // 1900..2100 are 1900..1999, positions 901..1000, and 2000..2100, positions 1..101).
    job.annotations = {{1500, 200, "caliper 200 ms"}, {1900, 200, "HV 200.0 ms"}};
    DicomWritten written;
    std::string error;
    ASSERT_TRUE(ep(path("long.dcm"), written, error, 1000)) << error;
    const std::vector<std::string> names = {path("long-001.dcm"), path("long-002.dcm"), path("long-003.dcm")};
    EXPECT_EQ(written.files, names);
    ASSERT_EQ(written.notes.size(), 1u);
    EXPECT_NE(written.notes[0].find("3 objects of one series"), std::string::npos) << written.notes[0];
    EXPECT_EQ(folder(), QStringList({"long-001.dcm", "long-002.dcm", "long-003.dcm"}));
    std::vector<int16_t> joined;
    std::set<std::string> instances;
    // The header's export start, 09:52:10 on the study's day, and one second an object on.
    const char* acquired[] = {"20240314095210.000000", "20240314095211.000000", "20240314095212.000000"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const DicomReading r = readDicom(names[i]);
        EXPECT_EQ(r.problems, "") << names[i];
        EXPECT_EQ(r.json["instance"].toInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(r.json["acquisition"].toString(), acquired[i]);
        instances.insert(r.json["sop_instance"].toString().toStdString());
        static QString series, study;
        if (i == 0) series = r.json["series_uid"].toString(), study = r.json["study_uid"].toString();
        EXPECT_EQ(r.json["series_uid"].toString(), series);
        EXPECT_EQ(r.json["study_uid"].toString(), study);
        EXPECT_TRUE(r.json["series_uid"].toString().startsWith("2.25."));
        joined.insert(joined.end(), r.samples.begin(), r.samples.end());
        // The caliper lies in the second object, at its own sample positions (1 = first).
        const QJsonArray notes = r.json["annotations"].toArray();
        EXPECT_EQ(notes.size(), i == 0 ? 0 : i == 1 ? 2 : 1);
        if (i == 1) {
            EXPECT_EQ(notes[0].toObject()["text"].toString(), "caliper 200 ms");
            EXPECT_EQ(notes[0].toObject()["range"].toString(), "SEGMENT");
            EXPECT_EQ(notes[0].toObject()["positions"].toArray(), QJsonArray({501, 701}));
            EXPECT_EQ(notes[1].toObject()["text"].toString(), "HV 200.0 ms (clipped at end)");
            EXPECT_EQ(notes[1].toObject()["positions"].toArray(), QJsonArray({901, 1000}));
        }
        if (i == 2) {
            EXPECT_EQ(notes[0].toObject()["text"].toString(), "HV 200.0 ms (clipped at start)");
            EXPECT_EQ(notes[0].toObject()["positions"].toArray(), QJsonArray({1, 101}));
        }
    }
    EXPECT_EQ(instances.size(), 3u);
    ASSERT_EQ(joined.size(), 3u * 2500u);
    for (int64_t f = 0; f < 2500; ++f)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(joined[static_cast<std::size_t>(f * 3 + k)], raw(k, f)) << f;

    // The last object cannot be written: none of them is.
    for (const std::string& name : names) QFile::remove(QString::fromStdString(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir("cut-003.dcm"));
    EXPECT_FALSE(ep(path("cut.dcm"), written, error, 1000));
    EXPECT_NE(error.find("cut-003.dcm"), std::string::npos) << error;
    EXPECT_EQ(folder(), QStringList({"cut-003.dcm"}));
    EXPECT_TRUE(written.files.empty());
}

TEST_F(DicomExport, WhatAnObjectCannotCarryIsRefusedAndNothingIsWritten) {
    make(recordingOf(4, 100));
    struct Case {
        int64_t milliRate;
        int64_t from, to;
        const char* says;
    };
    const Case cases[] = {
        {20000001, 0, 100, "at most 20000 samples per second"},
        {1000000, 100, 100, "frame"},
        {1000000, 50, 200, "frame"},
    };
    for (const Case& c : cases) {
        job.milliRate = c.milliRate;
        job.from = c.from;
        job.to = c.to;
        DicomWritten written;
        std::string error;
        EXPECT_FALSE(ep(path("no.dcm"), written, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(folder().isEmpty()) << c.says;
    }
    // One object's value holds at most 0xFFFFFFFE bytes: 26843545 frames of 80 channels.
    EXPECT_EQ(dicomEpFramesPerObject(80), 26843545);
    EXPECT_EQ(dicomEpFramesPerObject(1), 2147483647);
    EXPECT_EQ(dicomSeriesPaths("/a/b.c/study.dcm", 2),
              std::vector<std::string>({"/a/b.c/study-001.dcm", "/a/b.c/study-002.dcm"}));
    EXPECT_EQ(dicomSeriesPaths("/a/b.c/study", 1), std::vector<std::string>({"/a/b.c/study"}));
    EXPECT_EQ(dicomSeriesPaths("/a/b.c/study", 2)[1], "/a/b.c/study-002");
}

TEST_F(DicomExport, TwelveLeadEcgTakesTheLeadsByNameTenSecondsFromTheStart) {
    // The leads in another order among intracardiac channels; the recording's own samples at
    // 1000/s, resampled at 2000/s (above what the object allows) and 100/s (below it).
    std::vector<std::string> names = {"HRA d", "V6",  "V5",  "V4",  "V3", "V2", "V1",
                                      "aVF",   "aVL", "avr", "III", "II", "I",  "CS 1-2"};
    const std::vector<int> leads = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    struct Case {
        int64_t milliRate;
        int samples;
        double rate;
    };
    for (const Case c : {Case{1000000, 10000, 1000}, Case{2000000, 10000, 1000}, Case{100000, 1999, 200}}) {
        SCOPED_TRACE(c.milliRate);
        make(recordingOf(14, 25000, names), c.milliRate);
        job.from = 1234;
        DicomWritten written;
        std::string error;
        const std::string out = path("ecg.dcm");
        ASSERT_TRUE(writeDicomEcg(*frames, job, out, recording, false, written, error)) << error;
        const DicomReading r = readDicom(out);
        EXPECT_EQ(r.problems, "");
        EXPECT_EQ(r.json["sop_class"].toString(), "1.2.840.10008.5.1.4.1.1.9.1.1");
        EXPECT_EQ(r.json["modality"].toString(), "ECG");
        const QJsonObject group = r.json["groups"].toArray()[0].toObject();
        EXPECT_EQ(group["channels"].toInt(), 12);
        EXPECT_EQ(group["samples"].toInt(), c.samples);
        EXPECT_EQ(group["rate"].toDouble(), c.rate);
        expectChannels(group, leads);
        ASSERT_EQ(r.samples.size(), 12u * static_cast<std::size_t>(c.samples));
        const bool resampled = c.milliRate != 1000000;
        EXPECT_EQ(group["originality"].toString(), resampled ? "DERIVED" : "ORIGINAL");
        EXPECT_EQ(written.notes.size(), resampled ? 1u : 0u);
        bool same = true;
        for (int64_t i = 0; i < c.samples && same; ++i)
            for (std::size_t k = 0; k < 12 && same; ++k) {
                // 2000/s: the mean of the two samples each one replaces; 100/s: every second one
                // the recording's, the ones between halfway; halves rounded away from 0.
                const int lead = leads[k];
                const double expected = c.milliRate == 2000000 ? (raw(lead, 1234 + 2 * i) + raw(lead, 1235 + 2 * i)) / 2.0
                                        : c.milliRate == 100000
                                            ? (raw(lead, 1234 + i / 2) + raw(lead, 1234 + (i + 1) / 2)) / 2.0
                                            : raw(lead, 1234 + i);
                same = r.samples[static_cast<std::size_t>(i * 12) + k] == static_cast<int16_t>(std::lround(expected));
                EXPECT_TRUE(same) << "sample " << i << " of " << names[static_cast<std::size_t>(lead)];
            }
        QFile::remove(QString::fromStdString(out));
    }
}

TEST_F(DicomExport, TwelveLeadEcgIsRefusedNamingTheMissingLeads) {
    std::vector<std::string> names = {"I", "II", "ABL", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "CS 1-2"};
    make(recordingOf(12, 12000, names));
    DicomWritten written;
    std::string error;
    EXPECT_FALSE(writeDicomEcg(*frames, job, path("ecg.dcm"), recording, false, written, error));
    EXPECT_NE(error.find("no channel is named III, V6"), std::string::npos) << error;
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(DicomExport, AnonymizedObjectsHoldNoIdentifyingByteAndSayTheyAreAnonymized) {
    ExportFileBuilder b = recordingOf(12, 1200);
    // Latin-1 texts: the object declares ISO_IR 100 and pydicom reads them back as they were.
    b.header.lastName.assign("M\xFCller");
    b.header.firstName.assign("Ren\xE9");
    b.channels[11].leadName.assign("\xC4sophagus");
    make(b);
    for (const bool anonymize : {false, true}) {
        SCOPED_TRACE(anonymize ? "anonymized" : "as recorded");
        job.anonymize = anonymize;
        const std::string out = path(anonymize ? "anon.dcm" : "named.dcm");
        DicomWritten written;
        std::string error;
        ASSERT_TRUE(ep(out, written, error)) << error;
        const DicomReading r = readDicom(out);
        EXPECT_EQ(r.problems, "");
        EXPECT_EQ(r.json["charset"].toString(), "ISO_IR 100");
        const std::string bytes = bytesOf(out);
        // Every text of the header that says who or when, and the forms DICOM would give them
        // (long enough never to turn up by chance among the random digits of the UIDs).
        const std::string identifying[] = {"M\xFCller", "Ren\xE9",  "0004711-22",    "07/19/1957",
                                           "19570719",  "EPS-0042", "SVT",           "03/14/24",
                                           "20240314",  "09:41:27", "20240314094127"};
        if (anonymize) {
            for (const std::string& text : identifying) EXPECT_EQ(bytes.find(text), std::string::npos) << text;
            EXPECT_EQ(r.json["identity_removed"].toString(), "YES");
            EXPECT_EQ(r.json["deidentification"].toString(), "Basic Application Confidentiality Profile");
            EXPECT_EQ(r.json["patient_name"].toString(), "");
        } else {
            EXPECT_EQ(r.json["patient_name"].toString(), QString::fromUtf8("M\u00fcller^Ren\u00e9^Q"));
            EXPECT_EQ(r.json["patient_id"].toString(), "0004711-22");
            EXPECT_EQ(r.json["birth_date"].toString(), "19570719");
            EXPECT_EQ(r.json["identity_removed"].toString(), "");
        }
        // Lead names are not identifying: they stay, in Latin-1.
        const QJsonArray definitions = r.json["groups"].toArray()[0].toObject()["definitions"].toArray();
        EXPECT_EQ(definitions[11].toObject()["label"].toString(), QString::fromUtf8("\u00c4sophagus"));
    }
}

// What the samples went through: the channel's recorded band (HPF 0.05, LPF 500 or off) combined
// with the display filter applied, in both kinds of object; DERIVED once a filter is applied.
TEST_F(DicomExport, AFilteredExportIsDerivedAndStatesTheFilteringOfItsSamples) {
    LeadFilter hpNotchCausal;
    hpNotchCausal.highPass = 30, hpNotchCausal.notch = 60, hpNotchCausal.mode = FilterMode::Causal;
    LeadFilter band;
    band.highPass = 0.01, band.lowPass = 150;
    struct Expected {
        int channel;  // file channel
        const char *low, *high, *notch, *bandwidth;
    };
    struct Case {
        const char* name;
        std::vector<LeadFilter> filters;  // by file channel; empty: as recorded
        const char* originality;
        std::vector<Expected> expected;
        std::vector<std::string> notes;  // the filter annotations, in order
    };
    const std::vector<LeadFilter> someFiltered = {hpNotchCausal, band, LeadFilter{}, hpNotchCausal};
    std::vector<LeadFilter> allFiltered(12, hpNotchCausal);
    const Case cases[] = {
        {"as recorded", {}, "ORIGINAL", {{0, "0.05", "500", "", ""}, {1, "0.05", "", "", ""}}, {}},
        {"filtered",
         someFiltered,
         "DERIVED",
         {{0, "30", "500", "60", "2"}, {1, "0.05", "150", "", ""}, {2, "0.05", "500", "", ""}, {3, "30", "", "60", "2"}},
         {"Display filter applied: HP 30 Hz, notch 60 Hz, causal (forward only, as an amplifier filters: the signal "
          "is delayed)",
          "Display filter applied: HP 0.01 Hz, LP 150 Hz (forward and backward: no delay)"}},
        {"every lead", allFiltered, "DERIVED", {{0, "30", "500", "60", "2"}, {11, "30", "", "60", "2"}}, {}},
    };
    make(recordingOf(14, 12000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job.filters = c.filters;
        for (const bool ecg : {false, true}) {
            SCOPED_TRACE(ecg ? "12-lead ECG" : "EP study");
            const std::string out = path(ecg ? "ecg.dcm" : "ep.dcm");
            DicomWritten written;
            std::string error;
            ASSERT_TRUE(ecg ? writeDicomEcg(*frames, job, out, recording, false, written, error)
                            : ep(out, written, error))
                << error;
            const DicomReading r = readDicom(out);
            EXPECT_EQ(r.problems, "");
            const QJsonObject group = r.json["groups"].toArray()[0].toObject();
            EXPECT_EQ(group["originality"].toString(), c.originality);
            const QJsonArray definitions = group["definitions"].toArray();
            for (const Expected& e : c.expected) {
                // The twelve leads are the first twelve file channels, in sheet order.
                const QJsonObject d = definitions[e.channel].toObject();
                SCOPED_TRACE(d["label"].toString().toStdString());
                EXPECT_EQ(d["low"].toString(), e.low);
                EXPECT_EQ(d["high"].toString(), e.high);
                EXPECT_EQ(d["notch"].toString(), e.notch);
                EXPECT_EQ(d["notch_bandwidth"].toString(), e.bandwidth);
            }
            // Each filter said once, over the channels it was applied to and every sample.
            std::vector<std::string> notes;
            for (const QJsonValue& v : r.json["annotations"].toArray()) {
                const QJsonObject note = v.toObject();
                notes.push_back(note["text"].toString().toStdString());
                EXPECT_EQ(note["positions"].toArray(), QJsonArray({1, ecg ? 10000 : 12000}));
                if (c.filters == someFiltered && notes.size() == 1) {
                    EXPECT_EQ(note["channels"].toArray(), QJsonArray({1, 1, 1, 4}));
                }
            }
            if (!c.notes.empty()) {
                EXPECT_EQ(notes, c.notes);
            }
            EXPECT_EQ(notes.empty(), c.filters.empty());
            QFile::remove(QString::fromStdString(out));
        }
    }
}

// Typed texts (UTF-8) and the recording's texts (Latin-1) read back exactly as they were, in the
// character set the object declares; control characters of either never reach the object.
TEST_F(DicomExport, TextsReadBackAsTypedInADeclaredCharacterSetWithoutControlCodes) {
    ExportFileBuilder b = recordingOf(13, 2000);
    b.header.lastName.assign("M\xFC\x85ller");  // a C1 control code inside a Latin-1 name
    b.header.firstName.assign("Ren\xE9\x9F");
    b.channels[12].leadName.assign("\xC4so\x9Bphagus");
    make(b);
    struct Case {
        std::string typed;     // a marker's text as the readings file holds it
        std::string readBack;  // what pydicom gives back
        const char* charset;
    } cases[] = {
        {"Ablation \xC3\xB6n", "Ablation \xC3\xB6n", "ISO_IR 100"},
        {"\xE5\xBF\x83\xE6\x88\xBF\xE7\xB4\xB0\xE5\x8B\x95 \xE3\x82\xA2\xE3\x83\x96\xE3\x83\xAC\xE3\x83\xBC\xE3\x82\xB7"
         "\xE3\x83\xA7\xE3\x83\xB3 \xC3\xB6",
         "\xE5\xBF\x83\xE6\x88\xBF\xE7\xB4\xB0\xE5\x8B\x95 \xE3\x82\xA2\xE3\x83\x96\xE3\x83\xAC\xE3\x83\xBC\xE3\x82\xB7"
         "\xE3\x83\xA7\xE3\x83\xB3 \xC3\xB6",
         "ISO_IR 192"},
        {"HV 45 ms \\ a\x01" "b\xC2\x85" "c", "HV 45 ms \\ abc", "ISO_IR 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        job.annotations = {{100, 0, c.typed}};
        for (const bool ecg : {false, true}) {
            const std::string out = path("texts.dcm");
            DicomWritten written;
            std::string error;
            ASSERT_TRUE(ecg ? writeDicomEcg(*frames, job, out, recording, false, written, error)
                            : ep(out, written, error))
                << error;
            const DicomReading r = readDicom(out);
            EXPECT_EQ(r.problems, "");
            EXPECT_EQ(r.json["charset"].toString(), c.charset);
            ASSERT_EQ(r.json["annotations"].toArray().size(), 1);
            EXPECT_EQ(r.json["annotations"].toArray()[0].toObject()["text"].toString(), QString::fromUtf8(c.readBack));
            EXPECT_EQ(r.json["patient_name"].toString(), QString::fromUtf8("M\u00fcller^Ren\u00e9^Q"));
            if (!ecg) {
                EXPECT_EQ(
                    r.json["groups"].toArray()[0].toObject()["definitions"].toArray()[12].toObject()["label"].toString(),
                    QString::fromUtf8("\u00c4sophagus"));
            }
        }
    }
}

// Every export of one recording belongs to one study, whatever it holds; an anonymized one to a
// study of its own, and another recording to another study.
TEST_F(DicomExport, EveryExportOfARecordingNamesItsStudyAndAnAnonymizedOneAFreshOne) {
    make(recordingOf(14, 12000));
    auto studyOf = [&](bool ecg, bool anonymize, int64_t from) {
        job.anonymize = anonymize;
        job.from = from;
        const std::string out = path("study.dcm");
        DicomWritten written;
        std::string error;
        EXPECT_TRUE(ecg ? writeDicomEcg(*frames, job, out, recording, false, written, error)
                        : ep(out, written, error))
            << error;
        const DicomReading r = readDicom(out);
        EXPECT_EQ(r.problems, "");
        QFile::remove(QString::fromStdString(out));
        return r.json["study_uid"].toString().toStdString();
    };
    const std::string study = studyOf(false, false, 0);
    // As the documentation computes it: 2.25. and the version 5 UUID (SHA-1) of the header's
    // bytes 0..179 and 256..303 within the namespace 58369a66-8994-4d3b-9314-ea241cfdba01.
    const ToolRun documented = run(
        "/usr/bin/python3",
        {"-c",
         "import hashlib, sys, uuid\n"
         "d = open(sys.argv[1], 'rb').read()\n"
         "ns = uuid.UUID('58369a66-8994-4d3b-9314-ea241cfdba01')\n"
         "u = uuid.UUID(bytes=hashlib.sha1(ns.bytes + d[0:180] + d[256:304]).digest()[:16], version=5)\n"
         "print('2.25.%d' % u.int, end='')\n",
         QString::fromStdString(recording)});
    EXPECT_EQ(documented.out, study) << documented.err;
    EXPECT_LE(study.size(), 64u);
    EXPECT_EQ(studyOf(false, false, 500), study);
    EXPECT_EQ(studyOf(true, false, 0), study);
    EXPECT_EQ(studyOf(true, false, 1000), study);
    const std::string anonymous = studyOf(false, true, 0);
    EXPECT_NE(anonymous, study);
    EXPECT_NE(studyOf(true, true, 0), anonymous);
    ExportFileBuilder other = recordingOf(14, 12000);
    other.header.hospitalId.assign("0004711-23");
    make(other);
    EXPECT_NE(studyOf(false, false, 0), study);
}

// A file that ends before the frames its header states: both kinds hold what it has and say so
// on its last frame, naming the header's frame count.
TEST_F(DicomExport, ARecordingCutShortIsSaidInsideBothKindsOfObject) {
    make(recordingOf(14, 8000), 1000 * 1000, 3000);  // 5000 frames held
    const QString said = "Recording file ends after this frame (its header states 8000 frames)";
    for (const bool ecg : {false, true}) {
        SCOPED_TRACE(ecg ? "12-lead ECG" : "EP study");
        job.from = 1000;
        job.to = 8000;
        const std::string out = path("cut.dcm");
        DicomWritten written;
        std::string error;
        ASSERT_TRUE(ecg ? writeDicomEcg(*frames, job, out, recording, false, written, error) : ep(out, written, error))
            << error;
        EXPECT_TRUE(written.endedEarly);
        // The ECG's "the recording ends ... after the start" is for a recording that does end there.
        EXPECT_TRUE(written.notes.empty());
        const DicomReading r = readDicom(out);
        EXPECT_EQ(r.problems, "");
        EXPECT_EQ(r.json["groups"].toArray()[0].toObject()["samples"].toInt(), 4000);
        const QJsonArray notes = r.json["annotations"].toArray();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(notes[0].toObject()["text"].toString(), said);
        EXPECT_EQ(notes[0].toObject()["positions"].toArray(), QJsonArray({4000}));
    }
    // A recording that is whole but ends within the ten seconds is no cut file.
    make(recordingOf(14, 8000));
    job.from = 1000;
    DicomWritten written;
    std::string error;
    ASSERT_TRUE(writeDicomEcg(*frames, job, path("short.dcm"), recording, false, written, error)) << error;
    EXPECT_FALSE(written.endedEarly);
    EXPECT_EQ(written.notes.size(), 1u);
}

// The private scheme of the electrode codes is described; an unknown study date is no date in a
// named export, while the anonymized one keeps its documented 1 January 1985.
TEST_F(DicomExport, TheLocalCodingSchemeIsDescribedAndAnUnknownDateIsLeftEmpty) {
    ExportFileBuilder b = recordingOf(15, 1000);
    b.header.studyDate.assign("unknown");
    make(b);
    for (const bool anonymize : {false, true}) {
        job.anonymize = anonymize;
        const std::string out = path("dates.dcm");
        DicomWritten written;
        std::string error;
        ASSERT_TRUE(ep(out, written, error)) << error;
        const DicomReading r = readDicom(out);
        EXPECT_EQ(r.json["coding_schemes"].toArray(),
                  QJsonArray({QJsonArray({"99VELUNDIA", "Catheter electrodes by number, 1 at the tip"})}));
        EXPECT_EQ(r.json["study_date"].toString(), "");
        EXPECT_EQ(r.json["content_date"].toString(), anonymize ? "19850101" : "");
        EXPECT_EQ(bytesOf(out).find("19850101") == std::string::npos, !anonymize);
    }
    // Without a pole pair the scheme is not used and not described.
    make(recordingOf(12, 1000));
    DicomWritten written;
    std::string error;
    ASSERT_TRUE(ep(path("plain.dcm"), written, error)) << error;
    EXPECT_EQ(readDicom(path("plain.dcm")).json["coding_schemes"].toArray(), QJsonArray());
}

// A write, the close, a sync or a rename that fails as the system would: the export fails with
// the system's reason and nothing is left, for a one-object export and for each part of a series.
TEST_F(DicomExport, AFailedWriteCloseSyncOrRenameLeavesNothing) {
    // 14 channels of 60000 frames: 1.6 MB of samples, more than one write.
    make(recordingOf(14, 60000));
    struct Fault {
        OutputCall call;
        int nth;
        int error;
        const char* what;
    } faults[] = {
        {OutputCall::Write, 1, ENOSPC, "the first write"},
        {OutputCall::Write, 2, ENOSPC, "the last write of an object"},
        {OutputCall::Write, 3, EIO, "a write of the second object"},
        {OutputCall::Close, 2, EIO, "the writer's close"},
        {OutputCall::Sync, 2, EIO, "the sync of the second part"},
        {OutputCall::Rename, 2, EXDEV, "the rename of the second part"},
    };
    for (const Fault& f : faults)
        for (const int64_t perObject : {int64_t{0}, int64_t{40000}}) {
            SCOPED_TRACE(std::string(f.what) + (perObject ? ", a series" : ", one object"));
            if (perObject == 0 && (f.call == OutputCall::Sync || f.call == OutputCall::Rename || f.nth == 3)) continue;
            DicomWritten written;
            std::string error;
            injectOutputFault(f.call, f.nth, f.error);
            const bool ok = ep(path("full.dcm"), written, error, perObject);
            clearOutputFaults();
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(std::strerror(f.error)), std::string::npos) << error;
            EXPECT_NE(error.find("full"), std::string::npos) << error;
            EXPECT_TRUE(folder().isEmpty()) << folder().join(' ').toStdString();
            EXPECT_TRUE(written.files.empty());
        }
    // The twelve-lead object's only write.
    injectOutputFault(OutputCall::Write, 1, ENOSPC);
    DicomWritten written;
    std::string error;
    EXPECT_FALSE(writeDicomEcg(*frames, job, path("ecg.dcm"), recording, false, written, error));
    clearOutputFaults();
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_TRUE(folder().isEmpty());
}

// A split series is never mixed with the parts of an earlier one at the same name: refused while
// they are there, all of them replaced when the user says so (velundia-cli's --force).
TEST_F(DicomExport, ASeriesNeverMixesWithTheNumberedPartsOfAnother) {
    make(recordingOf(3, 2500));
    const QStringList old = {"run-001.dcm", "run-002.dcm", "run-003.dcm", "run-004.dcm"};
    for (const QString& name : old) {
        QFile part(dir.filePath(name));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("an old part");
    }
    DicomWritten written;
    std::string error;
    EXPECT_FALSE(ep(path("run.dcm"), written, error, 1000));
    EXPECT_NE(error.find("4 numbered parts of another DICOM series"), std::string::npos) << error;
    EXPECT_EQ(folder(), old);
    for (const QString& name : old) EXPECT_EQ(bytesOf(dir.filePath(name).toStdString()), "an old part");
    // A single object at the name is no series: the parts stay as they are.
    ASSERT_TRUE(ep(path("run.dcm"), written, error)) << error;
    EXPECT_EQ(folder(), QStringList({"run-001.dcm", "run-002.dcm", "run-003.dcm", "run-004.dcm", "run.dcm"}));
    QFile::remove(dir.filePath("run.dcm"));
    // Replacing them fails at the second rename: the first old part is overwritten and removed
    // again, and the rest of that broken series goes too.
    injectOutputFault(OutputCall::Rename, 2, EIO);
    EXPECT_FALSE(writeDicomEpSeries(*frames, job, path("run.dcm"), recording, true, 1000, {}, written, error));
    clearOutputFaults();
    EXPECT_TRUE(folder().isEmpty()) << folder().join(' ').toStdString();
    for (const QString& name : old) {
        QFile part(dir.filePath(name));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("an old part");
    }
    // Replaced, all of them: the new three and nothing of the old fourth.
    ASSERT_TRUE(writeDicomEpSeries(*frames, job, path("run.dcm"), recording, true, 1000, {}, written, error)) << error;
    EXPECT_EQ(folder(), QStringList({"run-001.dcm", "run-002.dcm", "run-003.dcm"}));
    std::set<QString> studies;
    for (const std::string& part : written.files) {
        const DicomReading r = readDicom(part);
        EXPECT_EQ(r.problems, "");
        studies.insert(r.json["series_uid"].toString());
    }
    EXPECT_EQ(studies.size(), 1u);
}

}  // namespace
}  // namespace velundia
