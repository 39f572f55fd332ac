// The window in English: the translation is complete and keeps the shape of every text, the
// window speaks English when asked (at start or while it runs) and its own texts otherwise,
// the pictures stay the same to the byte, and the choice is written only when asked.
#include "app/CommandLine.h"
#include "app/Language.h"
#include "app/VelundiaApplication.h"
#include "tests/gui/GuiFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <map>
#include <ostream>
#include <set>

#include <sys/stat.h>

// Texts in failure messages, as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velundia::testing {
namespace {

// One message of a Qt Linguist .ts file, together with the context name it was found under.
struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type;  // "unfinished", "vanished", "obsolete" or empty for a finished one
};

// Reads the XML in one pass. A name element sets the current context, and a message element starts
// a fresh record carrying that context. The record is appended at the closing message tag, so each
// message keeps the last context name seen before it. A file that cannot be opened gives an empty
// list after the failed expectation.
std::vector<TsMessage> readTs(const QString& path) {
    std::vector<TsMessage> messages;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // Only a message's end tag appends. readElementText consumes the source and
            // translation elements through their end tags, so those end tags never reach this
            // point.
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) messages.push_back(message);
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting from an empty record keeps the previous message's source, translation and
            // type from leaking into this one.
            message = TsMessage{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The type attribute is read before readElementText, which moves the reader past the
            // start element and its attributes.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The tree's translation file. The shape and swap tests read it directly; lupdate only ever runs
// on a copy of it.
const QString TreeTs = QStringLiteral(VELUNDIA_SOURCE_DIR "/translations/velundia_en.ts");

// lupdate over the program's sources into a copy of the translation: what the sources ask for now.
std::vector<TsMessage> messagesTheSourcesAskFor(QTemporaryDir& folder) {
    const QString copy = folder.filePath(QStringLiteral("velundia_en.ts"));
    // lupdate writes into a copy in the temporary folder. The copy is made writable because the
    // file in the tree may be read-only.
    EXPECT_TRUE(QFile::copy(TreeTs, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // -locations none keeps file and line references out of the result. Only the app folder is
    // scanned.
    lupdate.start(QStringLiteral(VELUNDIA_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral(VELUNDIA_SOURCE_DIR "/app"),
                   QStringLiteral("-ts"), copy});
    // Waits up to two minutes. A timeout only fails this expectation, and the copy is read all the
    // same.
    EXPECT_TRUE(lupdate.waitForFinished(120000));
    EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    return readTs(copy);
}

TEST(TranslationTest, EveryTextOfTheSourcesHasAFinishedEnglishTranslation) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<TsMessage> asked = messagesTheSourcesAskFor(folder);
    // The floor guards against an lupdate that ran but found nothing, which would pass the loop
    // below with no message checked.
    ASSERT_GT(asked.size(), 100u);
    for (const TsMessage& m : asked) {
        // A new text comes back unfinished, a text no longer in the sources vanished.
        EXPECT_TRUE(m.type.isEmpty() && !m.translation.isEmpty())
            << m.context.toStdString() << " / " << m.source.toStdString() << ": " << m.type.toStdString();
    }
    // The tree's file holds exactly these, all finished.
    std::set<std::pair<QString, QString>> inSources;
    for (const TsMessage& m : asked) inSources.emplace(m.context, m.source);
    // Comparing sets of (context, source) pairs ignores order and duplicates. Equality means the
    // tree's file holds no text the sources dropped and lacks none they added.
    std::set<std::pair<QString, QString>> inTree;
    for (const TsMessage& m : readTs(TreeTs)) {
        inTree.emplace(m.context, m.source);
        EXPECT_TRUE(m.type.isEmpty()) << m.source.toStdString();
    }
    EXPECT_EQ(inTree, inSources);
}

// What the program does with a text depends on its shape: "short|long" hints are split, "A|a|B|b"
// filters are paired, "&" marks an access key, %1 takes a value, a line break lays out a cell.
TEST(TranslationTest, TranslationsKeepTheShapeTheProgramReadsTextsBy) {
    // Counts occurrences of part minus occurrences of part doubled: "&Open" gives 1 - 0 = 1. Only
    // whether the result is above zero is compared between source and translation.
    const auto count = [](const QString& text, const QString& part) {
        return text.count(part) - text.count(part + part);
    };
    const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    // The list is sorted, so a translation may reorder %1 and %2 but may not drop, add or renumber
    // one.
    const auto placeholders = [&](const QString& text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured();
        found.sort();
        return found;
    };
    for (const TsMessage& m : readTs(TreeTs)) {
        SCOPED_TRACE(m.context.toStdString() + " / " + m.source.toStdString());
        // The number of '|' must match exactly, because hints and file filters are split on it.
        EXPECT_EQ(m.translation.count(QLatin1Char('|')), m.source.count(QLatin1Char('|')));
        EXPECT_EQ(count(m.translation, QStringLiteral("&")) > 0, count(m.source, QStringLiteral("&")) > 0);
        EXPECT_EQ(placeholders(m.translation), placeholders(m.source));
        // A leading or trailing line break lays out a cell, so its presence must match at both
        // ends.
        EXPECT_EQ(m.translation.startsWith(QLatin1Char('\n')), m.source.startsWith(QLatin1Char('\n')));
        EXPECT_EQ(m.translation.endsWith(QLatin1Char('\n')), m.source.endsWith(QLatin1Char('\n')));
        // A filter names the same patterns in both languages.
        if (m.source.count(QLatin1Char('|')) >= 1 && m.context == QLatin1String(DialogContext)) {
            const QStringList from = m.source.split(QLatin1Char('|'));
            const QStringList to = m.translation.split(QLatin1Char('|'));
            for (qsizetype i = 1; i < from.size() && i < to.size(); i += 2) EXPECT_EQ(to[i], from[i]);
        }
        // Message and dialog texts are exempt. Every other translation must consist of characters
        // below 0x80 only.
        if (m.context == QLatin1String(MessageContext) || m.context == QLatin1String(DialogContext)) continue;
        // Texts that stay up are written in English only (language names are not translated).
        for (const QChar c : m.translation) EXPECT_LT(c.unicode(), 0x80) << m.translation.toStdString();
    }
}

// Texts already up are found by what they say: no two texts of one kind may say the same in one
// language and differ in the other, either way round.
TEST(TranslationTest, EveryTextUpCanBePutIntoTheOtherLanguageAndBack) {
    // Each message becomes a change in both directions. textSwap must report no conflict either
    // way, meaning every text maps back to exactly one text of its kind.
    std::vector<TextChange> toEnglish;
    std::vector<TextChange> toJapanese;
    for (const TsMessage& m : readTs(TreeTs)) {
        toEnglish.push_back({m.context.toUtf8(), m.source, m.translation});
        toJapanese.push_back({m.context.toUtf8(), m.translation, m.source});
    }
    EXPECT_EQ(textSwap(toEnglish).conflicts, QStringList());
    EXPECT_EQ(textSwap(toJapanese).conflicts, QStringList());
}

TEST(TranslationTest, TextSwapSplitsHintsAndNamesConflicts) {
    // Expected results: a hint is split on '|' into its short and long parts, and each part maps
    // on its own. The same source translated differently in Menu and Window is reported once. A
    // text translated to itself gets no caption, and neither does a MessageContext text.
    const TextSwap swap = textSwap({
        {HintContext, QStringLiteral("開く|ファイルを開く"), QStringLiteral("Open|Open a recording")},
        {"Menu", QStringLiteral("閉じる"), QStringLiteral("Close")},
        {"Window", QStringLiteral("閉じる"), QStringLiteral("Shut")},
        {"Window", QStringLiteral("same"), QStringLiteral("same")},
        {MessageContext, QStringLiteral("エラー"), QStringLiteral("Error")},
    });
    EXPECT_EQ(swap.hints.value(QStringLiteral("開く")), QStringLiteral("Open"));
    EXPECT_EQ(swap.hints.value(QStringLiteral("ファイルを開く")), QStringLiteral("Open a recording"));
    EXPECT_FALSE(swap.captions.contains(QStringLiteral("same")));
    EXPECT_FALSE(swap.captions.contains(QStringLiteral("エラー")));  // a message is never up
    EXPECT_EQ(swap.conflicts, QStringList({QStringLiteral("閉じる")}));
}

TEST(CommandLineTest, LanguageIsJapaneseOrEnglish) {
    // No option leaves the language empty. Both the separate and the '=' forms are taken. An
    // unknown code, or the option with no value, gives the usage error and no language.
    const struct {
        QStringList arguments;
        QString language;
        int exitCode;
    } cases[] = {
        {{"velundia"}, "", 0},
        {{"velundia", "--language", "en", "a.dat"}, "en", 0},
        {{"velundia", "--language=ja"}, "ja", 0},
        {{"velundia", "--language", "de"}, "", CommandLineUsageError},
        {{"velundia", "--language"}, "", CommandLineUsageError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLineRequest request = parseCommandLine(c.arguments);
        EXPECT_EQ(request.language, c.language);
        EXPECT_EQ(request.exitCode, c.exitCode);
    }
    EXPECT_TRUE(parseCommandLine({"velundia", "--help"}).text.contains("--language <CODE>"));
}

// Every text of a window, in the order its objects were made: captions, hints, titles, tabs.
QStringList windowTexts(QObject* root) {
    // Each text carries its object's name and a colon, so two lists are equal only when the same
    // objects hold the same texts in the same order. The root goes first; findChildren supplies
    // all descendants recursively.
    QStringList texts;
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    for (QObject* object : objects) {
        const QString name = object->objectName() + QLatin1Char(':');
        // Actions are not widgets, hence a branch of their own. Empty tooltips and status tips are
        // still listed, which keeps positions aligned between languages.
        if (auto* action = qobject_cast<QAction*>(object)) {
            texts << name + action->text() << name + action->toolTip() << name + action->statusTip();
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            texts << name + widget->toolTip() << name + widget->statusTip();
            if (widget->isWindow()) texts << name + widget->windowTitle();
            if (auto* label = qobject_cast<QLabel*>(widget)) texts << name + label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << name + button->text();
            if (auto* tabs = qobject_cast<QTabWidget*>(widget))
                for (int i = 0; i < tabs->count(); ++i) texts << name + tabs->tabText(i);
            // Only header items that exist are taken; a column without one is passed over.
            if (auto* table = qobject_cast<QTableWidget*>(widget))
                for (int i = 0; i < table->columnCount(); ++i)
                    if (const QTableWidgetItem* header = table->horizontalHeaderItem(i)) texts << name + header->text();
        }
    }
    return texts;
}

// The three surfaces a language switch must leave unchanged, compared through QImage equality.
struct Pictures {
    QImage traces;
    QImage overview;
    QImage overlay;
    bool operator==(const Pictures& other) const {
        return traces == other.traces && overview == other.overview && overlay == other.overlay;
    }
};

class LanguageTest : public WindowTest {
protected:
    // XDG_CONFIG_HOME points at the test's own folder before the window is made, so the remembered
    // language is read and written there; the old value is kept for TearDown. The translator comes
    // from the application, not the test, and is pointed at the build's compiled translations
    // before the window exists.
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        configBefore = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        translator = VelundiaApplication::translator();
        ASSERT_NE(translator, nullptr);
        translator->setFolder(QStringLiteral(VELUNDIA_QM_DIR));
        WindowTest::SetUp();
    }
    // The window goes first. The translator is then put back to Japanese with no folder, since it
    // outlives the test. An old value that was empty unsets the variable rather than leaving it
    // set to nothing.
    void TearDown() override {
        WindowTest::TearDown();
        QString error;
        translator->setLanguage(UiLanguage::Japanese, error);
        translator->setFolder(QString());
        if (configBefore.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configBefore);
    }
    void setLanguage(UiLanguage language) {
        QString error;
        ASSERT_TRUE(translator->setLanguage(language, error)) << error.toStdString();
    }
    // Makes a new window, about box and fake dialogs. Anything set on the old fake is lost, and
    // the new window is built under whatever language the translator has at that moment.
    void remakeWindow() {
        WindowTest::TearDown();
        WindowTest::SetUp();
    }
    void choose(const char* item) {
        QAction* action = child<QAction>(item);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }
    // A 16-lead recording on the traces page with a measurement, the sheet or not.
    Pictures picturesOfARecording(bool sheet) {
        std::vector<std::string> names;
        for (int c = 0; c < 16; ++c)
            names.push_back(c < 12 ? std::vector<std::string>{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3",
                                                              "V4", "V5", "V6"}[c]
                                   : "HRA" + std::to_string(c));
        ExportFileBuilder builder = leadsFile(names, 3000);
        for (std::size_t c = 0; c < names.size(); ++c)
            for (int s = 0; s < 3000; ++s)
                builder.samples[c][static_cast<std::size_t>(s)] =
                    static_cast<int16_t>((s * static_cast<int>(c + 3)) % 400 - 200);
        open(writeFile(builder, QStringLiteral("rec.dat")));
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);
        // The window's handlers are called directly with fixed pixel positions, so the measurement
        // drawn does not depend on the real mouse.
        window->SpeedButtonS1Click(nullptr);
        window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 100, 50);
        window->PaintBox1MouseDown(nullptr, MouseButton::Left, {}, 180, 60);
        window->PaintBox1MouseMove(nullptr, {}, 200, 70);
        if (sheet) child<QCheckBox>("CheckBox3")->setChecked(true);
        child<QScrollBar>("ScrollBarX")->setValue(sheet ? 0 : 300);
        // All three are copied out as images, so later drawing cannot change what was taken.
        return {window->traceSurface()->toImage(), window->overviewSurface()->toImage(),
                window->overlaySurface()->toImage()};
    }

    // The display filters' dialog as it opens: title, column heads, buttons, the phase choices
    // and what the first lead is shown as; it is then cancelled.
    QStringList filtersDialogTexts() {
        // The lambda is queued with a zero timer because the dialog's exec blocks inside choose.
        // It runs in that dialog's event loop, collects the texts and rejects, which lets choose
        // return with texts filled in.
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            texts << dialog->windowTitle();
            const auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("FilterTable"));
            ASSERT_NE(table, nullptr);
            for (int c = 0; c < table->columnCount(); ++c) texts << table->horizontalHeaderItem(c)->text();
            // Only buttons whose names start with Filter are taken, in findChildren order; the
            // expected list at the call depends on that order.
            for (const QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->objectName().startsWith(QLatin1String("Filter"))) texts << button->text();
            // Column 5 holds lead 0's phase combo box and column 6 its "displayed as" text, both
            // read at fixed indexes.
            const auto* mode = qobject_cast<QComboBox*>(table->cellWidget(0, 5));
            ASSERT_NE(mode, nullptr);
            for (int i = 0; i < mode->count(); ++i) texts << mode->itemText(i);
            texts << table->item(0, 6)->text();
            dialog->reject();
        });
        choose("FiltersItem");
        return texts;
    }

    QTemporaryDir config;
    QByteArray configBefore;
    WindowTranslator* translator = nullptr;
};

TEST_F(LanguageTest, EnglishAtStartReadsInEnglishAndDrawsTheSamePictures) {
    // The Japanese texts and pictures are taken from the default window before the switch, as
    // references for the checks at the end.
    const QStringList japanese = windowTexts(window.get());
    const Pictures japanesePictures = picturesOfARecording(false);
    const Pictures japaneseSheet = picturesOfARecording(true);

    setLanguage(UiLanguage::English);
    remakeWindow();
    QStringList menus;
    for (QAction* menu : window->menuBar()->actions()) menus << menu->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Tools", "&Help"}));
    struct Case {
        const char* name;
        QString text;
        QString toolTip;
        QString statusTip;
    };
    const Case items[] = {
        {"FileOpenItem", "&Open...", "Open", "Open a recording (an EP export .dat file)"},
        {"Clip", "Clip large deflections", "Clip large deflections", ""},
        {"Move", "Move mode: place leads by hand", "Move mode: place leads by hand", ""},
        {"Twelve", "Twelve-lead sheet", "Twelve-lead sheet", ""},
        {"HelpAboutItem", "&About VELUNDIA...", "Version", "Show the program's version"},
        {"Copy1", "Copy picture", "Copy picture", ""},
        {"FiltersItem", "Display filters...", "Display filters", ""},
    };
    for (const Case& c : items) {
        SCOPED_TRACE(c.name);
        const QAction* item = child<QAction>(c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.text);
        EXPECT_EQ(item->toolTip(), c.toolTip);
        EXPECT_EQ(item->statusTip(), c.statusTip);
    }
    EXPECT_EQ(child<QCheckBox>("CheckBox1")->text(), QStringLiteral("move"));
    EXPECT_EQ(child<QCheckBox>("CheckBox4")->statusTip(),
              QStringLiteral("Clip large deflections at each lead's clip width"));
    EXPECT_EQ(child<QTabWidget>("PageControl1")->tabText(3), QStringLiteral("12-lead calibration"));
    // Every hint of the tool strip and the lead column, and every menu caption, is English.
    for (const char* panel : {"Panel1", "Panel2", "Panel9"}) {
        for (const QWidget* control : child<QWidget>(panel)->findChildren<QWidget*>()) {
            for (const QString& text : {control->toolTip(), control->statusTip()})
                for (const QChar c : text) EXPECT_LT(c.unicode(), 0x80) << control->objectName().toStdString();
        }
    }
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
        for (const QAction* item : menu->actions()) {
            // This item is written in Japanese in every language, so it is exempt from the ASCII
            // check.
            if (item->objectName() == QLatin1String("LanguageJapanese")) continue;  // named in its own language
            for (const QChar c : item->text() + item->toolTip() + item->statusTip())
                EXPECT_LT(c.unicode(), 0x80) << item->objectName().toStdString();
        }
    }
    // Message boxes: each one's title and how its text starts; every word of them is English.
    QFile notes(folder.filePath(QStringLiteral("notes.dat")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("These are notes, not a recording.\n").repeated(40));
    notes.close();
    const struct {
        const char* what;
        std::function<void()> act;
        QString title;
        QString textStart;
    } boxes[] = {
        {"a missing file", [&] { open(folder.filePath(QStringLiteral("missing.dat"))); }, "Error",
         "The file cannot be opened.\n"},
        {"filters with nothing open", [&] { choose("FiltersItem"); }, "Display filters",
         "Open a recording first."},
        {"no printer",
         [&] {
             // Only this case prints, so turning the printer off here does not affect the other
             // cases.
             dialogs->printerPresent = false;
             window->PrintECGClick(nullptr);
         },
         "Print", "No printer is installed"},
        {"a file that is no export file", [&] { open(notes.fileName()); }, "Warning",
         "This is not a LabSystem EP export file"},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.what);
        dialogs->messages.clear();
        box.act();
        // Exactly one message per action, since the list is cleared before each one.
        ASSERT_EQ(dialogs->messages.size(), 1u);
        const ShownMessage& shown = dialogs->messages.front();
        EXPECT_EQ(shown.title, box.title);
        EXPECT_TRUE(shown.text.startsWith(box.textStart)) << shown.text.toStdString();
        for (const QChar c : shown.title + shown.text) EXPECT_LT(c.unicode(), 0x80) << shown.text.toStdString();
    }
    open(writeFile(leadsFile({"I", "HRA"}, 800), QStringLiteral("two.dat")));
    EXPECT_EQ(filtersDialogTexts(),
              QStringList({"Display filters", "Lead", "Recording filters", "High-pass (Hz)", "Low-pass (Hz)",
                           "Notch (Hz)", "Phase", "Displayed as", "Surface ECG, diagnostic 0.05-150 Hz",
                           "Surface ECG, monitoring 0.5-40 Hz", "Intracardiac bipolar 30-500 Hz",
                           "Intracardiac unipolar 0.05-500 Hz",
                           "Set this notch on the selected leads (all leads when none is selected)",
                           "Diagnostic surface ECG for the 12 standard leads, intracardiac bipolar for all others",
                           "All off", "zero-phase", "causal (real-time)", "unfiltered (as recorded)"}));
    // The fake still answers with the last path opened. This open is made only to capture the
    // filter string the window passes to the dialog.
    window->FileOpen1Execute(nullptr);
    EXPECT_EQ(dialogs->openFilter, QStringLiteral("EP export files (*.dat)|*.dat|All files (*.*)|*.*"
                                                  "|EDF, EDF+, BDF(*.edf *.bdf *.rec)|*.edf;*.bdf;*.rec"
                                                  "|DICOM waveform(*.dcm)|*.dcm"));

    // Every text differs from the window's own wherever it is translated, the pictures nowhere.
    EXPECT_NE(windowTexts(window.get()), japanese);
    // The English pictures must equal the Japanese ones taken at the start, for both the plain
    // traces and the sheet.
    EXPECT_EQ(picturesOfARecording(false), japanesePictures);
    EXPECT_EQ(picturesOfARecording(true), japaneseSheet);
}

// Every check box and radio button caption of the traces' page stands whole in its box in both
// languages ("move" is wider than "clip"): nothing of the text in the box's last column, where the
// control beside it would cut it.
TEST_F(LanguageTest, EveryCaptionFitsItsBoxInBothLanguages) {
    // A fresh window per language, so each caption is laid out from the start in that language.
    for (const UiLanguage language : {UiLanguage::Japanese, UiLanguage::English}) {
        SCOPED_TRACE(language == UiLanguage::English ? "English" : "Japanese");
        setLanguage(language);
        remakeWindow();
        child<QTabWidget>("PageControl1")->setCurrentIndex(2);
        QCoreApplication::processEvents();
        int seen = 0;
        for (QAbstractButton* box : window->findChildren<QAbstractButton*>()) {
            // Only visible check boxes and radio buttons with a caption are tested.
            if ((!qobject_cast<QCheckBox*>(box) && !qobject_cast<QRadioButton*>(box)) || box->text().isEmpty() ||
                !box->isVisible())
                continue;
            ++seen;
            const QImage picture = box->grab().toImage();
            // Every row of the grab's last pixel column must be light, with gray above 160,
            // meaning no glyph of the caption reaches the box's right edge.
            const int last = picture.width() - 1;
            for (int y = 0; y < picture.height(); ++y)
                EXPECT_GT(qGray(picture.pixel(last, y)), 160)
                    << box->objectName().toStdString() << " \"" << box->text().toStdString() << "\" row " << y;
        }
        // The floor guards against a page where nothing matched, which would pass the check with
        // no box tested.
        EXPECT_GT(seen, 5);
        if (language == UiLanguage::English) {
            // "move" is wider than the room its fixed box leaves it: the case the narrowing is for.
            auto* move = child<QCheckBox>("CheckBox1");
            // The caption's width in the box's font must exceed the contents rectangle the style
            // allows, so the light right edge above comes from narrowing rather than from spare
            // room.
            QStyleOptionButton option;
            option.initFrom(move);
            option.text = move->text();
            const QRect room = move->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, move);
            EXPECT_GT(QFontMetrics(move->font()).horizontalAdvance(move->text()), room.width());
        }
    }
}

// The reference lists come from windows built in each language, with the measurement table opened.
// A switch in a running window must then reproduce them exactly, about box included.
TEST_F(LanguageTest, SwitchingWhileRunningPutsEveryTextIntoTheOtherLanguageAndBack) {
    setLanguage(UiLanguage::English);
    remakeWindow();
    window->MeasurementTableClick(nullptr);
    const QStringList englishAtStart = windowTexts(window.get());
    const QStringList englishAbout = windowTexts(about.get());
    setLanguage(UiLanguage::Japanese);
    remakeWindow();
    window->MeasurementTableClick(nullptr);
    const QStringList japanese = windowTexts(window.get());
    const QStringList japaneseAbout = windowTexts(about.get());

    choose("LanguageEnglish");
    EXPECT_EQ(translator->language(), UiLanguage::English);
    EXPECT_TRUE(child<QAction>("LanguageEnglish")->isChecked());
    EXPECT_FALSE(child<QAction>("LanguageJapanese")->isChecked());
    EXPECT_EQ(windowTexts(window.get()), englishAtStart);
    EXPECT_EQ(windowTexts(about.get()), englishAbout);

    choose("LanguageJapanese");
    EXPECT_EQ(windowTexts(window.get()), japanese);
    EXPECT_EQ(windowTexts(about.get()), japaneseAbout);

    // A switch with a recording up redraws nothing, and the pictures drawn after it are the same.
    const Pictures japanesePictures = picturesOfARecording(false);
    // The overlay is taken just before the switch and compared just after, so any redraw caused by
    // the switch would show as a difference.
    const QImage shown = window->overlaySurface()->toImage();
    choose("LanguageEnglish");
    EXPECT_EQ(window->overlaySurface()->toImage(), shown);
    EXPECT_EQ(picturesOfARecording(false), japanesePictures);
}

TEST_F(LanguageTest, TheChoiceIsWrittenOnlyWhenTheUserAsksAndTheSystemLanguageChangesNothing) {
    const QString remembered = rememberedLanguagePath();
    // The path must lie inside the test's config folder, so writing it cannot touch the real
    // configuration.
    ASSERT_TRUE(remembered.startsWith(config.path()));
    // Help, Language stands after the version item: the two languages, each in its own words.
    QStringList help;
    for (QAction* item : child<QMenu>("Help1")->actions())
        help << (item->menu() ? item->menu()->objectName() : item->objectName());
    EXPECT_EQ(help, QStringList({"HelpAboutItem", "LanguageMenu"}));
    QStringList languages;
    for (QAction* item : child<QMenu>("LanguageMenu")->actions()) languages << item->text();
    // The empty text is an item without a caption between the two languages and the remember item.
    EXPECT_EQ(languages, QStringList({QString::fromUtf8("日本語"), "English", "", "Remember this language"}));
    EXPECT_TRUE(child<QAction>("LanguageJapanese")->isChecked());
    // The desktop's language alone leaves the window's own texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    remakeWindow();
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(child<QAction>("Clip")->text(), QString::fromUtf8("大きい電位は上下を切る"));
    EXPECT_FALSE(child<QAction>("RememberLanguage")->isChecked());

    // Three switches without remember write nothing: neither the file nor anything else appears in
    // the config folder.
    choose("LanguageEnglish");
    choose("LanguageJapanese");
    choose("LanguageEnglish");
    EXPECT_FALSE(QFile::exists(remembered));
    EXPECT_TRUE(QDir(config.path()).isEmpty());

    // Once remember is on, the current choice is written, and each later switch rewrites it.
    choose("RememberLanguage");
    EXPECT_TRUE(child<QAction>("RememberLanguage")->isChecked());
    EXPECT_EQ(rememberedLanguage(), UiLanguage::English);
    choose("LanguageJapanese");
    EXPECT_EQ(rememberedLanguage(), UiLanguage::Japanese);
    // A new window reads the remembered file back, and the remember item comes up checked.
    remakeWindow();
    EXPECT_TRUE(child<QAction>("RememberLanguage")->isChecked());

    // Turning remember off removes the file, and none of these steps raises a message.
    choose("RememberLanguage");
    EXPECT_FALSE(child<QAction>("RememberLanguage")->isChecked());
    EXPECT_FALSE(QFile::exists(remembered));
    EXPECT_TRUE(dialogs->messages.empty());
}

// A FIFO at the remembered language's place is passed over as a missing file is: opening it
// to read would wait for a writer and the window would never come up.
TEST_F(LanguageTest, AFifoAtTheRememberedPlaceIsNotReadAndTheWindowComesUp) {
    const QString remembered = rememberedLanguagePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(remembered).absolutePath()));
    // A FIFO with mode 0600 where the remembered language is looked for. Reading must return no
    // language without blocking on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(remembered).constData(), 0600), 0);
    EXPECT_EQ(rememberedLanguage(), std::nullopt);
    remakeWindow();
    EXPECT_EQ(child<QAction>("Clip")->text(), QString::fromUtf8("大きい電位は上下を切る"));
    // The FIFO lies in the config folder, so it is removed before the folder is cleaned up.
    ASSERT_TRUE(QFile::remove(remembered));
}

TEST_F(LanguageTest, AMissingTranslationIsSaidAndTheWindowKeepsItsTexts) {
    // The empty temporary folder holds no compiled translation.
    translator->setFolder(folder.path());
    const QStringList texts = windowTexts(window.get());
    // No compiled translation where the program looks (neither beside the test nor installed).
    const QStringList places = translator->folders();
    for (const QString& place : places) {
        if (QFile::exists(place + QStringLiteral("/velundia_en.qm")))
            GTEST_SKIP() << "installed at " << place.toStdString();
    }
    choose("LanguageEnglish");
    // The failed switch keeps the language Japanese and raises exactly one message naming the
    // file. It changes no window text and leaves the Japanese item checked.
    EXPECT_EQ(translator->language(), UiLanguage::Japanese);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("velundia_en.qm")));
    EXPECT_EQ(windowTexts(window.get()), texts);
    EXPECT_TRUE(child<QAction>("LanguageJapanese")->isChecked());
}

}  // namespace
}  // namespace velundia::testing
