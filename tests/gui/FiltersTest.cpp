// Tool, Filters...: the dialog, what the window shows with filters on, and the reset by an open.
#include "app/ClickLabel.h"
#include "tests/gui/GuiFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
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

TEST_F(FiltersTest, FiltersItemStandsAfterTheReadingsItems) {
    // The markers' items come after it, behind a separator of their own.
    QList<QAction*> items = child<QMenu>("Tool")->actions();
    while (!items.isEmpty() && items.back()->objectName() != QStringLiteral("N3")) items.removeLast();
    ASSERT_GE(items.size(), 3);
    items.removeLast();
    EXPECT_EQ(items.back()->text(), QStringLiteral("Filters..."));
    EXPECT_EQ(items[items.size() - 2]->text(), QStringLiteral("Measurement table..."));
}

// File, Export, DICOM while a filter is on asks as the other exports do: as recorded gives the
// original object, as shown a derived one that names the filter; a cancel writes nothing.
TEST_F(FiltersTest, DicomExportAsksAsRecordedOrAsShownWhileAFilterIsOn) {
    open(writeFile(wavyLeads(), QStringLiteral("wavy.dat")));
    const QString plain = folder.filePath(QStringLiteral("plain.dcm"));
    dialogs->exportAnswer = plain;
    child<QAction>("ExportDicom")->trigger();
    EXPECT_EQ(dialogs->asShownCalls, 0) << "asked with every filter off";

    answerFilterDialog("FilterStandardPreset", true);
    child<QAction>("FiltersItem")->trigger();
    const struct {
        std::optional<bool> answer;
        const char* name;
        const char* originality;  // empty: nothing written
    } cases[] = {{false, "recorded.dcm", "ORIGINAL"}, {true, "shown.dcm", "DERIVED"}, {std::nullopt, "none.dcm", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        const int asked = dialogs->asShownCalls;
        dialogs->asShownAnswer = c.answer;
        dialogs->exportAnswer = folder.filePath(QString::fromLatin1(c.name));
        child<QAction>("ExportDicom")->trigger();
        EXPECT_EQ(dialogs->asShownCalls, asked + 1);
        ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
        QFile written(*dialogs->exportAnswer);
        EXPECT_EQ(written.exists(), *c.originality != 0);
        if (!written.open(QIODevice::ReadOnly)) continue;
        const QByteArray object = written.readAll();
        EXPECT_NE(object.indexOf(c.originality), -1);
        EXPECT_EQ(object.indexOf("Display filter applied: HP 0.05 Hz, LP 150 Hz") != -1, *c.answer);
    }
}

}  // namespace
}  // namespace velundia::testing
