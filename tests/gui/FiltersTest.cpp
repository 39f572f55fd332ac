// Tool, Filters...: the dialog, what the window shows with filters on, and the reset by an open.
#include "app/ClickLabel.h"
#include "app/PictureBox.h"
#include "app/WindowMarks.h"
#include "filter/FilterRun.h"
#include "recording/ExportFileFrames.h"
#include "tests/gui/GuiFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QTimer>

#include <cmath>
#include <functional>
#include <utility>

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

    // The lead the reader selected stays selected: the filter marks are no clicks on the list.
    list->setCurrentRow(1);
    answerFilterDialog("FilterStandardPreset", true);
    child<QAction>("FiltersItem")->trigger();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    EXPECT_EQ(list->currentRow(), 1);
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

// Runs `edit` on the filter dialog once it is up, then presses OK.
void editFilterDialog(std::function<void(QDialog&)> edit) {
    QTimer::singleShot(0, [edit = std::move(edit)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->objectName(), QStringLiteral("FiltersDialog"));
        edit(*dialog);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
}

QComboBox* cell(QDialog& dialog, int row, int column) {
    return qobject_cast<QComboBox*>(
        dialog.findChild<QTableWidget*>(QStringLiteral("FilterTable"))->cellWidget(row, column));
}
enum { HighPassColumn = 2, LowPassColumn = 3, NotchColumn = 4 };

// What is typed in a cut-off is the value: "3" stays 3 Hz, "30" 30 Hz, not a standard value
// that begins with the same digits; text that is not a cut-off is refused with the reason.
// A recording of several minutes: once the pass over the file has made the filters'
// checkpoints, a section jumped to shows exactly the whole channel's filtered values.
TEST_F(FiltersTest, AJumpAfterTheCheckpointPassShowsTheWholeChannelsValues) {
    constexpr int Frames = 150000;
    ExportFileBuilder b = ExportFileBuilder::standard(3, Frames);
    const char* names[] = {"V1", "HRA", "CS 1-2"};
    for (std::size_t c = 0; c < 3; ++c) {
        b.channels[c].leadName.assign(names[c]);
        for (std::size_t s = 0; s < Frames; ++s)
            b.samples[c][s] = static_cast<int16_t>(3000 * std::sin(0.0002 * static_cast<double>(s) + c) +
                                                   (s / 1500 % 2 ? 2500 : -2500) +
                                                   400 * std::sin(0.1 * M_PI * static_cast<double>(s)));
    }
    const QString path = writeFile(b, QStringLiteral("long.dat"));
    open(path);
    answerFilterDialog("FilterStandardPreset", true);
    child<QAction>("FiltersItem")->trigger();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    const ViewSession& session = window->session();
    session.filters().waitForCheckpoints();
    ASSERT_TRUE(session.filters().checkpointsReady(session.filterRate()));

    // The whole channel filtered in one go, from the file itself.
    const Recording& recording = session.recording();
    std::string error;
    const auto file = ExportFileFrames::open(path.toStdString(), recording.header, error);
    ASSERT_TRUE(file) << error;
    std::vector<int16_t> frames;
    ASSERT_TRUE(file->read(0, Frames, frames, error)) << error;
    const std::vector<FilterDesign> designs = session.filters().designs(3, session.filterRate());
    std::vector<const FilterDesign*> used;
    for (const FilterDesign& d : designs) used.push_back(d.sections.empty() ? nullptr : &d);
    ASSERT_NE(used[0], nullptr);
    std::vector<int16_t> whole(frames.size());
    filterFrames(used, frames.data(), 3, {0, Frames}, Frames, 0, Frames, whole.data());

    for (int jump = 0; jump < 3; ++jump) {
        child<QAction>("SectionNext")->trigger();
        const int64_t start = recording.sectionStart;
        ASSERT_GT(start, 0);
        int differing = 0;
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < recording.loadedSamples; ++s)
                differing += recording.sampleMatrix.row(c)[s] !=
                             whole[static_cast<std::size_t>((start + s) * 3 + recording.fileChannel[c])];
        EXPECT_EQ(differing, 0) << "section at " << start;
    }
}

TEST_F(FiltersTest, TypedCutOffsAreTakenAsTypedNotCompleted) {
    open(writeFile(wavyLeads(), QStringLiteral("wavy.dat")));
    editFilterDialog([](QDialog& dialog) {
        for (const auto& [column, typed] : {std::pair{HighPassColumn, "3"}, std::pair{LowPassColumn, "30"}}) {
            QComboBox* box = cell(dialog, 0, column);
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), QString::fromLatin1(typed));
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            EXPECT_EQ(box->currentText(), QString::fromLatin1(typed));
        }
        EXPECT_EQ(cell(dialog, 0, HighPassColumn)->count(), 6) << "nothing typed joins the list";
    });
    child<QAction>("FiltersItem")->trigger();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text.toStdString();
    EXPECT_EQ(window->session().filters().filter(0).highPass, 3);
    EXPECT_EQ(window->session().filters().filter(0).lowPass, 30);

    // "0" is no filter of that kind (0.05 is not made of it); what is not a cut-off is refused
    // with the reason and the dialog stays up to be mended.
    const auto type = [](QDialog& dialog, int row, const char* text) {
        QComboBox* box = cell(dialog, row, HighPassColumn);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromLatin1(text));
        EXPECT_EQ(box->currentText(), QString::fromLatin1(text));
    };
    QTimer::singleShot(0, [type] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        type(*dialog, 1, "0");
        type(*dialog, 2, "3x");
        QTimer::singleShot(0, [type, dialog] {
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->text().startsWith(QStringLiteral("CS 1-2: the filter cannot be made")))
                << message->text().toStdString();
            message->accept();
            QTimer::singleShot(0, [type, dialog] {
                ASSERT_EQ(QApplication::activeModalWidget(), dialog) << "the dialog stays up";
                type(*dialog, 2, "5");
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
        });
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    child<QAction>("FiltersItem")->trigger();
    EXPECT_EQ(window->session().filters().filter(1).highPass, 0);
    EXPECT_EQ(window->session().filters().filter(2).highPass, 5);
}

// The presets carry the mains notch where it is usual (chosen once, off at start), and one
// button puts the notch on every lead.
TEST_F(FiltersTest, PresetsCarryTheMainsNotchAndOneButtonNotchesEveryLead) {
    open(writeFile(wavyLeads(), QStringLiteral("wavy.dat")));
    editFilterDialog([](QDialog& dialog) {
        auto* mains = dialog.findChild<QComboBox*>(QStringLiteral("FilterMains"));
        ASSERT_NE(mains, nullptr);
        EXPECT_EQ(mains->currentText(), QStringLiteral("off")) << "off at start";
        dialog.findChild<QPushButton*>(QStringLiteral("FilterPreset0"))->click();  // surface diagnostic
        EXPECT_EQ(cell(dialog, 0, NotchColumn)->currentText(), QStringLiteral("off"));
        mains->setCurrentText(QStringLiteral("50"));
        dialog.findChild<QPushButton*>(QStringLiteral("FilterPreset1"))->click();  // monitor: no notch
        EXPECT_EQ(cell(dialog, 0, NotchColumn)->currentText(), QStringLiteral("off"));
        dialog.findChild<QPushButton*>(QStringLiteral("FilterStandardPreset"))->click();
        for (int r = 0; r < 3; ++r) EXPECT_EQ(cell(dialog, r, NotchColumn)->currentText(), QStringLiteral("50")) << r;
    });
    child<QAction>("FiltersItem")->trigger();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(window->session().filters().filter(c).notch, 50) << c;

    // The dialog opens with the notch the leads carry; one button sets 60 Hz on all of them.
    editFilterDialog([](QDialog& dialog) {
        auto* mains = dialog.findChild<QComboBox*>(QStringLiteral("FilterMains"));
        EXPECT_EQ(mains->currentText(), QStringLiteral("50"));
        dialog.findChild<QPushButton*>(QStringLiteral("FilterAllOff"))->click();
        mains->setCurrentText(QStringLiteral("60"));
        dialog.findChild<QPushButton*>(QStringLiteral("FilterNotchAll"))->click();
    });
    child<QAction>("FiltersItem")->trigger();
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(window->session().filters().filter(c).notch, 60) << c;
        EXPECT_EQ(window->session().filters().filter(c).highPass, 0) << c;
    }
}

// The trace box's tooltips have two sources, a shortened mark text and a zero-phase filter's edge
// band: with marks on the recording the band still tells its frames where the pointer rests on it.
TEST_F(FiltersTest, AFilterEdgeBandKeepsItsTooltipBesideTheMarks) {
    open(writeFile(wavyLeads(), QStringLiteral("wavy.dat")));
    window->marks().assignMarks({{4000, 0, "a marker far from the pointer"}});
    answerFilterDialog("FilterStandardPreset", true);
    child<QAction>("FiltersItem")->trigger();
    QWidget* box = window->traceBox();
    QPoint at(-1, -1);
    std::string tip;
    for (int y = 60; y < box->height() && at.x() < 0; y += 7)
        for (int x = 5; x < 200 && at.x() < 0; x += 5)
            if (!(tip = window->session().filterEdgeTip(x, y, window->currentControls())).empty()) at = QPoint(x, y);
    ASSERT_GE(at.x(), 0) << "the 0.05 Hz high-pass marks the start of this short recording";
    ASSERT_TRUE(window->marks().shortenedMarkText(at.x(), at.y()).empty());
    QHelpEvent help(QEvent::ToolTip, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(tip));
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
