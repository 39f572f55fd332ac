/*
 * Runs the `info` command in-process on export files made by ExportFileBuilder and checks its
 * JSON, its text form and its one-line failures. `threeChannels` builds a three-channel recording
 * with awkward texts, and `write` saves it to one fixture path, optionally cut short. `run`
 * captures the exit code and both streams. `JsonParser` turns the JSON output into the small
 * `Json` tree, which the checks index by name or position. Lookups of absent names quietly yield
 * an empty Number node, so each check also pins the kind or the count it needs.
 */
#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velundia {
namespace {

// The tool's output read back with QJsonDocument, into a tree the checks index by name. The
// writer promises plain printable ASCII, every byte of a text as one character (\u00XX), and the
// names in a fixed order; QJsonObject sorts its names, so `order` is taken from where each name
// first stands in the text (enough for the names that occur once in the document).
struct Json {
    enum class Kind { Object, Array, String, Number, Bool } kind = Kind::Number;
    std::map<std::string, Json> members;
    std::vector<std::string> order;  // member names as they came
    std::vector<Json> items;
    std::string text;
    long long number = 0;
    bool flag = false;

    const Json& operator[](const std::string& name) const {
        // An absent name returns this shared default node: kind Number, number 0, empty text and
        // no members. A misspelt key therefore reads as 0 or "" rather than failing, which is why
        // several checks also assert `kind` or a size first.
        static const Json missing;
        const auto it = members.find(name);
        return it == members.end() ? missing : it->second;
    }
    // Array access goes through `at`, so an index past the end throws instead of reading out of
    // range.
    const Json& operator[](std::size_t i) const { return items.at(i); }
};

class JsonParser {
public:
    explicit JsonParser(const std::string& s) : s_(s) {}
    bool parseDocument(Json& out) const {
        // Every byte must be a newline or printable ASCII (0x20 to 0x7E). A raw Latin-1 byte, a
        // tab or a carriage return in the output makes the whole parse fail, which enforces the
        // writer's escaping promise.
        const bool ascii = std::all_of(s_.begin(), s_.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); });
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(s_), &error);
        if (!ascii || error.error != QJsonParseError::NoError || document.isNull()) return false;
        // The root may be an object or an array. Either way it is rebuilt recursively by `from`.
        out = document.isArray() ? from(QJsonValue(document.array())) : from(QJsonValue(document.object()));
        return true;
    }

private:
    Json from(const QJsonValue& value) const {
        Json j;
        if (value.isObject()) {
            j.kind = Json::Kind::Object;
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                const std::string name = it.key().toLatin1().toStdString();
                j.members[name] = from(it.value());
                j.order.push_back(name);
            }
            // Restores the written order by each name's first `"name":` position in the raw text.
            // A name that also appears earlier elsewhere in the document sorts by that earlier
            // spot. The sort is stable, so ties keep QJsonObject's alphabetical order.
            std::stable_sort(j.order.begin(), j.order.end(), [&](const std::string& a, const std::string& b) {
                return s_.find('"' + a + "\":") < s_.find('"' + b + "\":");
            });
        } else if (value.isArray()) {
            j.kind = Json::Kind::Array;
            for (const QJsonValue& item : value.toArray()) j.items.push_back(from(item));
        } else if (value.isString()) {
            j.kind = Json::Kind::String;
            j.text = value.toString().toLatin1().toStdString();
        } else if (value.isBool()) {
            j.kind = Json::Kind::Bool;
            j.flag = value.toBool();
        } else {
            // Anything that is not an object, array, string or bool lands here, including null. It
            // keeps the default kind Number and the value as a whole number.
            j.number = value.toInteger();
        }
        return j;
    }
    // Only a reference is held, so the parser must not outlive the string it was built from. Each
    // use here constructs it on `r.out` within one statement.
    const std::string& s_;
};

struct CliRun {
    int exit;
    std::string out, err;
};

// Runs the command in-process, capturing standard output and standard error separately so each can
// be checked on its own.
CliRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int exit = cli::runCli(args, out, err);
    return {exit, out.str(), err.str()};
}

// Counts newline characters, so a final line without a trailing newline is not counted. A single
// newline-terminated error gives 1.
int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class InfoCommand : public ::testing::Test {
protected:
    // `cut` drops that many bytes from the end to imitate a truncated file. Every call writes the
    // same fixture path, so each write replaces the previous file.
    std::string write(const ExportFileBuilder& b, std::size_t cut = 0) {
        std::vector<unsigned char> bytes = b.bytes();
        bytes.resize(bytes.size() - cut);
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path_;
    }
    // Only `path_` is removed here. Files written elsewhere must be removed by the test that made
    // them.
    void TearDown() override { std::remove(path_.c_str()); }

    // Three channels with known texts, colours and samples.
    static ExportFileBuilder threeChannels() {
        // Channel texts are replaced in place. Samples are set per channel below, with three
        // values each.
        auto b = ExportFileBuilder::standard(3, 3);
        const char* names[] = {"I", "aVR", "HIS d"};
        const char* colours[] = {"WHITE", "CYAN", "YELLOW"};
        for (std::size_t c = 0; c < 3; ++c) {
            b.channels[c].leadName.assign(names[c]);
            b.channels[c].colourName.assign(colours[c]);
        }
        b.channels[0].gain.assign("2mv");
        // Channel 0 gives min -3, max 10 and sum 5 - 3 + 10 = 12, matching the expected table.
        b.samples[0] = {5, -3, 10};
        // The most negative 16-bit value three times sums to 3 × -32768 = -98304. The statistics
        // must therefore be held wider than 16 bits.
        b.samples[2] = {-32768, -32768, -32768};
        b.header.stampFlag.assign("F");
        // A non-ASCII Latin-1 byte, double quotes and a backslash, so both output forms must
        // escape each of them.
        b.header.lastName.assign("M\xE9ller \"Q\" \\x");
        b.header.hospitalId.assign("A\x01" "B");
        return b;
    }

    // One file in gtest's temporary folder, shared by all tests in this fixture and removed in
    // TearDown.
    std::string path_ = ::testing::TempDir() + "velundia_info_test.dat";
};

TEST_F(InfoCommand, JsonGivesTheCountsFlagsColoursAndStatistics) {
    const CliRun r = run({"info", write(threeChannels()), "--json"});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("M\\u00e9ller \\\"Q\\\" \\\\x"), std::string::npos);
    EXPECT_NE(r.out.find("A\\u0001B"), std::string::npos);
    Json j;
    ASSERT_TRUE(JsonParser(r.out).parseDocument(j)) << r.out;

    EXPECT_EQ(j["file"].text, path_);
    EXPECT_EQ(j["channelCount"].number, 3);
    EXPECT_EQ(j["shownCount"].number, 2);
    EXPECT_EQ(j["totalSamples"].number, 3);
    EXPECT_EQ(j["loadedSamples"].number, 3);
    EXPECT_EQ(j["amplitudeDivisor"].number, 215);
    EXPECT_EQ(j["samplingRate"].number, 1000);
    EXPECT_EQ(j["samplingRateAssumed"].kind, Json::Kind::Bool);
    EXPECT_FALSE(j["samplingRateAssumed"].flag);
    EXPECT_EQ(j["warnings"].kind, Json::Kind::Array);
    EXPECT_TRUE(j["warnings"].items.empty());

    const Json& header = j["header"];
    // The header object has 24 names in a fixed order, checked at the first, the seventeenth and
    // the last.
    ASSERT_EQ(header.order.size(), 24u);
    EXPECT_EQ(header.order.front(), "fileType");
    EXPECT_EQ(header.order[16], "samplesPerChannel");
    EXPECT_EQ(header.order.back(), "channelInfoOffset");
    EXPECT_EQ(header["lastName"].text, "M\xE9ller \"Q\" \\x");
    // Header fields keep their stored text, leading spaces included, rather than a parsed number.
    EXPECT_EQ(header["exportedChannels"].text, "   3");

    const Json& page = j["headerPage"];
    ASSERT_EQ(page.items.size(), 24u);
    EXPECT_EQ(page[0]["value"].text, "WAVEFORM data");
    EXPECT_EQ(page[18]["caption"].text, "systime export ends  HH:MM:SS");
    EXPECT_EQ(page[22]["value"].text, "non-STAMP Amplifier data");
    EXPECT_EQ(page[23]["value"].text, "   304");

    // The sample statistics per channel. The hidden channel 1 is expected with shown 0 and min,
    // max and sum all 0.
    const struct Expected {
        const char* leadName;
        long long colour, shown, min, max, sum;
    } expected[] = {
        {"I", 0xFFFFFF, 1, -3, 10, 12},
        {"aVR", 0xFF00FF, 0, 0, 0, 0},
        {"HIS d", 0x00FFFF, 1, -32768, -32768, -98304},
    };
    const Json& channels = j["channels"];
    ASSERT_EQ(channels.items.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        const Json& ch = channels[c];
        const Expected& e = expected[c];
        EXPECT_EQ(ch["index"].number, static_cast<long long>(c));
        EXPECT_EQ(ch["leadName"].text, e.leadName);
        EXPECT_EQ(ch["colour"].number, e.colour) << c;
        EXPECT_EQ(ch["shown"].number, e.shown) << c;
        EXPECT_EQ(ch["min"].number, e.min) << c;
        EXPECT_EQ(ch["max"].number, e.max) << c;
        EXPECT_EQ(ch["sum"].number, e.sum) << c;
        EXPECT_EQ(ch["highPass"].text, "0.05");
    }
    EXPECT_EQ(channels[0]["gain"].text, "2mv");
    EXPECT_EQ(channels[1]["colourName"].text, "CYAN");
}

TEST_F(InfoCommand, AShortFileLoadsWithAWarning) {
    // Frames are 6 bytes (3 channels × 2 bytes). Cutting 5 leaves one byte of the third frame, so
    // only 2 whole frames load.
    const std::string path = write(threeChannels(), 5);  // the last frame lacks channel 0's high byte
    CliRun r = run({"info", path, "--json"});
    ASSERT_EQ(r.exit, 0) << r.err;
    Json j;
    ASSERT_TRUE(JsonParser(r.out).parseDocument(j)) << r.out;
    ASSERT_FALSE(j["warnings"].items.empty());
    EXPECT_NE(j["warnings"][0].text.find("2 of 3 expected sample frames"), std::string::npos);
    EXPECT_EQ(j["channels"][0]["sum"].number, 2);  // 5 - 3, the third sample missing

    // Without --json the same warning goes to standard error as exactly one line, and the exit
    // code stays 0.
    r = run({"info", path});
    ASSERT_EQ(r.exit, 0);
    EXPECT_EQ(lineCount(r.err), 1);
    EXPECT_NE(r.err.find("warning: "), std::string::npos);
    EXPECT_NE(r.err.find("2 of 3 expected sample frames"), std::string::npos);
}

TEST_F(InfoCommand, TextFormShowsThePageRowsAndTheGridSafely) {
    const CliRun r = run({"info", write(threeChannels())});
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("STAMP data?"), std::string::npos);
    EXPECT_NE(r.out.find("non-STAMP Amplifier data\n"), std::string::npos);
    // The newline right after the escape shows it ends the field's text.
    EXPECT_NE(r.out.find("A\\x01B\n"), std::string::npos);  // a control byte never reaches the terminal
    // A backslash in the file is written doubled, so an escape always stands for one byte.
    // (the last name holds the text backslash, x: it reads \\x, never as the start of \xHH)
    EXPECT_NE(r.out.find("M\xC3\xA9ller \"Q\" \\\\x"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("M\xC3\xA9ller"), std::string::npos);  // Latin-1 shown as UTF-8
    EXPECT_NE(r.out.find("HIS d"), std::string::npos);
    // The divisor is printed as plain text in this form.
    EXPECT_NE(r.out.find("amplitude divisor 215"), std::string::npos);
}

TEST_F(InfoCommand, GivesTheSamplingRateOfTheShownChannelsOrSaysItIsAssumed) {
    const struct Case {
        const char* name;
        // Only channels 0 and 2 decide the rate. In the second case the hidden channel's "2000"
        // must not matter, and "500Hz" must count as 500.
        std::vector<const char*> sampling;  // channels 0 and 2 are shown, 1 is hidden
        long long rate;
        bool assumed;
        const char* text;
    } cases[] = {
        {"2000 per second", {"2000", "2000", "2 kHz"}, 2000, false, "sampling rate 2000 per second\n"},
        {"a hidden channel differs", {"500Hz", "2000", "500"}, 500, false, "sampling rate 500 per second\n"},
        {"no number", {"abc", "", "fast"}, 1000, true,
         "sampling rate 1000 per second (assumed: no shown channel states a rate)\n"},
        {"shown channels differ", {"2000", "2000", "1000"}, 1000, true,
         "sampling rate 1000 per second (assumed: the shown channels state different rates)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = threeChannels();
        // Case texts replace each channel's sampling field, and the file is rewritten at the same
        // path for every case.
        for (std::size_t k = 0; k < 3; ++k) b.channels[k].sampling.assign(c.sampling[k]);
        const std::string path = write(b);
        CliRun r = run({"info", path, "--json"});
        ASSERT_EQ(r.exit, 0) << r.err;
        Json j;
        ASSERT_TRUE(JsonParser(r.out).parseDocument(j)) << r.out;
        // Asserted first, so each case really differs only in the shown channels it claims to
        // test.
        ASSERT_EQ(j["channels"][1]["shown"].number, 0);
        EXPECT_EQ(j["samplingRate"].number, c.rate);
        EXPECT_EQ(j["samplingRateAssumed"].kind, Json::Kind::Bool);
        EXPECT_EQ(j["samplingRateAssumed"].flag, c.assumed);

        r = run({"info", path});
        ASSERT_EQ(r.exit, 0) << r.err;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
    }
}

TEST_F(InfoCommand, FailuresExitWithOneLine) {
    auto refused = threeChannels();
    // Well formed but above the stated limit of 80 channels.
    refused.header.exportedChannels.assign("  93");
    const std::string refusedPath = write(refused);
    // Counts that are no numbers: the reader would take "3x" as 3 and garbage as 0 channels.
    const auto writeAside = [](const ExportFileBuilder& b, const std::string& path) {
        const std::vector<unsigned char> bytes = b.bytes();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    auto garbled = threeChannels();
    garbled.header.samplesPerChannel.assign("3x");
    const std::string garbledPath = writeAside(garbled, refusedPath + ".garbled");
    auto none = threeChannels();
    none.header.exportedChannels.assign("PNG\r");
    const std::string nonePath = writeAside(none, refusedPath + ".none");
    // Used both as a missing file's folder and, given as FILE itself, to provoke "Is a directory".
    const std::string folder = ::testing::TempDir();
    const struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;  // part of the one line
    } cases[] = {
        {{"info", folder + "velundia_missing.dat"},
         1,
         "cannot open " + folder + "velundia_missing.dat: No such file or directory"},
        {{"info", folder, "--json"}, 1, "Is a directory"},
        {{"info", refusedPath, "--json"}, 1, "number of exported channels is 93; at most 80 channels can be read"},
        {{"info", garbledPath}, 1, garbledPath + " is refused: not a LabSystem EP export file"},
        {{"info", nonePath, "--json"}, 1, nonePath + " is refused: not a LabSystem EP export file"},
        {{"export", garbledPath, "--csv", folder + "velundia_never.csv"}, 1, "not a LabSystem EP export file"},
        {{"info"}, 2, "FILE missing"},
        {{"info", "--json"}, 2, "FILE missing"},
        {{"info", refusedPath, "--xml"}, 2, "unknown option --xml"},
        {{"info", refusedPath, refusedPath}, 2, "one FILE only"},
    };
    // Every failure must leave standard output empty and exactly one line on standard error. Exit
    // code 1 means a file problem and 2 means a usage error.
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // TearDown removes only `path_`, so the two side files are removed here.
    std::remove(garbledPath.c_str());
    std::remove(nonePath.c_str());
}

}  // namespace
}  // namespace velundia
