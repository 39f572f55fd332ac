/*
 * Chooses the window's language, answers its translate calls and works out how texts already up
 * change when the language does. WindowTranslator holds an inner English translator, which is null
 * for Japanese, and notes each (context, source) it is asked for. switchTo reads every noted text
 * before and after setLanguage swaps that translator. textSwap turns those pairs into caption and
 * hint maps, and applyTextSwap writes the maps into a widget tree. The remembered choice is a
 * short file in the user's configuration folder, read with a size cap and written or removed on
 * request.
 */
#include "app/Language.h"

#include "output/SafeOutput.h"
#include "recording/RegularFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include <string>

namespace velundia {

namespace {

// The compiled English translation, looked for under this name in each of folders() in turn.
constexpr char EnglishFile[] = "velundia_en.qm";

// Keeps the first mapping of each from. A repeat with the same to is ignored; one with a different
// to leaves the first in the map and names from in conflicts.
void add(QHash<QString, QString>& map, QStringList& conflicts, const QString& from, const QString& to) {
    const auto found = map.constFind(from);
    if (found == map.cend()) {
        map.insert(from, to);
    } else if (*found != to) {
        conflicts << from;
    }
}

// A hint "short|long" shows its short part as the tool tip and its long part in the status bar.
void addHintParts(QHash<QString, QString>& map, QStringList& conflicts, const QString& from, const QString& to) {
    // The whole hint is mapped as well. Example: from "A|B" to "C|D" gives "A|B"->"C|D", then A->C
    // and B->D.
    add(map, conflicts, from, to);
    const qsizetype fromBar = from.indexOf(QLatin1Char('|'));
    const qsizetype toBar = to.indexOf(QLatin1Char('|'));
    // With no bar on either side, the whole text was its only part.
    if (fromBar < 0 && toBar < 0) return;
    // A hint with one part on one side and two on the other: its parts have no partners.
    const QString fromShort = fromBar < 0 ? from : from.left(fromBar);
    const QString fromLong = fromBar < 0 ? from : from.mid(fromBar + 1);
    const QString toShort = toBar < 0 ? to : to.left(toBar);
    const QString toLong = toBar < 0 ? to : to.mid(toBar + 1);
    // Example: from "A|B" to "E" maps both A and B to E.
    add(map, conflicts, fromShort, toShort);
    add(map, conflicts, fromLong, toLong);
}

// found is false for an empty text, so empty captions and tips are never rewritten. An unknown
// text comes back as it was.
QString swapped(const QHash<QString, QString>& map, const QString& text, bool& found) {
    const auto it = map.constFind(text);
    found = it != map.cend() && !text.isEmpty();
    return found ? *it : text;
}

}  // namespace

std::optional<UiLanguage> languageFromCode(const QString& code) {
    if (code == QLatin1String("ja")) return UiLanguage::Japanese;
    if (code == QLatin1String("en")) return UiLanguage::English;
    return std::nullopt;
}

QString languageCode(UiLanguage language) {
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("ja");
}

WindowTranslator::WindowTranslator() = default;
WindowTranslator::~WindowTranslator() = default;

// The set folder comes first, then share/velundia/translations beside the program's folder, then
// the build-time folder. The middle one is added only once an application object exists, as
// applicationDirPath needs one. removeDuplicates keeps the first of each, so this order holds.
QStringList WindowTranslator::folders() const {
    QStringList list;
    if (!folder_.isEmpty()) list << folder_;
    if (QCoreApplication::instance())
        list << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/../share/velundia/translations"));
    list << QStringLiteral(VELUNDIA_TRANSLATIONS_DIR);
    list.removeDuplicates();
    return list;
}

bool WindowTranslator::setLanguage(UiLanguage language, QString& error) {
    // The new translator is loaded into this local and moved in only on success, so a failed load
    // leaves english_ and language_ as they were. For Japanese it stays null, and moving it in
    // drops any English one.
    std::unique_ptr<QTranslator> english;
    if (language == UiLanguage::English) {
        english = std::make_unique<QTranslator>();
        const QStringList places = folders();
        bool loaded = false;
        for (const QString& folder : places) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(EnglishFile);
            if (QFileInfo::exists(path) && english->load(path)) {
                loaded = true;
                break;
            }
        }
        if (!loaded) {
            // The error names every folder searched, in search order.
            error = QCoreApplication::translate("Message", "%1 was not found in %2")
                        .arg(QLatin1String(EnglishFile), places.join(QStringLiteral(", ")));
            return false;
        }
    }
    english_ = std::move(english);
    language_ = language;
    // Qt's own widgets (button boxes, dialogs) follow as on any change of translation.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(application, &change);
    }
    return true;
}

// Every pair is noted, also under Japanese, so a later switch knows which texts are already up.
// disambiguation and n are not noted, so pairs that differ only in them count once. A null answer
// is what leaves the source text showing.
QString WindowTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                    int n) const {
    if (context && sourceText) {
        const std::lock_guard<std::mutex> lock(askedLock_);
        asked_.emplace(QByteArray(context), QByteArray(sourceText));
    }
    return english_ ? english_->translate(context, sourceText, disambiguation, n) : QString();
}

// The text as shown in the current language: the English translation, or the source when there is
// none or the language is Japanese. It asks without disambiguation.
QString WindowTranslator::textNow(const QByteArray& context, const QByteArray& source) const {
    const QString text = english_ ? english_->translate(context.constData(), source.constData()) : QString();
    return text.isNull() ? QString::fromUtf8(source) : text;
}

std::optional<TextSwap> WindowTranslator::switchTo(UiLanguage language, QString& error) {
    // The from texts must be read before setLanguage replaces english_, and the to texts after.
    // asked is one copy, so index i names the same pair in both passes. On a failed load nullopt
    // comes back with nothing changed.
    const auto asked = askedTexts();
    std::vector<TextChange> changes;
    changes.reserve(asked.size());
    for (const auto& [context, source] : asked) changes.push_back({context, textNow(context, source), QString()});
    if (!setLanguage(language, error)) return std::nullopt;
    for (std::size_t i = 0; i < asked.size(); ++i) changes[i].to = textNow(asked[i].first, asked[i].second);
    return textSwap(changes);
}

std::vector<std::pair<QByteArray, QByteArray>> WindowTranslator::askedTexts() const {
    const std::lock_guard<std::mutex> lock(askedLock_);
    // A copy taken under the lock, in the set's order.
    return {asked_.begin(), asked_.end()};
}

TextSwap textSwap(const std::vector<TextChange>& changes) {
    TextSwap swap;
    for (const TextChange& change : changes) {
        if (change.context == MessageContext || change.context == DialogContext) continue;
        if (change.context == HintContext)
            addHintParts(swap.hints, swap.conflicts, change.from, change.to);
        else
            add(swap.captions, swap.conflicts, change.from, change.to);
    }
    // Texts that stay as they are need no entry.
    for (auto* map : {&swap.captions, &swap.hints}) {
        // Example: an untranslated caption maps to itself and is erased here. Conflicts were found
        // before this pass.
        for (auto it = map->begin(); it != map->end();) it = it.key() == it.value() ? map->erase(it) : std::next(it);
    }
    // A text that clashed more than once is named once.
    swap.conflicts.removeDuplicates();
    return swap;
}

void applyTextSwap(const TextSwap& swap, QObject* root) {
    // Root is prepended so that its own window title is swapped too.
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    // Each swapped call resets this before it is read.
    bool found = false;
    for (QObject* object : objects) {
        if (auto* action = qobject_cast<QAction*>(object)) {
            // The text first: a tool tip never set follows it by itself.
            const QString text = swapped(swap.captions, action->text(), found);
            if (found) action->setText(text);
            const QString tip = swapped(swap.hints, action->toolTip(), found);
            if (found) action->setToolTip(tip);
            const QString status = swapped(swap.hints, action->statusTip(), found);
            if (found) action->setStatusTip(status);
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget) continue;
        const QString tip = swapped(swap.hints, widget->toolTip(), found);
        if (found) widget->setToolTip(tip);
        const QString status = swapped(swap.hints, widget->statusTip(), found);
        if (found) widget->setStatusTip(status);
        const QString title = swapped(swap.captions, widget->windowTitle(), found);
        if (found) widget->setWindowTitle(title);
        // Only the first matching kind below is handled for each widget.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = swapped(swap.captions, label->text(), found);
            if (found) label->setText(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QString text = swapped(swap.captions, button->text(), found);
            if (found) button->setText(text);
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = swapped(swap.captions, tabs->tabText(i), found);
                if (found) tabs->setTabText(i, text);
            }
        } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            for (int i = 0; i < table->columnCount(); ++i) {
                QTableWidgetItem* header = table->horizontalHeaderItem(i);
                // Columns with no header item of their own are passed over.
                if (!header) continue;
                const QString text = swapped(swap.captions, header->text(), found);
                if (found) header->setText(text);
            }
        }
    }
}

QString rememberedLanguagePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velundia/language");
}

std::optional<UiLanguage> rememberedLanguage() {
    // A FIFO or a device at the file's place is passed over unread (opening it could block the
    // start for ever), as a missing file is.
    const RegularFileBytes file = readRegularFile(QFile::encodeName(rememberedLanguagePath()).toStdString(), 64);
    if (!file.ok()) return std::nullopt;
    // At most 64 bytes are read and 16 looked at. c_str stops at any NUL, and trimmed drops the
    // newline rememberLanguage writes, so "en\n" gives English.
    return languageFromCode(QString::fromLatin1(file.bytes.substr(0, 16).c_str()).trimmed());
}

bool rememberLanguage(UiLanguage language, QString& error) {
    const QString path = rememberedLanguagePath();
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath succeeds also when the folder already exists.
    if (!QDir().mkpath(folder)) {
        error = QCoreApplication::translate("Message", "the folder %1 could not be made").arg(folder);
        return false;
    }
    std::string reason;
    if (writeOutputFile(QFile::encodeName(path).toStdString(), (languageCode(language) + QLatin1Char('\n')).toLatin1(),
                        reason))
        return true;
    // The reason from writeOutputFile is decoded as local 8-bit text.
    error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(reason.c_str()));
    return false;
}

bool forgetLanguage(QString& error) {
    QFile file(rememberedLanguagePath());
    // Nothing to forget counts as success.
    if (!file.exists()) return true;
    if (file.remove()) {
        QDir().rmdir(QFileInfo(file.fileName()).absolutePath());  // the folder it was made in, when empty
        return true;
    }
    error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    return false;
}

}  // namespace velundia
