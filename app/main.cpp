#include "app/About.h"
#include "app/CommandLine.h"
#include "app/SDIMain.h"
#include "app/Startup.h"
#include "app/VelundiaApplication.h"

#include <cstdio>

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

    velundia::TSDIAppForm SDIAppForm;
    velundia::TAboutBox AboutBox;  // hidden until Help, Version
    SDIAppForm.setAboutBox(AboutBox);
    velundia::startMainWindow(SDIAppForm, request.file);
    application.exec();
    return 0;
}
