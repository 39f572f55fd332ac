/*
 * Turns the program's arguments into a request: start the window (possibly with one file and a
 * language), or print help, the version or a usage error. withoutWindowSystemOptions is meant to
 * run first, removing the toolkit's own options so that parseCommandLine's parser does not reject
 * them as unknown. parseCommandLine then reads help, version, language and at most one file. The
 * helpers build the printed requests and a help text that shows the program's name in place of its
 * path.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstddef>

namespace velundia {

namespace {

const char* const ProgramSummary =
    "View and print cardiac electrophysiology recordings (export files, .dat).\n"
    "Opens FILE at start as File, Open would; without FILE the window starts empty.";

// Takes the file name of the first argument, the program's path. When there are no arguments, or
// the path ends in a separator, it falls back to a fixed name.
QString programName(const QStringList& arguments) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("velundia") : name;
}

// The parser's help starts with the path the program was started by; the program's own name
// reads the same wherever it is installed (and in the generated manual page).
QString helpText(const QCommandLineParser& parser, const QString& name) {
    QString text = parser.helpText();
    // Only the parser's first line, its usage line, is replaced. When the text has no newline, the
    // new usage line stands alone.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Usage: %1 [options] [FILE]").arg(name) + (lineEnd < 0 ? QString() : text.mid(lineEnd));
}

// Usage errors go to stderr with exit code CommandLineUsageError and a hint to run --help.
CommandLineRequest usageError(const QString& name, const QString& problem) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::Print;
    request.toStderr = true;
    request.exitCode = CommandLineUsageError;
    request.text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, problem);
    return request;
}

// Help and version print to stdout, keeping the request's default exit code of 0.
CommandLineRequest printed(const QString& text) {
    CommandLineRequest request;
    request.action = CommandLineRequest::Action::Print;
    request.text = text;
    return request;
}

// The toolkit's own options: those that take the next argument as their value, and flags.
const char* const ValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                    "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "display",
                                    "name", "style", "stylesheet", "visual"};
const char* const FlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "qmljsdebugger"};

// Compares the name exactly with each listed name, so matching is case-sensitive.
template <std::size_t N>
bool isOneOf(const QString& name, const char* const (&names)[N]) {
    for (const char* known : names)
        if (name == QLatin1String(known)) return true;
    return false;
}

}  // namespace

QStringList withoutWindowSystemOptions(const QStringList& arguments) {
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            kept << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {  // the rest are file names
            // From "--" on, everything is kept as it is, the "--" included, so the parser still
            // sees the end of options.
            kept << arguments.mid(i);
            break;
        }
        // The toolkit takes -name and --name alike, and a value also as -name=value.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool valueAttached = equals >= 0;
        if (valueAttached) name.truncate(equals);
        if (isOneOf(name, ValueOptions)) {
            // A value option without "=" also drops the next argument: for example, "-style fusion
            // x.dat" keeps only "x.dat". At the end of the list, the increment simply ends the
            // loop.
            if (!valueAttached) ++i;  // its value
        } else if (!isOneOf(name, FlagOptions)) {
            // An option on neither list is kept unchanged, with its dashes and any "=value", for
            // the parser to judge.
            kept << argument;
        }
    }
    return kept;
}

CommandLineRequest parseCommandLine(const QStringList& arguments) {
    const QString name = programName(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(ProgramSummary));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version and exits."));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The window's language: ja, its own Japanese texts (the default), or en, English. Help, "
                       "Language in the window switches too and can remember the choice."),
        QStringLiteral("CODE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(language);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The export file to open at start."),
                                 QStringLiteral("[FILE]"));

    // An empty list still names no file; the parser wants the program's path first.
    if (!parser.parse(arguments.isEmpty() ? QStringList{name} : arguments))
        return usageError(name, parser.errorText());
    // Help is checked before version, the file count and the language, so "--help a b" still
    // prints help.
    if (parser.isSet(help)) return printed(helpText(parser, name));
    if (parser.isSet(version)) return printed(QStringLiteral("%1 %2\n").arg(name, QStringLiteral(VELUNDIA_VERSION)));

    const QStringList files = parser.positionalArguments();
    // The file count is checked before the language, so when both are wrong, only the extra file
    // is reported.
    if (files.size() > 1) return usageError(name, QStringLiteral("only one FILE can be opened at a time"));
    CommandLineRequest request;
    if (parser.isSet(language)) {
        request.language = parser.value(language);
        // Only "ja" and "en" are accepted, case-sensitively; for example, "--language=EN" is a
        // usage error.
        if (request.language != QLatin1String("ja") && request.language != QLatin1String("en"))
            return usageError(name, QStringLiteral("unknown language '%1': ja or en").arg(request.language));
    }
    // Without a file, request.file stays empty and the window starts empty.
    if (!files.isEmpty()) request.file = files.first();
    return request;
}

}  // namespace velundia
