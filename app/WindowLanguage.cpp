// The window's language: Help, Language switches every text of the window between its own
// Japanese texts and English while it runs, and keeps the choice for the next start only when
// the user asks. The pictures carry no translated text, so they stay exactly as they are.
#include "app/WindowLanguage.h"

#include "app/Dialogs.h"
#include "app/SDIMain.h"
#include "app/Language.h"
#include "app/WindowDisplayFilters.h"
#include "app/WindowReadings.h"
#include "app/VelundiaApplication.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QSet>
#include <QStatusBar>
#include <QVariant>

namespace velundia {

namespace {
UiLanguage currentLanguage() {
    const WindowTranslator* translator = VelundiaApplication::translator();
    return translator ? translator->language() : UiLanguage::Japanese;
}
}  // namespace

WindowLanguage::WindowLanguage(TSDIAppForm& window) : window_(window) {
    LanguageMenu = new QMenu(QCoreApplication::translate("Menu", "&Language"), &window);
    LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    LanguageMenu->menuAction()->setStatusTip(
        QCoreApplication::translate("Hint", "The language of the window's texts; the pictures stay as they are"));
    LanguageGroup = new QActionGroup(&window);
    // Each language is named in its own words, whichever language the window speaks.
    const struct {
        const char* name;
        const char* caption;
        UiLanguage language;
    } languages[] = {{"LanguageJapanese", "日本語", UiLanguage::Japanese},
                     {"LanguageEnglish", "English", UiLanguage::English}};
    for (const auto& row : languages) {
        QAction* item = LanguageMenu->addAction(QString::fromUtf8(row.caption));
        item->setObjectName(QString::fromLatin1(row.name));
        item->setCheckable(true);
        item->setChecked(row.language == currentLanguage());
        item->setData(languageCode(row.language));
        LanguageGroup->addAction(item);
        window.bindMenuItem(item, &TSDIAppForm::LanguageClick);
    }
    LanguageMenu->addSeparator();
    RememberLanguage = LanguageMenu->addAction(QCoreApplication::translate("Menu", "Remember this language"));
    RememberLanguage->setObjectName(QStringLiteral("RememberLanguage"));
    RememberLanguage->setStatusTip(QCoreApplication::translate(
        "Hint", "Starts the program in this language from now on; unchecked, nothing is kept"));
    RememberLanguage->setCheckable(true);
    RememberLanguage->setChecked(rememberedLanguage().has_value());
    window.bindMenuItem(RememberLanguage, &TSDIAppForm::RememberLanguageClick);

    // After the specified Help item.
    window.Help1->addMenu(LanguageMenu);
}

void WindowLanguage::choose(QObject* Sender) {
    auto* item = qobject_cast<QAction*>(Sender);
    WindowTranslator* translator = VelundiaApplication::translator();
    if (!item || !translator) return;
    // The mark stays on the language the window speaks, whatever happens below.
    const auto markCurrent = [this, translator] {
        for (QAction* each : LanguageGroup->actions())
            each->setChecked(each->data().toString() == languageCode(translator->language()));
    };
    const std::optional<UiLanguage> language = languageFromCode(item->data().toString());
    if (!language || *language == translator->language()) return markCurrent();
    QString error;
    const std::optional<TextSwap> swap = translator->switchTo(*language, error);
    markCurrent();
    if (!swap) {
        window_.dialogs().showMessage(
            &window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Language"),
            QCoreApplication::translate("Message", "The English texts could not be loaded: %1").arg(error));
        return;
    }
    // Every window of the program, each object once (a menu is a window and a child too).
    QSet<QObject*> done;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QWidget* root = top;
        while (root->parentWidget()) root = root->parentWidget();
        if (done.contains(root)) continue;
        done.insert(root);
        applyTextSwap(*swap, root);
    }
    textsChanged();
    if (RememberLanguage->isChecked() && !rememberLanguage(*language, error)) {
        window_.dialogs().showMessage(
            &window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Language"),
            QCoreApplication::translate("Message", "The choice could not be remembered: %1").arg(error));
    }
}

void WindowLanguage::flipRemember() {
    const bool remember = !RememberLanguage->isChecked();
    QString error;
    if (remember ? rememberLanguage(currentLanguage(), error) : forgetLanguage(error)) {
        RememberLanguage->setChecked(remember);
        return;
    }
    window_.dialogs().showMessage(
        &window_, QMessageBox::Warning, QCoreApplication::translate("Message", "Language"),
        (remember ? QCoreApplication::translate("Message", "The choice could not be remembered: %1")
                  : QCoreApplication::translate("Message", "The remembered choice could not be removed: %1"))
            .arg(error));
}

void WindowLanguage::textsChanged() {
    window_.showSheetLeadNotice();
    window_.readings_->refresh();
    window_.filters_->mark();  // the filtered leads' hints name their filters
    window_.StatusBar->clearMessage();
}

}  // namespace velundia
