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
    QString language;    // --language: "ja" or "en"; empty when not given
    QString text;        // what to print: help or version on stdout, a usage error on stderr
    bool toStderr = false;
    int exitCode = 0;    // 0 for help and version, 2 for a usage error
};

// Exit status of a usage error, as velundia-cli uses it.
constexpr int CommandLineUsageError = 2;

// Reads the arguments; the first one is the program's path. The window system's own options
// must be taken out first (the application object does it, or withoutWindowSystemOptions).
// Knows nothing of windows.
CommandLineRequest parseCommandLine(const QStringList& arguments);

// The arguments without the options the toolkit takes for itself (-platform NAME, -style=NAME,
// -display NAME, -reverse, ...), so that help, version and usage errors can be answered before
// the window system is reached, also where there is no display.
QStringList withoutWindowSystemOptions(const QStringList& arguments);

}  // namespace velundia
