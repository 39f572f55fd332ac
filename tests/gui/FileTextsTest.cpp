// What a file says is shown as it stands: markup in its texts is never formatting, and a file
// the system cannot read is refused with the system's reason, the open recording kept.
#include "app/ClickLabel.h"
#include "tests/gui/GuiFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <unistd.h>

namespace velundia::testing {
namespace {

using FileTextsTest = WindowTest;

// A label shows `text` character for character: plain format, and wide enough for all of it
// (rendered as markup, "<h1>SMITH</h1>" would take the width of "SMITH").
void expectShownAsItStands(const QLabel* label, const QString& text) {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text) << label->objectName().toStdString();
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    EXPECT_GE(label->sizeHint().width(), QFontMetrics(label->font()).horizontalAdvance(text))
        << label->objectName().toStdString();
}

TEST_F(FileTextsTest, MarkupInLeadNamesAndHeaderValuesIsShownAsCharacters) {
    ExportFileBuilder builder = leadsFile({"<b>I</b>", "<i>II</i>", "<u>V1</u>"}, 500);
    builder.header.lastName.assign("<h1>SMITH</h1>");
    builder.header.firstName.assign("<font size=9>J</font>");
    open(writeFile(builder, QStringLiteral("markup.dat")));
    ASSERT_TRUE(dialogs->messages.empty());
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();

    // Header page: Label25.. hold the values in header order, first name fourth, last name sixth.
    expectShownAsItStands(child<QLabel>("Label28"), QStringLiteral("<font size=9>J</font>"));
    expectShownAsItStands(child<QLabel>("Label30"), QStringLiteral("<h1>SMITH</h1>"));
    // Every label of the page is plain, whatever it shows.
    for (int n = 25; n <= 48; ++n)
        EXPECT_EQ(child<QLabel>(QStringLiteral("Label%1").arg(n).toLatin1().constData())->textFormat(), Qt::PlainText) << n;

    // The lead labels by the traces, and the selected lead's caption.
    expectShownAsItStands(child<ClickLabel>("LabelE1"), QStringLiteral("<b>I</b>"));
    expectShownAsItStands(child<ClickLabel>("LabelE3"), QStringLiteral("<u>V1</u>"));
    child<QListWidget>("CheckListBox1")->setCurrentRow(1);
    expectShownAsItStands(child<QLabel>("Label49"), QStringLiteral("<i>II</i>"));

    // Items of the list, the chooser and the grid are plain text by nature; they hold the names.
    EXPECT_EQ(child<QListWidget>("CheckListBox1")->item(0)->text(), QStringLiteral("<b>I</b>"));
    EXPECT_EQ(child<QComboBox>("ComboBox1")->itemText(2), QStringLiteral("<u>V1</u>"));
    EXPECT_EQ(child<QTableWidget>("SGChannel")->item(0, 1)->text(), QStringLiteral("<b>I</b>"));

    // These are not the twelve standard leads, so the calibration page names the sheet's cells.
    const QLabel* cells = child<QLabel>("SheetCellLeads");
    EXPECT_EQ(cells->textFormat(), Qt::PlainText);
    EXPECT_TRUE(cells->text().contains(QStringLiteral("<b>I</b>"))) << cells->text().toStdString();
}

TEST_F(FileTextsTest, FilesThatCannotBeReadAreRefusedWithTheSystemsReason) {
    open(writeFile(leadsFile({"I", "II", "V1"}, 800), QStringLiteral("good.dat")));
    const QString title = window->windowTitle();
    const int channels = window->recording().channelCount;
    struct Case {
        QString path;
        QString text;
    };
    const Case cases[] = {
        {folder.filePath(QStringLiteral("missing.dat")), QStringLiteral("doesn't exist\nNo such file or directory")},
        {folder.path(), QStringLiteral("doesn't exist\nIs a directory")},
        {QStringLiteral("/dev/zero"), QStringLiteral("doesn't exist\nnot a regular file")},
        // A regular file by its status whose first byte the system cannot read.
        {QStringLiteral("/proc/self/mem"), QStringLiteral("read error at byte 0: Input/output error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs->messages.clear();
        open(c.path);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Error"));
        EXPECT_EQ(dialogs->messages[0].text, c.text);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->recording().channelCount, channels);
    }
}

TEST_F(FileTextsTest, AFileWithoutReadPermissionNamesThatReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    open(writeFile(leadsFile({"I", "II", "V1"}, 800), QStringLiteral("good.dat")));
    const int channels = window->recording().channelCount;
    const QString locked = writeFile(leadsFile({"A"}, 10), QStringLiteral("locked.dat"));
    QFile::setPermissions(locked, {});
    dialogs->messages.clear();
    open(locked);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, QStringLiteral("doesn't exist\nPermission denied"));
    EXPECT_EQ(window->recording().channelCount, channels);
}

// A name holding a newline, a tab or another control character stays on its line everywhere
// it is drawn beside the traces; plain names are untouched.
TEST_F(FileTextsTest, ControlCharactersInLeadNamesStayOnOneLine) {
    open(writeFile(leadsFile({"V1\nAVR", "II\tx", "I\r"}, 500), QStringLiteral("controls.dat")));
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    const struct {
        const char* label;
        QString text;
    } cases[] = {
        {"LabelE1", QStringLiteral("V1 AVR")}, {"LabelE2", QStringLiteral("II x")}, {"LabelE3", QStringLiteral("I ")}};
    for (const auto& c : cases) {
        const auto* label = child<ClickLabel>(c.label);
        EXPECT_EQ(label->text(), c.text) << c.label;
        EXPECT_EQ(label->sizeHint().height(), child<ClickLabel>("LabelE2")->sizeHint().height()) << c.label;
    }
    child<QListWidget>("CheckListBox1")->setCurrentRow(0);
    EXPECT_EQ(child<QLabel>("Label49")->text(), QStringLiteral("V1 AVR"));
    EXPECT_EQ(child<QListWidget>("CheckListBox1")->item(0)->text(), QStringLiteral("V1 AVR"));
    EXPECT_EQ(child<QComboBox>("ComboBox1")->itemText(1), QStringLiteral("II x"));
    EXPECT_TRUE(child<QLabel>("SheetCellLeads")->text().contains(QStringLiteral("I: V1 AVR, II: II x, III: I ,")))
        << child<QLabel>("SheetCellLeads")->text().toStdString();
}

// A file whose header does not state numbers where an export file has them opens as any file
// does (the specified open), and then the window says what it is; an export file never hears it.
TEST_F(FileTextsTest, AFileThatIsNoExportFileIsNamedSoAfterItOpens) {
    QFile text(folder.filePath(QStringLiteral("notes.dat")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("These are notes, not a recording.\n").repeated(40));
    text.close();
    open(text.fileName());
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back().text, QStringLiteral("not a LabSystem EP export file"));
    EXPECT_EQ(window->windowTitle(), text.fileName()) << "opened as the reader opens any file";

    dialogs->messages.clear();
    open(writeFile(leadsFile({"I", "II", "V1"}, 800), QStringLiteral("good.dat")));
    EXPECT_TRUE(dialogs->messages.empty());
    // Cut short: the reader's own warning first, then the word.
    ExportFileBuilder garbled = leadsFile({"I", "II", "V1"}, 800);
    garbled.header.samplesPerChannel.assign("900x");
    open(writeFile(garbled, QStringLiteral("garbled.dat")));
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages[0].text.startsWith(QStringLiteral("the file ended early")));
    EXPECT_EQ(dialogs->messages[1].text, QStringLiteral("not a LabSystem EP export file"));
}

}  // namespace
}  // namespace velundia::testing
