#pragma once

#include <QString>
#include <QStringList>

namespace velundia {

// What the command line asks of the program: start the window (with a file to open, or none),
// or print a text and end with a status, without any window.
struct CommandLineRequest {
    enum class Action { Start, Print };
    Action action = Action::Start;
    QString file;        // the file to open at start; empty for none
    QString text;        // what to print: help or version on stdout, a usage error on stderr
    bool toStderr = false;
    int exitCode = 0;    // 0 for help and version, 2 for a usage error
};

// Exit status of a usage error, as velundia-cli uses it.
constexpr int CommandLineUsageError = 2;

// Reads the arguments as the application has left them (the window system's own options are
// already taken out); the first one is the program's path. Knows nothing of windows.
CommandLineRequest parseCommandLine(const QStringList& arguments);

}  // namespace velundia
