#include "app/About.h"
#include "app/CommandLine.h"
#include "app/Language.h"
#include "app/SDIMain.h"
#include "app/Startup.h"
#include "app/VelundiaApplication.h"

#include <cstdio>
#include <optional>

namespace {
int printAnswer(const velundia::CommandLineRequest& request) {
    std::fputs(request.text.toLocal8Bit().constData(), request.toStderr ? stderr : stdout);
    return request.exitCode;
}
}  // namespace

int main(int argc, char** argv) {
    // Help, version and usage errors are answered before the window system is reached, so
    // that they work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const velundia::CommandLineRequest early = velundia::parseCommandLine(velundia::withoutWindowSystemOptions(arguments));
    if (early.action == velundia::CommandLineRequest::Action::Print) return printAnswer(early);

    velundia::VelundiaApplication application(argc, argv);
    velundia::VelundiaApplication::setApplicationName(QStringLiteral("VELUNDIA"));
    // The file, from the arguments as the application object has left them.
    const velundia::CommandLineRequest request = velundia::parseCommandLine(QCoreApplication::arguments());
    if (request.action == velundia::CommandLineRequest::Action::Print) return printAnswer(request);

    // The window speaks its own texts unless English is asked for, on the command line or by a
    // choice the user had it remember; the desktop's language alone changes nothing.
    const std::optional<velundia::UiLanguage> language =
        request.language.isEmpty() ? velundia::rememberedLanguage() : velundia::languageFromCode(request.language);
    if (language && *language != velundia::UiLanguage::Japanese) {
        QString error;
        if (!velundia::VelundiaApplication::translator()->setLanguage(*language, error))
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(error));
    }

    velundia::TSDIAppForm SDIAppForm;
    velundia::TAboutBox AboutBox;  // hidden until Help, Version
    SDIAppForm.setAboutBox(AboutBox);
    velundia::startMainWindow(SDIAppForm, request.file);
    application.exec();
    return 0;
}
