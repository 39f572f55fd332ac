// What the window's controls say against what they do: the drop-down rows, the hints of the
// disabled File items, the per-lead controls after a reorder and after an open, and the notice
// of a twelve-lead sheet whose channels are not the standard leads.
#include "tests/gui/GuiFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace velundia::testing {
namespace {

class FidelityTest : public WindowTest {
protected:
    void openNames(const std::vector<std::string>& names, const QString& name = QStringLiteral("leads.dat")) {
        open(writeFile(leadsFile(names, 1000), name));
        ASSERT_TRUE(dialogs->messages.empty());
    }
    QString caption(const char* name) const { return child<QLabel>(name)->text(); }
    QString status() const { return child<QStatusBar>("StatusBar")->currentMessage(); }
};

TEST_F(FidelityTest, TheChoosersDropDownRowsAreAsHighAsTheLeadLists) {
    openNames({"I", "II", "III", "aVR", "aVL"});
    auto* chooser = child<QComboBox>("ComboBox1");
    chooser->showPopup();
    QAbstractItemView* rows = chooser->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->isVisible(); }));
    for (int row = 0; row < chooser->count(); ++row) {
        EXPECT_EQ(rows->visualRect(chooser->model()->index(row, 0)).height(), 16) << row;
    }
    chooser->hidePopup();
}

TEST_F(FidelityTest, TheDisabledFileItemsShowTheirLongHintsInTheStatusBar) {
    auto* file = child<QMenu>("File1");
    window->menuBar()->setActiveAction(file->menuAction());  // as a click on "&File" opens it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    struct Case {
        const char* item;
        const char* hint;  // long part
    };
    const Case cases[] = {
        {"FileNewItem", "新規ファイルの作成"},
        {"FileSaveItem", "現在のファイルを保存"},
        {"FileSaveAsItem", "現在のファイルに別の名前をつけて保存"},
        {"FileOpenItem", "ファイルを開く"},  // an enabled item, for comparison
        {"FileSaveItem", "現在のファイルを保存"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = child<QAction>(c.item);
        QTest::mouseMove(file, file->actionGeometry(item).center());
        EXPECT_EQ(status().toStdString(), c.hint);
    }
    // Chosen with the pointer on it, a disabled item still does nothing.
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(child<QAction>("FileSaveItem")).center());
    EXPECT_EQ(dialogs->saveCalls, 0);
    file->close();
}

// Move mode, C dragged above A, move mode off: C becomes channel 0, and the controls that
// showed C go on acting on C.
TEST_F(FidelityTest, TheSelectedLeadStaysSelectedThroughTheReorder) {
    openNames({"A", "B", "C"});
    child<QTabWidget>("PageControl1")->setCurrentIndex(2);
    QCoreApplication::processEvents();
    auto* list = child<QListWidget>("CheckListBox1");
    list->setCurrentRow(2);
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QScrollBar>("ScrollBar2")->setValue(0);  // C's centre at 20, above A
    child<QCheckBox>("CheckBox1")->setChecked(false);
    ASSERT_EQ(list->item(0)->text(), QStringLiteral("C"));

    EXPECT_EQ(window->viewSettings().currentLead, 0);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(caption("Label49"), QStringLiteral("C"));
    child<QScrollBar>("ScrollBar1")->setValue(7);
    EXPECT_EQ(window->leads().gainStep[0], 7);  // C's gain
    EXPECT_EQ(window->leads().gainStep[1], 4);  // A's
    EXPECT_EQ(window->leads().gainStep[2], 4);  // B's
    EXPECT_EQ(caption("Label50"), QStringLiteral("128"));
}

// After an open the per-lead controls show the values they act on: the current lead's when
// the new file has that channel, else channel 0's, each at its reset gain and clip width.
TEST_F(FidelityTest, AfterAnOpenThePerLeadControlsShowTheLeadTheyActOn) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int lead;
        const char* name;
    } const cases[] = {
        {"a file with channel 4", {"P", "Q", "R", "S", "T", "U"}, 4, "T"},
        {"a file without it", {"X", "Y"}, 0, "X"},
    };
    int files = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openNames({"A", "B", "C", "D", "E", "F"}, QStringLiteral("first%1.dat").arg(++files));
        window->LabelE1Click(child<QLabel>("LabelE5"));  // E, channel 4
        ASSERT_EQ(window->viewSettings().currentLead, 4);
        child<QScrollBar>("ScrollBar1")->setValue(1);
        child<QScrollBar>("ScrollBar4")->setValue(120);
        ASSERT_EQ(caption("Label50"), QStringLiteral("2"));

        openNames(c.names, QStringLiteral("second%1.dat").arg(files));
        EXPECT_EQ(window->viewSettings().currentLead, c.lead);
        EXPECT_EQ(caption("Label49"), QString::fromLatin1(c.name));
        EXPECT_EQ(caption("Label50"), QStringLiteral("16"));
        EXPECT_EQ(caption("Label63"), QStringLiteral("50"));
        EXPECT_EQ(child<QScrollBar>("ScrollBar1")->value(), 4);
        EXPECT_EQ(child<QScrollBar>("ScrollBar4")->value(), 50);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(child<QAction>(QStringLiteral("NN%1").arg(k).toLatin1().constData())->isChecked(), k == 4) << k;
        // The next nudge goes on from the value shown.
        child<QScrollBar>("ScrollBar1")->setValue(5);
        EXPECT_EQ(window->leads().gainStep[static_cast<std::size_t>(c.lead)], 5);
        EXPECT_EQ(caption("Label50"), QStringLiteral("32"));
    }
}

// The sheet draws channels 0..11 in the cells of I..V6 whatever they are; when they are not
// those leads, the status bar says so while the sheet is shown, and the ECG-caliblation page
// names the lead of every cell. The sheet itself carries no text.
TEST_F(FidelityTest, ASheetOfOtherLeadsIsSaidSoWhereTheUserLooks) {
    const std::vector<std::string> standard{"I   ", "II", "III", "aVR", "aVL", "aVF",
                                            "V1",   "V2", "V3",  "V4",  "V5",  "V6"};
    std::vector<std::string> others = standard;
    others.insert(others.begin(), "HRA");
    auto* pages = child<QTabWidget>("PageControl1");
    auto* notice = child<QLabel>("SheetLeadNotice");
    auto* cells = child<QLabel>("SheetCellLeads");
    auto* sheet = child<QCheckBox>("CheckBox3");
    const auto showSheet = [&](bool on) {
        pages->setCurrentIndex(2);
        sheet->setChecked(on);
        QCoreApplication::processEvents();
    };

    openNames(standard, QStringLiteral("standard.dat"));
    showSheet(true);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(cells->isHidden());
    const QImage standardSheet = window->traceSurface()->toImage();
    showSheet(false);

    openNames(others, QStringLiteral("others.dat"));
    EXPECT_FALSE(cells->isHidden());
    EXPECT_TRUE(cells->text().contains(QStringLiteral("I: HRA, II: I, III: II, aVR: III"))) << cells->text().toStdString();
    EXPECT_TRUE(cells->text().endsWith(QStringLiteral("V6: V5"))) << cells->text().toStdString();
    EXPECT_FALSE(notice->isVisible());  // the sheet is off
    showSheet(true);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("ECG-caliblation")));
    pages->setCurrentIndex(3);  // the sheet is not on the screen there
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(cells->isVisible());
    pages->setCurrentIndex(2);
    EXPECT_TRUE(notice->isVisible());
    // The same samples under other names draw the same sheet: no text on it.
    showSheet(false);
    open(writeFile(leadsFile(std::vector<std::string>(others.begin() + 1, others.end()), 1000),
                   QStringLiteral("standard2.dat")));
    showSheet(true);
    EXPECT_EQ(window->traceSurface()->toImage(), standardSheet);
    EXPECT_FALSE(notice->isVisible());

    // HRA hidden and moved behind the others by leaving move mode: channels 0..11 are I..V6.
    // (Some of the twelve start hidden; shown they keep their places.)
    showSheet(false);
    openNames(others, QStringLiteral("others2.dat"));
    auto* list = child<QListWidget>("CheckListBox1");
    for (int row = 1; row <= 12; ++row) list->item(row)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);
    child<QCheckBox>("CheckBox1")->setChecked(true);
    child<QCheckBox>("CheckBox1")->setChecked(false);
    ASSERT_EQ(list->item(12)->text(), QStringLiteral("HRA"));
    EXPECT_TRUE(cells->isHidden());
    showSheet(true);
    EXPECT_FALSE(notice->isVisible());
}

}  // namespace
}  // namespace velundia::testing
