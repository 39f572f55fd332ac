/*
 * Wraps QCommandLineParser for one subcommand. The constructor adds --help, --version and, when
 * fileName is given, one positional FILE. add() records each OptionSpec both in options_ and in
 * the parser: options_ feeds the help rows and the missing-value check. parse() must run before
 * isSet, values, value and file are used. Argument bytes travel as Latin-1 so names come back
 * unchanged. parse answers help and version before anything else, then turns parser failures and
 * positional-count mistakes into one-line usage errors.
 */
#include "tools/CommandLine.h"

#include "tools/Commands.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>

namespace velundia::cli {

namespace {

constexpr const char* Program = "velundia-cli";

// Arguments are bytes (file names need not be UTF-8): each byte travels as one Latin-1
// character, so a name comes back out of the parser exactly as it went in.
QString fromBytes(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }
// The inverse of fromBytes for characters 0 to 255: byte 0xE9 becomes U+00E9 and then 0xE9 again.
std::string toBytes(const QString& text) { return text.toLatin1().toStdString(); }

// Restores the dashes the parser strips from a name: "x" gives "-x", "colr" gives "--colr".
std::string dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + toBytes(name); }

// Every subcommand answers -h and -v as well.
std::string shortName(const std::string& name) { return name == "help" ? "h" : name == "version" ? "v" : ""; }

}  // namespace

std::string versionLine() { return std::string(Program) + ' ' + VELUNDIA_VERSION; }

CommandLine::CommandLine(const char* command, const char* synopsis, const char* fileName)
    : command_(command), synopsis_(synopsis), takesFile_(fileName != nullptr) {
    // add() gives these two the short aliases h and v through shortName.
    add({"help", nullptr, "this text"});
    add({"version", nullptr, "the program's version"});
    // The help describes the positional argument with the same fixed text whatever fileName says.
    if (takesFile_) parser_.addPositionalArgument(QString::fromLatin1(fileName), QStringLiteral("the export recording"));
}

void CommandLine::add(const OptionSpec& option) {
    options_.push_back(option);
    QStringList names{QString::fromLatin1(option.name)};
    // With the alias registered too, parser_.isSet("help") is also true when only -h was given.
    if (!shortName(option.name).empty()) names.prepend(QString::fromStdString(shortName(option.name)));
    QCommandLineOption qtOption(names, QString::fromLatin1(option.description));
    if (option.valueName != nullptr) qtOption.setValueName(QString::fromLatin1(option.valueName));
    parser_.addOption(qtOption);
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // QCommandLineParser::parse skips the first list element as the program name, so "velundia-cli
    // COMMAND" stands there and args follow.
    QStringList arguments{QString::fromLatin1(Program) + ' ' + QString::fromStdString(command_)};
    for (const std::string& arg : args) arguments << fromBytes(arg);
    // --help and --version answer whatever else the line holds.
    const bool parsed = parser_.parse(arguments);
    if (parser_.isSet(QStringLiteral("help"))) {
        out << helpText();
        return ExitOk;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        out << versionLine() << '\n';
        return ExitOk;
    }
    if (!parsed) {
        const QStringList unknown = parser_.unknownOptionNames();
        // Only the first unknown name is reported. For example "--colr" gives "unknown option
        // --colr", or "unknown argument --colr" for a subcommand without FILE.
        if (!unknown.isEmpty())
            return usageError(err, (takesFile_ ? "unknown option " : "unknown argument ") + dashed(unknown.front()));
        // The parser takes the argument after a value option as its value, whatever it is: a
        // value can only be missing after the last argument.
        const auto needsValue = [&](const OptionSpec& o) { return o.valueName && "--" + std::string(o.name) == args.back(); };
        // Only the long form is matched. For example args ending in "--out", where out has a value
        // name, give "--out needs a value".
        if (!args.empty() && std::any_of(options_.begin(), options_.end(), needsValue))
            return usageError(err, args.back() + " needs a value");
        // Any other parser error uses Qt's text. Its trailing period is dropped so the message
        // reads on into "; usage: ...".
        std::string reason = toBytes(parser_.errorText());
        if (!reason.empty() && reason.back() == '.') reason.pop_back();
        return usageError(err, reason);
    }
    const QStringList positional = parser_.positionalArguments();
    // A subcommand without FILE takes no positional argument at all.
    if (!takesFile_ && !positional.isEmpty()) return usageError(err, "unknown argument " + toBytes(positional.front()));
    if (takesFile_ && positional.isEmpty()) return usageError(err, "FILE missing");
    // For example "a.rec b.rec" gives "one FILE only, not also 'b.rec'".
    if (positional.size() > 1) return usageError(err, "one FILE only, not also '" + toBytes(positional[1]) + "'");
    if (takesFile_) file_ = toBytes(positional.front());
    return std::nullopt;
}

bool CommandLine::isSet(const char* name) const { return parser_.isSet(QString::fromLatin1(name)); }

std::vector<std::string> CommandLine::values(const char* name) const {
    std::vector<std::string> result;
    for (const QString& v : parser_.values(QString::fromLatin1(name))) result.push_back(toBytes(v));
    return result;
}

std::string CommandLine::value(const char* name) const {
    const QStringList all = parser_.values(QString::fromLatin1(name));
    // The last occurrence wins: "--from 5 --from 9" gives "9".
    return all.isEmpty() ? std::string() : toBytes(all.back());
}

// Each row is padded to the longest option text plus two spaces. For example "-h, --help" (10)
// beside "--edf OUT.edf" (13) gives width 13, so every description starts after 2 + 15 characters.
std::string CommandLine::helpText() const {
    std::vector<std::pair<std::string, const char*>> rows;
    std::size_t width = 0;
    for (const OptionSpec& o : options_) {
        const std::string alias = shortName(o.name);
        std::string name = (alias.empty() ? "" : "-" + alias + ", ") + "--" + o.name;
        if (o.valueName != nullptr) name += ' ' + std::string(o.valueName);
        width = std::max(width, name.size());
        rows.emplace_back(std::move(name), o.description);
    }
    std::string text = synopsis_ + "\n\noptions:\n";
    // A description's position comes from width + 2 - name.size() spaces after its name, which is
    // never negative since width is the maximum.
    for (const auto& [name, description] : rows) text += "  " + name + std::string(width + 2 - name.size(), ' ') + description + '\n';
    return text;
}

int CommandLine::usageError(std::ostream& err, const std::string& reason) const {
    // For example "velundia-cli export: FILE missing; usage: velundia-cli export FILE ...".
    err << Program << ' ' << command_ << ": " << reason << "; " << synopsis_ << '\n';
    return ExitUsage;
}

}  // namespace velundia::cli
