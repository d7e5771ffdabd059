/*
 * Turns the designer's command line into an action and at most one project file and one data file.
 * Options are read until "--", and help, version or an unknown option ends the scan at once. The
 * remaining arguments become paths: local file: URLs are accepted, each path is made absolute, and
 * a ".TXT" suffix sends it to the data slot, anything else to the project slot.
 * EarlyDesignerAction answers only help and version, straight from argv.
 */
#include "shell/DesignerArguments.h"

#include "base/FileIo.h"

#include <QUrl>

#include <cstring>
#include <filesystem>

namespace kestrin {

DesignerArguments ParseDesignerArguments(const QStringList& args)
{
    DesignerArguments result;
    bool optionsEnded = false;
    QStringList files;
    for (const QString& arg : args) {
        // After "--" every argument, even "-h", is a file name, and a lone "-" is always a file.
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            result.action = DesignerArguments::Action::Help;
            return result;
        } else if (!optionsEnded && arg == QLatin1String("--version")) {
            result.action = DesignerArguments::Action::Version;
            return result;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            result.action = DesignerArguments::Action::Usage;
            result.problem = QStringLiteral("unknown option %1").arg(arg);
            return result;
        } else {
            files.append(arg);
        }
    }
    for (const QString& file : files) {
        std::string path = EncodeFileName(file);
        const QUrl url(file);
        if (file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && url.isLocalFile())
            path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        if (path.empty()) {
            DesignerArguments usage;
            usage.action = DesignerArguments::Action::Usage;
            usage.problem = QStringLiteral("an empty file name");
            return usage;
        }
        // Absolute, as the recent files keep it.
        std::error_code error;
        // lexically_normal removes "." and ".." by text alone: "../p/./a.KPR" given in /home/u/w
        // becomes "/home/u/p/a.KPR". If absolute fails, the path stays as given.
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        const std::string full = error ? path : absolute.lexically_normal().native();
        // The suffix is checked on the argument as typed, in any letter case.
        const bool data = file.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive);
        std::string& slot = data ? result.dataFile : result.file;
        // A second file of the same kind makes the whole command line a usage error rather than
        // replacing the first.
        if (!slot.empty()) {
            DesignerArguments usage;
            usage.action = DesignerArguments::Action::Usage;
            usage.problem =
                data ? QStringLiteral("one data file at a time") : QStringLiteral("one project file at a time");
            return usage;
        }
        slot = full;
    }
    return result;
}

DesignerArguments ParseDesignerArguments(int argc, char* argv[])
{
    QStringList args;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i)
        args.append(DecodeFileName(argv[i]));
    return ParseDesignerArguments(args);
}

DesignerArguments::Action EarlyDesignerAction(int argc, char* argv[])
{
    // Stops at "--" like the full parser. Unknown options and file names are left to
    // ParseDesignerArguments, so this returns only Help, Version or Run.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return DesignerArguments::Action::Help;
        if (std::strcmp(argv[i], "--version") == 0)
            return DesignerArguments::Action::Version;
    }
    return DesignerArguments::Action::Run;
}

QString DesignerHelpText()
{
    return QStringLiteral("Usage: kestrin [FILE] [DATA.TXT]\n"
                          "The Kestrin designer: build a data-collection application for a hand-held\n"
                          "barcode terminal, try it on the picture of the terminal, and send it to the\n"
                          "terminal over a serial line.\n"
                          "\n"
                          "FILE is a project file (.KPR) or a template (.ATX) to open, checked as the\n"
                          "Open command checks it; without FILE the designer starts with a new project\n"
                          "(or the last one, when the preferences say so).\n"
                          "\n"
                          "DATA.TXT is a data file of collected records (as Receive Data stores them):\n"
                          "the data window shows its records in the fields of the project's forms.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     show this help and exit\n"
                          "  --version      show the version and exit\n"
                          "\n"
                          "The right mouse button on the picture opens the menu of commands.\n");
}

QString DesignerVersionText()
{
    return QStringLiteral("kestrin (Kestrin) " KESTRIN_VERSION "\n");
}

}  // namespace kestrin
