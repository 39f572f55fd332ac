// What the window's controls say against what they do: the drop-down rows, the hints of the
// disabled File items, the per-lead controls after a reorder and after an open, and the notice
// of a twelve-lead sheet whose channels are not the standard leads.
#include "tests/gui/GuiFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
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

}  // namespace
}  // namespace velundia::testing
