/*
 * Gives the GUI tests a shown main window whose dialogs are FakeDialogs, which answer from fields
 * a test sets beforehand and count or record each call instead of showing anything. SetUp builds
 * the window and about box, hands the fake to the window while keeping a raw pointer to it, and
 * waits for the window to be exposed. TearDown destroys them again. writeFile and leadsFile make
 * recordings in the temporary folder. open sets the fake's open answer before calling the window's
 * open handler, so a test picks a file by going through open.
 */
#include "tests/gui/GuiFixture.h"

#include <QFile>
#include <QPrinter>
#include <QTest>

#include <memory>

namespace velundia::testing {

// An empty openAnswer stands for a cancelled dialog. The filter is kept so a test can check which
// patterns were offered.
std::optional<QString> FakeDialogs::chooseOpenFile(QWidget*, const QString& filter) {
    ++openCalls;
    openFilter = filter;
    return openAnswer;
}

void FakeDialogs::chooseSaveFile(QWidget*, const QString& filter) {
    ++saveCalls;
    saveFilter = filter;
}

// Nothing is shown, so a test never blocks on a message box. Calls are appended in order, and a
// test clears the vector itself between cases.
void FakeDialogs::showMessage(QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text) {
    messages.push_back({icon, title, text});
}

// The copies count and the printer pointer are taken before any change. With printFile empty the
// dialog counts as cancelled; otherwise the printer writes a PDF at printFile that a test can
// read.
bool FakeDialogs::confirmPrint(QWidget*, QPrinter& printer) {
    ++printCalls;
    copiesAtPrintDialog = printer.copyCount();
    printDialogPrinter = &printer;
    if (printFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile);
    return true;
}

// setUpChoice, when set, edits the printer as a user would. The result depends only on
// setUpConfirms.
bool FakeDialogs::setUpPrinter(QWidget*, QPrinter& printer) {
    ++setUpCalls;
    setUpDialogPrinter = &printer;
    if (setUpChoice) setUpChoice(printer);
    return setUpConfirms;
}

// A null box pointer means that dialog does not offer the box, and only offered boxes are written.
// anonymizeAsOffered is read before the box is overwritten with exportAnonymize.
std::optional<QString> FakeDialogs::chooseExportFile(QWidget*, const QString&, const QString&, const QString&,
                                                     bool* anonymize, bool* keepTexts, bool* studyMarks) {
    ++exportCalls;
    exportOfferedStudyMarks = studyMarks != nullptr;
    if (studyMarks) *studyMarks = exportStudyMarks;
    exportOfferedAnonymize = anonymize != nullptr;
    anonymizeAsOffered = anonymize && *anonymize;
    if (anonymize) *anonymize = exportAnonymize;
    if (keepTexts) *keepTexts = exportKeepTexts;
    return exportAnswer;
}

// The counter is shared by copies of the callable and starts at zero for each export. With
// cancelExportAfter 2, the first two reports return true and the third returns false. A negative
// value never cancels.
std::function<bool(int64_t, int64_t)> FakeDialogs::exportProgress(QWidget*, const QString&) {
    auto reports = std::make_shared<int>(0);
    const int cancelAfter = cancelExportAfter;
    return [reports, cancelAfter](int64_t, int64_t) { return cancelAfter < 0 || (*reports)++ < cancelAfter; };
}

bool FakeDialogs::chooseColour(QWidget*, QColor& colour) {
    ++colourCalls;
    colourOffered = colour;
    if (!colourAnswer) return false;
    colour = *colourAnswer;
    return true;
}

// dialogs stays a raw pointer into the fake that the window now owns, so it is valid only while
// window lives.
void WindowTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    window = std::make_unique<TSDIAppForm>();
    about = std::make_unique<TAboutBox>();
    window->setAboutBox(*about);
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    window->setDialogs(std::move(fake));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window.get());  // shortcuts need the active window; tests that do say so
}

void WindowTest::TearDown() {
    window.reset();
    about.reset();
}

// A keepBytes of 0 writes everything, and a value above the size is clamped. For example, a
// 1000-byte file with keepBytes 600 leaves a 600-byte, cut-off file.
QString WindowTest::writeFile(const ExportFileBuilder& builder, const QString& name, std::size_t keepBytes) const {
    const std::vector<unsigned char> bytes = builder.bytes();
    const std::size_t size = keepBytes ? std::min(keepBytes, bytes.size()) : bytes.size();
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(size));
    return path;
}

ExportFileBuilder WindowTest::leadsFile(const std::vector<std::string>& names, int samples,
                                        const std::vector<std::string>& colours) {
    ExportFileBuilder builder = ExportFileBuilder::standard(static_cast<int>(names.size()), samples);
    for (std::size_t c = 0; c < names.size(); ++c) {
        builder.channels[c].leadName.assign(names[c]);
        if (c < colours.size()) builder.channels[c].colourName.assign(colours[c]);
    }
    return builder;
}

void WindowTest::open(const QString& path) {
    dialogs->openAnswer = path;
    window->FileOpen1Execute(nullptr);
}

void WindowTest::resizeWindow(QSize size) {
    window->resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; })) << size.width() << "x" << size.height();
    QCoreApplication::processEvents();
}

}  // namespace velundia::testing
