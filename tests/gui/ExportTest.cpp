// The window's exports: the File, Export items and the paper scale, the files they write and
// the ones they refuse.
#include "app/PictureBox.h"
#include "app/WindowMarks.h"
#include "recording/FileFaults.h"
#include "tests/gui/GuiFixture.h"

#include <edflib.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace velundia::testing {
namespace {

// Fixture for the export tests: it opens a three-lead recording of 12000 frames whose second lead
// is a known sawtooth, so a written file can be checked sample by sample against it.
class ExportTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ExportFileBuilder b = leadsFile({"I", "II", "V1"}, 12000);
        // Lead II gets s % 700, so the last frame, 11999, must read back as 11999 % 700 = 99 in
        // the EDF test.
        for (std::size_t s = 0; s < 12000; ++s) b.samples[1][s] = static_cast<int16_t>(s % 700);
        // The path is kept because later tests give it as an export answer, cut it short, or
        // rename another file over it.
        recording = writeFile(b, "study.dat");
        open(recording);
        ASSERT_TRUE(dialogs->messages.empty());
    }
    // Every output goes into the fixture's folder, which files() lists, so any file left behind by
    // a refused export shows up.
    QString out(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QByteArray bytes(const QString& path) const {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a missing output fails the
        // comparison instead of stopping the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The page of a PDF: without its dates, its title (the printer's job title differs from
    // a file's) and the cross-reference table, whose offsets follow the title's length.
    static QByteArray withoutDates(QByteArray pdf) {
        // Latin-1 maps each byte to one character and back, so the binary parts of the PDF pass
        // through the regular expressions unchanged; the xref pattern matches across lines and
        // removes everything from the table to the end, trailer included.
        return QString::fromLatin1(pdf)
            .replace(QRegularExpression(QStringLiteral("(CreationDate|ModDate) ?\\(D:[^)]*\\)")), QStringLiteral("\\1()"))
            .replace(QRegularExpression(QStringLiteral("/Title \\([^)]*\\)")), QStringLiteral("/Title ()"))
            .replace(QRegularExpression(QStringLiteral("\nxref\n.*"), QRegularExpression::DotMatchesEverythingOption),
                     QString())
            .toLatin1();
    }
    // A PDF title as Qt writes it: UTF-16 with its byte order mark.
    static QByteArray pdfTitle(const QString& title) {
        // The bytes FE FF mark big-endian UTF-16; each character follows as its high byte then its
        // low byte, so "V" becomes 00 56.
        QByteArray utf16("/Title (\xfe\xff");
        for (const QChar c : title) utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
        return utf16 + ')';
    }
    // Hidden files are listed as well, so a dot-named temporary file would also count as left
    // behind.
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    void measure(int x1, int x2) {
        // The measurements are made on the ICECG page (index 2); processing events lets the page
        // show before the box is used.
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);
        QCoreApplication::processEvents();
        auto* box = child<PictureBox>("PaintBox1");
        child<QToolButton>("SpeedButtonS1")->click();
        for (int x : {x1, x2}) {
            // A move with no button held comes first, as a hover would, before each press and
            // release; the two ends at x1 and x2 make one measurement, which the tests below
            // expect as 200 ms for 100 and 300.
            QMouseEvent moveEvent(QEvent::MouseMove, QPointF(x, 100), box->mapToGlobal(QPointF(x, 100)), Qt::NoButton,
                                  Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(box, &moveEvent);
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(x, 100));
            QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(x, 100));
        }
    }
    QString recording;
};

TEST_F(ExportTest, TheExportAndPaperItemsStandBeforeExitsSeparator) {
    QMenu* file = nullptr;
    // The File menu is found by its caption, ampersand included.
    for (QAction* a : window->menuBar()->actions())
        if (a->text() == QStringLiteral("&File")) file = a->menu();
    ASSERT_NE(file, nullptr);
    QStringList names;
    // A submenu is named by its menu's object name, any other entry by its action's, so ExportMenu
    // and PaperScaleMenu appear as single entries.
    for (QAction* a : file->actions()) names << (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(names, (QStringList{"FileNewItem", "FileOpenItem", "FileSaveItem", "FileSaveAsItem", "PrintECG",
                                  "PrintSetup1", "ExportMenu", "PaperScaleMenu", "SaveReadings", "OpenReadings", "N1",
                                  "FileExitItem"}));
    QStringList captions;
    for (QAction* a : child<QMenu>("ExportMenu")->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"PDF report...", "Picture...", "EDF+...", "CSV...", "DICOM EP study...",
                                     "DICOM 12-lead ECG..."}));
}

TEST_F(ExportTest, PdfIsThePrintedPageAndPictureIsTheCopy) {
    // Printing goes to the file the stub dialog names, so the printed page can be compared with
    // the exported PDF byte for byte once dates, title and xref are removed.
    dialogs->printFile = out("printed.pdf");
    child<QAction>("PrintECG")->trigger();
    dialogs->exportAnswer = out("report.pdf");
    child<QAction>("ExportPdf")->trigger();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    EXPECT_FALSE(dialogs->exportOfferedAnonymize);
    EXPECT_EQ(withoutDates(bytes(out("report.pdf"))), withoutDates(bytes(out("printed.pdf"))));
    // The printer's job names the window's caption; the file only the recording's name.
    EXPECT_TRUE(bytes(out("printed.pdf")).contains(pdfTitle(QStringLiteral("VELUNDIA < ") + recording + " > ")));
    EXPECT_TRUE(bytes(out("report.pdf")).contains(pdfTitle(QStringLiteral("VELUNDIA - study.dat"))));
    EXPECT_FALSE(bytes(out("report.pdf")).contains(pdfTitle(QStringLiteral("VELUNDIA < ") + recording + " > ")));

    dialogs->exportAnswer = out("traces.png");
    child<QAction>("ExportPicture")->trigger();
    // Both images are converted to RGB32 so that only the pixels are compared, not the stored
    // format.
    EXPECT_EQ(QImage(out("traces.png")).convertToFormat(QImage::Format_RGB32),
              window->traceSurface()->toImage().convertToFormat(QImage::Format_RGB32));
}

// With Tool, "Header on printed pages" on, the PDF asks whether to anonymize, as the exports do: the
// header names the patient, a de-identified PDF has neither the header nor the file's name. Off,
// the dialog is the one it always was.
TEST_F(ExportTest, APdfWithTheHeaderMayBeDeidentifiedAndWithoutItIsAsAlways) {
    const auto text = [](const QString& pdf) {
        QProcess run;
        // pdftotext with "-" as output writes the page text to standard output, which is read
        // after waiting at most 30 seconds.
        run.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        run.waitForFinished(30000);
        return QString::fromUtf8(run.readAllStandardOutput());
    };
    dialogs->exportAnswer = out("plain.pdf");
    child<QAction>("ExportPdf")->trigger();
    EXPECT_FALSE(dialogs->exportOfferedAnonymize);
    EXPECT_FALSE(text(out("plain.pdf")).contains(QStringLiteral("Patient:")));

    // The item is checkable; one trigger turns it on, which the assertion confirms before the loop
    // relies on it.
    child<QAction>("PageHeaderItem")->trigger();
    ASSERT_TRUE(child<QAction>("PageHeaderItem")->isChecked());
    for (const bool anonymize : {false, true}) {
        dialogs->exportAnswer = out(anonymize ? "anonymous.pdf" : "header.pdf");
        dialogs->exportAnonymize = anonymize;
        child<QAction>("ExportPdf")->trigger();
        ASSERT_TRUE(dialogs->messages.empty());
        EXPECT_TRUE(dialogs->exportOfferedAnonymize);
        // The text is read from whichever file the stub answered for this pass.
        const QString page = text(*dialogs->exportAnswer);
        EXPECT_EQ(page.contains(QStringLiteral("Patient:")), !anonymize) << page.left(200).toStdString();
        EXPECT_EQ(page.contains(QStringLiteral("Recorded")), !anonymize);
        // The title naming the file is present only when not anonymized.
        EXPECT_EQ(bytes(*dialogs->exportAnswer).contains(pdfTitle(QStringLiteral("VELUNDIA - study.dat"))), !anonymize);
    }
}

// The Anonymize box ticked for one output is not ticked unseen in the next: every export dialog
// opens with it unticked, whatever the one before chose.
TEST_F(ExportTest, EveryExportDialogOpensWithAnonymizeUnticked) {
    child<QAction>("PageHeaderItem")->trigger();
    ASSERT_TRUE(child<QAction>("PageHeaderItem")->isChecked());
    const struct {
        const char* item;
        const char* file;
    } outputs[] = {{"ExportPdf", "a.pdf"}, {"ExportEdf", "a.edf"}, {"ExportDicom", "a.dcm"},
                   {"ExportCsv", "a.csv"}, {"ExportPdf", "b.pdf"}, {"ExportEdf", "b.edf"}};
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.item);
        dialogs->exportAnswer = out(o.file);
        // The stub ticks the box in every dialog; anonymizeAsOffered reports the state the dialog
        // opened with, which must be unticked each time.
        dialogs->exportAnonymize = true;  // the user ticks it every time
        child<QAction>(o.item)->trigger();
        ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
        EXPECT_TRUE(dialogs->exportOfferedAnonymize);
        EXPECT_FALSE(dialogs->anonymizeAsOffered);
    }
}

TEST_F(ExportTest, APaperScaleMakesPrintAndPdfCalibrated) {
    // The scale is chosen by the menu entry's text.
    for (QAction* a : child<QMenu>("PaperScaleMenu")->actions())
        if (a->text() == QStringLiteral("50 mm/s")) a->trigger();
    dialogs->printFile = out("printed.pdf");
    child<QAction>("PrintECG")->trigger();
    dialogs->exportAnswer = out("report.pdf");
    child<QAction>("ExportPdf")->trigger();
    const QByteArray pdf = withoutDates(bytes(out("report.pdf")));
    EXPECT_EQ(pdf, withoutDates(bytes(out("printed.pdf"))));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    for (QAction* a : child<QMenu>("PaperScaleMenu")->actions())
        if (a->text() == QStringLiteral("As on screen")) a->trigger();
    // The same path is written again; with the on-screen scale the page must differ from the
    // calibrated one.
    child<QAction>("ExportPdf")->trigger();
    EXPECT_NE(withoutDates(bytes(out("report.pdf"))), pdf);
}

TEST_F(ExportTest, EdfHoldsEveryFrameTheMeasurementsAndAnonymisesOnRequest) {
    measure(100, 300);
    dialogs->exportAnswer = out("study.edf");
    dialogs->exportAnonymize = true;
    child<QAction>("ExportEdf")->trigger();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    EXPECT_TRUE(dialogs->exportOfferedAnonymize);
    // edf_hdr_struct is large, so it is allocated on the heap; edfopen_file_readonly returns 0 on
    // success.
    const auto hdr = std::make_unique<edf_hdr_struct>();
    ASSERT_EQ(edfopen_file_readonly(out("study.edf").toLocal8Bit().constData(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS), 0);
    EXPECT_EQ(hdr->signalparam[1].smp_in_file, 12000);
    std::vector<int> digital(12000);
    edfread_digital_samples(hdr->handle, 1, 12000, digital.data());
    EXPECT_EQ(digital[11999], 11999 % 700);
    ASSERT_EQ(hdr->annotations_in_file, 1);
    edf_annotation_struct note{};
    edf_get_annotation(hdr->handle, 0, &note);
    EXPECT_STREQ(note.annotation, "caliper 200 ms");
    // edflib gives onsets in units of 100 ns, so the first end at 100 ms is 100 × 10000.
    EXPECT_EQ(note.onset, 100 * 10000LL);  // 100 ms from the start, in 100 ns
    edfclose_file(hdr->handle);
    const QByteArray edf = bytes(out("study.edf"));
    // The header is 256 bytes plus 256 per signal; three leads and the EDF+ annotation signal make
    // 256 × 5 bytes, the whole header, where none of these texts may appear.
    for (const char* text : {"JANE", "SAMPLE", "0004711-22", "1957", "EPS-0042"})
        EXPECT_EQ(edf.left(256 * 5).indexOf(text), -1) << text;
}

// Texts typed for markers and measurements leave an anonymized export only when the dialog's
// second box keeps them; the standard interval names always stay.
TEST_F(ExportTest, AnAnonymizedEdfKeepsTypedTextsOnlyWhenAskedTo) {
    measure(100, 300);
    // The label of measurement 0 and the three marks are typed texts; the expected notes show how
    // each one is written.
    window->marks().setLabel(0, QStringLiteral("Dr. Weber's ablation"));
    // As the cases show, the mark with 110 and text AH becomes "AH 110.0 ms", the one with 50
    // becomes "pacing on 50.0 ms" or, anonymized, "interval 50.0 ms", and the one with 0 has no
    // interval, its text becoming "marker".
    window->marks().assignMarks({{500, 0, "Patient moved"}, {600, 110, "AH"}, {800, 50, "pacing on"}});
    struct Case {
        bool anonymize, keepTexts;
        std::vector<std::string> notes;
    } cases[] = {
        {true, false, {"caliper 200 ms", "marker", "AH 110.0 ms", "interval 50.0 ms"}},
        {true, true, {"caliper Dr. Weber's ablation 200 ms", "Patient moved", "AH 110.0 ms", "pacing on 50.0 ms"}},
        {false, false, {"caliper Dr. Weber's ablation 200 ms", "Patient moved", "AH 110.0 ms", "pacing on 50.0 ms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anonymize) + std::to_string(c.keepTexts));
        dialogs->exportAnswer = out("texts.edf");
        dialogs->exportAnonymize = c.anonymize;
        dialogs->exportKeepTexts = c.keepTexts;
        child<QAction>("ExportEdf")->trigger();
        ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
        const auto hdr = std::make_unique<edf_hdr_struct>();
        ASSERT_EQ(
            edfopen_file_readonly(out("texts.edf").toLocal8Bit().constData(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS),
            0);
        std::vector<std::string> notes;
        // The annotations are read in file order, so the expected lists also fix their order.
        for (long long i = 0; i < hdr->annotations_in_file; ++i) {
            edf_annotation_struct note{};
            edf_get_annotation(hdr->handle, static_cast<int>(i), &note);
            notes.push_back(note.annotation);
        }
        edfclose_file(hdr->handle);
        EXPECT_EQ(notes, c.notes);
    }
}

// The file is cut after it was opened: the exports end at its last whole frame and say so.
TEST_F(ExportTest, AFileCutShortEndsTheExportWhereItEndsAndSaysSo) {
    QFile file(recording);
    // 3000 frames of three 2-byte samples are 18000 bytes; cutting 4 bytes more leaves 8999 whole
    // frames and 2 bytes of the next, so the last whole frame, counted from 0, is 8998.
    ASSERT_TRUE(file.resize(file.size() - (12000 - 9000) * 3 * 2 - 4));  // 9000 frames and a part of one
    for (const char* item : {"ExportEdf", "ExportCsv"}) {
        SCOPED_TRACE(item);
        dialogs->messages.clear();
        // Character 6 of "ExportEdf" is 'E' and of "ExportCsv" is 'C', which picks the output's
        // extension.
        dialogs->exportAnswer = out(item[6] == 'E' ? "cut.edf" : "cut.csv");
        child<QAction>(item)->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("ends after frame 8998")))
            << dialogs->messages[0].text.toStdString();
    }
    const auto hdr = std::make_unique<edf_hdr_struct>();
    ASSERT_EQ(edfopen_file_readonly(out("cut.edf").toLocal8Bit().constData(), hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS), 0);
    EXPECT_EQ(hdr->signalparam[1].smp_in_file, 8999);
    edfclose_file(hdr->handle);
    // The CSV is expected to hold one header line, the 8999 rows and one more line.
    EXPECT_EQ(bytes(out("cut.csv")).count('\n'), 1 + 8999 + 1);
}

TEST_F(ExportTest, DicomHoldsEveryFrameAndTheMeasurementsAndAnonymisesOnRequest) {
    measure(100, 300);
    for (const bool anonymize : {false, true}) {
        dialogs->messages.clear();
        dialogs->exportAnswer = out(anonymize ? "anon.dcm" : "study.dcm");
        dialogs->exportAnonymize = anonymize;
        child<QAction>("ExportDicom")->trigger();
        ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
        EXPECT_TRUE(dialogs->exportOfferedAnonymize);
        const QByteArray dicom = bytes(*dialogs->exportAnswer);
        // A DICOM file has a 128-byte preamble followed by the four bytes DICM.
        EXPECT_EQ(dicom.mid(128, 4), "DICM");
        // Three leads of 12000 two-byte samples are 72000 bytes, so a smaller file cannot hold
        // every frame.
        EXPECT_GT(dicom.size(), 3 * 2 * 12000);
        EXPECT_NE(dicom.indexOf("caliper 200 ms"), -1);
        // Long enough never to turn up by chance among the random digits of the UIDs.
        for (const char* text : {"JANE", "SAMPLE", "0004711-22", "19570719", "EPS-0042"})
            EXPECT_EQ(dicom.indexOf(text) == -1, anonymize) << text;
    }
}

TEST_F(ExportTest, RefusedAndCancelledExportsSayWhyAndLeaveNothing) {
    const QString link = out("link.csv");
    // A symbolic link to the recording with a harmless name must still be refused as the open
    // recording.
    ASSERT_EQ(::symlink(recording.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    const QByteArray before = bytes(recording);
    const QStringList present = files();
    struct Case {
        QString answer;
        const char* item;
        int cancelAfter;
        const char* says;
    } cases[] = {
        {recording, "ExportCsv", -1, "open recording"},
        {link, "ExportEdf", -1, "open recording"},
        {recording, "ExportPdf", -1, "open recording"},
        {out("missing/x.csv"), "ExportCsv", -1, "does not exist"},
        {QStringLiteral("/proc/x.png"), "ExportPicture", -1, "cannot write"},
        {out("half.csv"), "ExportCsv", 0, "cancelled"},
        {out("half.edf"), "ExportEdf", 1, "cancelled"},
        {link, "ExportDicom", -1, "open recording"},
        {out("half.dcm"), "ExportDicom", 0, "cancelled"},
        {out("ecg.dcm"), "ExportDicomEcg", -1, "no channel is named III, aVR, aVL, aVF, V2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        dialogs->messages.clear();
        dialogs->exportAnswer = c.answer;
        dialogs->cancelExportAfter = c.cancelAfter;
        child<QAction>(c.item)->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QString::fromLatin1(c.says))) << dialogs->messages[0].text.toStdString();
    }
    // After every refusal and cancellation the recording is unchanged and the folder holds exactly
    // the files it held before, the link included.
    EXPECT_EQ(bytes(recording), before);
    EXPECT_EQ(files(), present);
    // The window goes on: a later export works.
    dialogs->messages.clear();
    // Reset explicitly so this export cannot be cancelled by whatever the last case left in the
    // stub.
    dialogs->cancelExportAfter = -1;
    dialogs->exportAnswer = out("fine.csv");
    child<QAction>("ExportCsv")->trigger();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(QFile::exists(out("fine.csv")));
}

// The save dialog asked before replacing: an ordinary file is replaced then; another recording
// and the open one never, by any export.
TEST_F(ExportTest, AConfirmedReplaceGoesAheadExceptOverARecording) {
    const QByteArray original = bytes(recording);
    const QString target = out("old.csv");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An ordinary file with other content is replaced, which the CSV's time_s header shows.
    file.write("an older export");
    file.close();
    dialogs->exportAnswer = target;
    child<QAction>("ExportCsv")->trigger();
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    EXPECT_TRUE(bytes(target).startsWith("time_s,")) << bytes(target).left(20).toStdString();

    const QString copy = out("copy.dat");
    ASSERT_TRUE(QFile::copy(recording, copy));
    for (const char* item : {"ExportPdf", "ExportPicture", "ExportEdf", "ExportCsv"}) {
        SCOPED_TRACE(item);
        // A copy of the recording is refused as "a recording" and the open one as "the open
        // recording", by each of the four exports.
        for (const QString& answer : {copy, recording}) {
            dialogs->messages.clear();
            dialogs->exportAnswer = answer;
            child<QAction>(item)->trigger();
            ASSERT_EQ(dialogs->messages.size(), 1u);
            const QString said = dialogs->messages[0].text;
            EXPECT_TRUE(
                said.contains(answer == copy ? QStringLiteral("is a recording") : QStringLiteral("open recording")))
                << said.toStdString();
        }
    }
    EXPECT_EQ(bytes(copy), original);
    EXPECT_EQ(bytes(recording), original);
}

// Reading the recording again fails (a system error, or another file now at its path): the
// export and the calibrated page say why and write nothing.
TEST_F(ExportTest, AnExportThatCannotReadTheRecordingSaysSoAndWritesNothing) {
    // A calibrated scale is chosen so the PDF also reads the recording again for its page.
    for (QAction* a : child<QMenu>("PaperScaleMenu")->actions())
        if (a->text() == QStringLiteral("25 mm/s")) a->trigger();
    // Waiting for the strip's background pass keeps it from consuming the injected fault.
    window->waitForOverviewColumns();  // the strip's pass reads on a thread of its own: not now
    const QStringList present = files();
    for (const char* item : {"ExportPdf", "ExportCsv", "ExportEdf"}) {
        SCOPED_TRACE(item);
        dialogs->messages.clear();
        dialogs->exportAnswer = out("made.out");
        // The fault is injected just before the trigger and cleared just after, so it falls on the
        // export's opening of the recording.
        injectFileFault(FileCall::Open, 1, EACCES);
        child<QAction>(item)->trigger();
        clearFileFaults();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_TRUE(dialogs->messages[0].text.contains(QString::fromLatin1(std::strerror(EACCES))))
            << dialogs->messages[0].text.toStdString();
        EXPECT_EQ(files(), present);
    }
    const QString other = writeFile(leadsFile({"X", "Y"}, 3000), QStringLiteral("other.dat"));
    // rename replaces the recording's path at once with a different two-lead file, which the
    // window must notice as a changed file.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(recording).constData()), 0);
    for (const char* item : {"ExportPdf", "ExportCsv", "ExportEdf"}) {
        SCOPED_TRACE(item);
        dialogs->messages.clear();
        dialogs->exportAnswer = out("made.out");
        child<QAction>(item)->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_TRUE(dialogs->messages[0].text.contains(
            QStringLiteral("the file has changed since it was opened; open it again")))
            << dialogs->messages[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(out("made.out")));
    }
}

}  // namespace
}  // namespace velundia::testing
