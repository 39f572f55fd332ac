#pragma once

class QAction;
class QActionGroup;
class QMenu;
class QObject;

namespace velundia {

class TSDIAppForm;

// Help, Language: switches every text of the window between its own Japanese texts and English
// while it runs, and keeps the choice for the next start only when the user asks.
class WindowLanguage {
public:
    explicit WindowLanguage(TSDIAppForm& window);  // adds Help, Language after the version item
    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

    void choose(QObject* item);  // an item of Help, Language: the window in that language
    void flipRemember();         // Help, Language, Remember: kept for the next start, or forgotten

private:
    void textsChanged();  // puts the texts made of several parts again, in the new language

    TSDIAppForm& window_;
    QMenu* LanguageMenu = nullptr;          // Help, Language
    QActionGroup* LanguageGroup = nullptr;  // one item per language, the current one marked
    QAction* RememberLanguage = nullptr;    // whether the choice is kept for the next start
};

}  // namespace velundia
