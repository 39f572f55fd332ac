#include "app/About.h"
#include "app/CommandLine.h"
#include "app/SDIMain.h"
#include "app/Startup.h"
#include "app/VelundiaApplication.h"

#include <cstdio>

int main(int argc, char** argv) {
    velundia::VelundiaApplication application(argc, argv);
    velundia::VelundiaApplication::setApplicationName(QStringLiteral("VELUNDIA"));

    // The window system's own options are taken out by the application object.
    const velundia::CommandLineRequest request = velundia::parseCommandLine(QCoreApplication::arguments());
    if (request.action == velundia::CommandLineRequest::Action::Print) {
        std::fputs(request.text.toLocal8Bit().constData(), request.toStderr ? stderr : stdout);
        return request.exitCode;
    }

    velundia::TSDIAppForm SDIAppForm;
    velundia::TAboutBox AboutBox;  // hidden until Help, Version
    SDIAppForm.setAboutBox(AboutBox);
    velundia::startMainWindow(SDIAppForm, request.file);
    application.exec();
    return 0;
}
