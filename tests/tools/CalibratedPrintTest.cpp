/*
 * Checks which values print accepts for --paper-speed and --paper-gain. Each case prints one small
 * synthetic recording to its own PDF and compares the exit code with the expected one. A PDF must
 * exist exactly when the run succeeded: speeds 12.5 and 200 and gains 5 and 20 pass, while 30, a
 * value with a unit and a missing value are usage errors.
 */
#include "recording/ExportFileBuilder.h"
#include "tools/Commands.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velundia::cli {
namespace {

TEST(CalibratedPrint, PaperOptionsTakeOnlyTheScalesOfECGPaper) {
    QTemporaryDir dir;
    const std::string recording = dir.filePath("study.dat").toStdString();
    // Three channels of 2000 frames, written to disk so print reads a real recording.
    const std::vector<unsigned char> bytes = ExportFileBuilder::standard(3, 2000).bytes();
    std::ofstream(recording, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    struct Case {
        std::vector<std::string> options;
        int code;
    } cases[] = {
        {{"--paper-speed", "12.5"}, ExitOk},           {{"--paper-speed", "200", "--paper-gain", "20"}, ExitOk},
        {{"--paper-gain", "5", "--twelve"}, ExitOk},   {{"--paper-speed", "30"}, ExitUsage},
        {{"--paper-gain", "10mm"}, ExitUsage},         {{"--paper-speed"}, ExitUsage},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case, page1.pdf to page6.pdf, so a PDF left by an earlier case cannot
        // count for a later one.
        const std::string pdf = dir.filePath(QStringLiteral("page%1.pdf").arg(++n)).toStdString();
        std::vector<std::string> args{"print", recording, "--pdf", pdf};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::ostringstream out, err;
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        EXPECT_EQ(runCli(args, out, err), c.code) << err.str();
        EXPECT_EQ(QFile::exists(QString::fromStdString(pdf)), c.code == ExitOk);
        if (c.code == ExitUsage) {
            // The refusal must name the paper option it concerns.
            EXPECT_NE(err.str().find("--paper-"), std::string::npos) << err.str();
        }
    }
}

}  // namespace
}  // namespace velundia::cli
