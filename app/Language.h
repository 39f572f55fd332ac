#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QObject;

namespace velundia {

// The languages the window speaks. Japanese is the window's own texts, with nothing loaded;
// English comes from the compiled translation installed with the program.
enum class UiLanguage { Japanese, English };

// "ja" and "en" (the command line's and the remembered file's spelling); nothing for others.
std::optional<UiLanguage> languageFromCode(const QString& code);
QString languageCode(UiLanguage language);

// Context of every hint ("short|long") in the translation: the texts that become tool tips and
// status-bar texts, told apart from captions when texts already up are put into another language.
inline constexpr char HintContext[] = "Hint";
// Contexts of the texts of message boxes and dialogs: they are made each time they open, so they
// are never up when the language changes and take no part in putting texts into another one.
inline constexpr char MessageContext[] = "Message";
inline constexpr char DialogContext[] = "Dialog";

// How texts already up change from one language to the other: each old text and its new one,
// for captions (texts, titles) and for hints (tool tips and status-bar texts, also each part of
// a "short|long" hint). An old text that would need two different new ones is a conflict: it is
// left out and named in conflicts. Texts of messages and dialogs are not in it.
struct TextChange {
    QByteArray context;
    QString from;
    QString to;
};
struct TextSwap {
    QHash<QString, QString> captions;
    QHash<QString, QString> hints;
    QStringList conflicts;
};
TextSwap textSwap(const std::vector<TextChange>& changes);

// Every text the window puts up goes through QCoreApplication::translate. This translator is
// installed once, before the window is made, and answers those calls in the chosen language: with
// Japanese it answers nothing, so every text is its source, unchanged. It also notes which texts
// were asked for, so that the texts already up can be put into another language.
class WindowTranslator final : public QTranslator {
public:
    WindowTranslator();
    ~WindowTranslator() override;

    // Where the compiled translations are looked for first (tests, a build tree); after it the
    // program's own share/velundia/translations beside its bin/, and the installed one.
    void setFolder(const QString& folder) { folder_ = folder; }
    QStringList folders() const;

    // Loads the language's translation; false with the reason when it cannot be found or read,
    // and then the language stays as it was.
    bool setLanguage(UiLanguage language, QString& error);
    UiLanguage language() const { return language_; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override;
    bool isEmpty() const override { return false; }  // installed for good, even while it answers nothing

    // Changes the language as setLanguage does and says how the texts asked for so far change.
    std::optional<TextSwap> switchTo(UiLanguage language, QString& error);

    // The (context, source) of every text asked for since start.
    std::vector<std::pair<QByteArray, QByteArray>> askedTexts() const;

private:
    QString textNow(const QByteArray& context, const QByteArray& source) const;

    QString folder_;
    UiLanguage language_ = UiLanguage::Japanese;
    std::unique_ptr<QTranslator> english_;
    mutable std::mutex askedLock_;
    mutable std::set<std::pair<QByteArray, QByteArray>> asked_;
};

// Puts every caption, title, tab text, header text, tool tip and status-bar text under root
// (root included) that the swap knows into its new language.
void applyTextSwap(const TextSwap& swap, QObject* root);

// The language remembered at the user's request: a file of one line, "ja" or "en", in the
// user's configuration folder (velundia/language). Nothing is written unless the user asks.
QString rememberedLanguagePath();
std::optional<UiLanguage> rememberedLanguage();
// Writes the choice (through the program's safe writing) or removes it; false with the reason.
bool rememberLanguage(UiLanguage language, QString& error);
bool forgetLanguage(QString& error);

}  // namespace velundia
