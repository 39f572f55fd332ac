// File, Open in the window: pages, lists, caption and page after an open; nothing changed by
// an open that fails; the warning of a short file.
#include "app/PictureBox.h"
#include "tests/gui/GuiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <edflib.h>

#include <vector>

namespace velundia::testing {
namespace {

// What the user can see of an opened file, to compare before and after an open.
struct Visible {
    QString caption;
    int gridRows;
    // The grid's column headers followed by every cell, row by row, with an absent item taken as
    // an empty string, so cells moved between rows or a column added still make two snapshots
    // differ.
    QStringList gridCells;
    QStringList comboItems;
    int comboIndex;
    // Each lead's text with "+" when checked and "-" otherwise, so a change of check state alone
    // is caught.
    QStringList listItems;
    QString headerValue;
    int channelCount;
    // The value of ScrollBarX, the first frame shown; the failed-open test scrolls to 700 so that
    // a view reset to 0 would differ here.
    int firstSample;

    // Compares every field; the tests call it through EXPECT_TRUE, so a failure says only that the
    // snapshots differ, not which field.
    bool operator==(const Visible& o) const {
        return caption == o.caption && gridRows == o.gridRows && gridCells == o.gridCells &&
               comboItems == o.comboItems && comboIndex == o.comboIndex && listItems == o.listItems &&
               headerValue == o.headerValue && channelCount == o.channelCount && firstSample == o.firstSample;
    }
};

class OpenFileTest : public WindowTest {
protected:
    // Reads the live widgets and recording on each call, so one snapshot taken before an open can
    // be compared with one taken after.
    Visible visible() const {
        Visible v;
        v.caption = window->windowTitle();
        const auto* grid = child<QTableWidget>("SGChannel");
        v.gridRows = grid->rowCount();
        for (int c = 0; c < grid->columnCount(); ++c) v.gridCells << grid->model()->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) v.gridCells << (grid->item(r, c) ? grid->item(r, c)->text() : "");
        const auto* combo = child<QComboBox>("ComboBox1");
        for (int i = 0; i < combo->count(); ++i) v.comboItems << combo->itemText(i);
        v.comboIndex = combo->currentIndex();
        const auto* list = child<QListWidget>("CheckListBox1");
        for (int i = 0; i < list->count(); ++i)
            v.listItems << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        v.headerValue = child<QLabel>("Label27")->text();
        v.channelCount = window->recording().channelCount;
        v.firstSample = child<QScrollBar>("ScrollBarX")->value();
        return v;
    }
};

TEST_F(OpenFileTest, OpenFillsPagesListsAndCaptionAndShowsTheHeaderPage) {
    const QString path =
        writeFile(leadsFile({"I", "II", "III", "HRA"}, 2000, {"GREEN", "YELLOW", "CYAN", "WHITE"}), "four.dat");
    auto* pages = child<QTabWidget>("PageControl1");
    // The tab is clicked as a user would, so the window is on page 2 before the open and the later
    // check of page 0 shows that the open itself switched pages.
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    ASSERT_EQ(pages->currentIndex(), 2);
    // Taken before the open so that the switch to page 0, made from code, can be shown to add no
    // surface rebuild.
    const int rebuildsBefore = window->surfaceRebuilds();

    open(path);

    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(window->windowTitle(), path);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(window->surfaceRebuilds(), rebuildsBefore);  // the page was set from code: no rebuild
    EXPECT_EQ(child<QLabel>("Label25")->text(), QStringLiteral("WAVEFORM data"));
    EXPECT_EQ(child<QLabel>("Label27")->text(), QStringLiteral("0004711-22"));
    EXPECT_EQ(child<QLabel>("Label40")->text(), QStringLiteral("   4"));
    EXPECT_EQ(child<QLabel>("Label47")->text(), QStringLiteral("STAMP Amplifier data"));
    EXPECT_TRUE(child<QProgressBar>("ProgressBar1")->isHidden());
    // The bar's range is the file's 2000 frames, and it is hidden again once loading ends.
    EXPECT_EQ(child<QProgressBar>("ProgressBar1")->maximum(), 2000);

    const auto* grid = child<QTableWidget>("SGChannel");
    ASSERT_EQ(grid->rowCount(), 4);  // with the title row, 5 rows
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CH No."));
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("COLOR"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->item(3, 0)->text(), QStringLiteral("4"));
    EXPECT_EQ(grid->item(3, 1)->text(), QStringLiteral("HRA"));
    EXPECT_EQ(grid->item(2, 7)->text(), QStringLiteral("CYAN"));

    const Visible v = visible();
    EXPECT_EQ(v.comboItems, QStringList({"I", "II", "III", "HRA"}));
    // With four leads the third, index 2, is selected; the next test shows that fewer than three
    // leads leave no selection.
    EXPECT_EQ(v.comboIndex, 2);
    EXPECT_EQ(v.listItems, QStringList({"I+", "II+", "III-", "HRA+"}));
    EXPECT_EQ(child<QListWidget>("CheckListBox1")->currentRow(), -1);
    // Three of the four leads are shown, matching the three checked entries in the list.
    EXPECT_EQ(window->recording().shownCount, 3);
    // The maximum is the frame count less 620, here 2000 - 620 = 1380; the 100-frame files below
    // give 0, so a file this short cannot scroll.
    EXPECT_EQ(child<QScrollBar>("ScrollBarX")->maximum(), 2000 - 620);
}

TEST_F(OpenFileTest, FewerThanThreeChannelsLeaveTheStripLeadUnselected) {
    open(writeFile(leadsFile({"I", "II", "III"}, 100), "three.dat"));
    ASSERT_EQ(child<QComboBox>("ComboBox1")->currentIndex(), 2);
    open(writeFile(leadsFile({"A", "B"}, 100), "two.dat"));
    EXPECT_EQ(child<QComboBox>("ComboBox1")->count(), 2);
    // Index 2 does not exist among two leads, so the combo box is left at -1 rather than moved to
    // another lead.
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentIndex(), -1);
    EXPECT_EQ(child<QScrollBar>("ScrollBarX")->maximum(), 0);
}

TEST_F(OpenFileTest, AFailedOpenChangesNothingAndSaysWhy) {
    open(writeFile(leadsFile({"I", "II", "V1", "CS 1-2"}, 3000), "good.dat"));
    // The view is moved off frame 0 so that a failed open which reset it would show in
    // firstSample.
    child<QScrollBar>("ScrollBarX")->setValue(700);
    const Visible before = visible();
    // Sample values are checked as well, since a failed open could overwrite the matrix without
    // changing any widget.
    const int16_t sampleBefore = window->recording().sampleMatrix.at(0, 0);

    ExportFileBuilder tooMany = leadsFile({"A", "B", "C"}, 10);
    // The header claims 93 exported channels while only three are written; the open must refuse it
    // and name that number.
    tooMany.header.exportedChannels.assign("  93");
    struct Case {
        QString path;
        const char* title;
        const char* textPart;
    };
    const Case cases[] = {
        {folder.filePath("missing.dat"), "Error", "doesn't exist"},
        {folder.path(), "Error", "doesn't exist"},  // a folder cannot be read as a file
        {writeFile(tooMany, "ninety-three.dat"), "Error", "93"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared for each case, so each case must add exactly one message by itself.
        dialogs->messages.clear();
        open(c.path);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].title, QString::fromLatin1(c.title));
        EXPECT_TRUE(dialogs->messages[0].text.contains(QString::fromLatin1(c.textPart))) << dialogs->messages[0].text.toStdString();
        EXPECT_EQ(dialogs->messages[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(visible() == before);
        EXPECT_EQ(window->recording().sampleMatrix.at(0, 0), sampleBefore);
        EXPECT_TRUE(child<QProgressBar>("ProgressBar1")->isHidden());
    }
}

TEST_F(OpenFileTest, ACancelledDialogChangesNothing) {
    open(writeFile(leadsFile({"I", "II", "V1"}, 500), "good.dat"));
    const Visible before = visible();
    // With no answer the fake open dialog acts as cancelled.
    dialogs->openAnswer.reset();
    // The handler is called directly with a null sender; it must neither load nor report anything.
    window->FileOpen1Execute(nullptr);
    EXPECT_TRUE(visible() == before);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(OpenFileTest, AShortFileLoadsWhatIsThereAndWarns) {
    ExportFileBuilder builder = leadsFile({"I", "II", "V1"}, 1000);
    for (auto& row : builder.samples) std::fill(row.begin(), row.end(), int16_t{77});
    // Two bytes per sample times three leads gives 6 bytes per frame.
    const std::size_t frameBytes = 2 * 3;
    // Cutting 600 × 6 = 3600 bytes from the end leaves 400 whole frames of the 1000 written.
    const std::size_t keep = builder.bytes().size() - 600 * frameBytes;  // 400 of 1000 frames remain
    open(writeFile(builder, "short.dat", keep));

    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("400"))) << dialogs->messages[0].text.toStdString();
    EXPECT_EQ(window->windowTitle(), folder.filePath("short.dat"));
    // Frame 399 is the last one read and holds 77; frame 400 and later read as 0.
    EXPECT_EQ(window->recording().sampleMatrix.at(1, 399), 77);
    EXPECT_EQ(window->recording().sampleMatrix.at(1, 400), 0);
    EXPECT_EQ(child<QListWidget>("CheckListBox1")->count(), 3);
}

// An EDF+ file opens as an export file does: its leads in the lists, "not in this file" on the
// HEADER page for what EDF+ does not state, and a message naming the signal at another rate.
TEST_F(OpenFileTest, AnEdfPlusFileOpensAndNamesWhatItLeavesOut) {
    const QString path = folder.filePath(QStringLiteral("rates.edf"));
    // edflib returns a handle of 0 or more on success; the file is opened for three signals.
    const int h = edfopen_file_writeonly(path.toLocal8Bit().constData(), EDFLIB_FILETYPE_EDFPLUS, 3);
    ASSERT_GE(h, 0);
    const char* labels[] = {"I", "V1", "Resp"};
    // Resp runs at 25/s, not the 500/s of the other leads, so it is left out and named in the
    // message.
    const int rates[] = {500, 500, 25};
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(0, edf_set_samplefrequency(h, s, rates[s]));
        ASSERT_EQ(0, edf_set_physical_maximum(h, s, 3000));
        ASSERT_EQ(0, edf_set_physical_minimum(h, s, -3000));
        ASSERT_EQ(0, edf_set_digital_maximum(h, s, 32767));
        ASSERT_EQ(0, edf_set_digital_minimum(h, s, -32768));
        ASSERT_EQ(0, edf_set_label(h, s, labels[s]));
        ASSERT_EQ(0, edf_set_physical_dimension(h, s, "uV"));
    }
    ASSERT_EQ(0, edf_set_patientcode(h, "P-17"));
    // Four one-second data records; in each, every signal in turn gets its rate's worth of
    // samples, all 1000.
    for (int second = 0; second < 4; ++second)
        for (const int rate : rates) {
            std::vector<int> record(static_cast<std::size_t>(rate), 1000);
            ASSERT_EQ(0, edfwrite_digital_samples(h, record.data()));
        }
    // edflib takes the onset in units of 0.1 ms, so 15000 is 1.5 s; a duration of -1 leaves it
    // unstated.
    ASSERT_EQ(0, edfwrite_annotation_utf8(h, 15000, -1, "Stim"));  // 1.5 s
    ASSERT_EQ(0, edfclose_file(h));

    open(path);

    // Only the two leads at 500/s are loaded; Resp is not counted.
    ASSERT_EQ(window->recording().channelCount, 2);
    EXPECT_EQ(window->windowTitle(), path);
    // EDF+ has no field for this file type, so the label says so instead of staying blank.
    EXPECT_EQ(child<QLabel>("Label25")->text(), QStringLiteral("not in this file"));  // file type
    EXPECT_EQ(child<QLabel>("Label27")->text(), QStringLiteral("P-17"));
    const auto* list = child<QListWidget>("CheckListBox1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("V1"));
    // The annotation is a marker once the first picture is up.
    ASSERT_EQ(window->session().marks().marks.size(), 1u);
    // An onset of 1.5 s at 500/s becomes frame 750.
    EXPECT_EQ(window->session().marks().marks[0], (EventMark{750, 0, "Stim"}));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(
        dialogs->messages[0].text,
        QStringLiteral("Not shown from this EDF+ file:\nResp: sampled at 25/s, not at the 500/s of the leads shown"));
}

}  // namespace
}  // namespace velundia::testing
