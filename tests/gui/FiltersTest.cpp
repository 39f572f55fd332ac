// Tool, Filters...: the dialog, what the window shows with filters on, and the reset by an open.
#include "app/ClickLabel.h"
#include "tests/gui/GuiFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace velundia::testing {
namespace {

using FiltersTest = WindowTest;

// Answers the filter dialog once it is up: presses the named button, then OK (or Cancel).
void answerFilterDialog(const char* button, bool ok) {
    QTimer::singleShot(0, [button, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->objectName(), QStringLiteral("FiltersDialog"));
        if (button) dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        auto* box = dialog->findChild<QDialogButtonBox*>();
        box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

ExportFileBuilder wavyLeads() {
    ExportFileBuilder b = ExportFileBuilder::standard(3, 8000);
    const char* names[] = {"V1", "HRA", "CS 1-2"};
    for (std::size_t c = 0; c < 3; ++c) {
        b.channels[c].leadName.assign(names[c]);
        for (std::size_t s = 0; s < 8000; ++s)
            b.samples[c][s] = static_cast<int16_t>(2000 + 1500 * std::sin(0.004 * static_cast<double>(s)) +
                                                   400 * std::sin(0.1 * M_PI * static_cast<double>(s)));
    }
    return b;
}

TEST_F(FiltersTest, TheStandardLeadButtonFiltersEveryLeadAndAnOpenTurnsThemOff) {
    const QString path = writeFile(wavyLeads(), QStringLiteral("wavy.dat"));
    open(path);
    const QImage recorded = window->traceSurface()->toImage();
    auto* list = child<QListWidget>("CheckListBox1");
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty());

    // Cancel changes nothing.
    answerFilterDialog("FilterStandardPreset", false);
    child<QAction>("FiltersItem")->trigger();
    EXPECT_EQ(window->traceSurface()->toImage(), recorded);

    answerFilterDialog("FilterStandardPreset", true);
    child<QAction>("FiltersItem")->trigger();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    EXPECT_NE(window->traceSurface()->toImage(), recorded);
    EXPECT_EQ(list->item(0)->toolTip(), QStringLiteral("Filtered: HP 0.05 Hz, LP 150 Hz"));
    EXPECT_EQ(list->item(1)->toolTip(), QStringLiteral("Filtered: HP 30 Hz, LP off (at or above Nyquist)"));
    auto* label = child<ClickLabel>("LabelE1");
    EXPECT_TRUE(label->text().endsWith(QStringLiteral(" ~"))) << label->text().toStdString();

    open(path);
    EXPECT_EQ(window->traceSurface()->toImage(), recorded) << "an open turns every filter off";
    EXPECT_TRUE(list->item(0)->toolTip().isEmpty());
    EXPECT_FALSE(child<ClickLabel>("LabelE1")->text().endsWith(QStringLiteral(" ~")));
}

// A cut-off outside the range filtered exactly is refused in the dialog naming the range, as on
// the command line; nothing is applied.
TEST_F(FiltersTest, ACutoffOutsideTheRangeIsRefusedNamingIt) {
    open(writeFile(wavyLeads(), QStringLiteral("wavy.dat")));
    const QImage recorded = window->traceSurface()->toImage();
    QString shown;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FilterTable"));
        ASSERT_NE(table, nullptr);
        auto* highPass = qobject_cast<QComboBox*>(table->cellWidget(0, 2));
        ASSERT_NE(highPass, nullptr);
        highPass->setCurrentText(QStringLiteral("0.001"));
        shown = table->item(0, 6)->text();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    child<QAction>("FiltersItem")->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("high-pass 0.001 Hz lies outside the range this program filters exactly: "
                                              "high-pass from 0.01 Hz")))
        << shown.toStdString();
    EXPECT_EQ(window->traceSurface()->toImage(), recorded);
}

TEST_F(FiltersTest, FiltersItemStandsAfterTheReadingsItems) {
    // The markers' items come after it, behind a separator of their own.
    QList<QAction*> items = child<QMenu>("Tool")->actions();
    while (!items.isEmpty() && items.back()->objectName() != QStringLiteral("N3")) items.removeLast();
    ASSERT_GE(items.size(), 3);
    items.removeLast();
    EXPECT_EQ(items.back()->text(), QStringLiteral("Filters..."));
    EXPECT_EQ(items[items.size() - 2]->text(), QStringLiteral("Measurement table..."));
}

}  // namespace
}  // namespace velundia::testing
