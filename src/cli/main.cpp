// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli: the library's jobs without a window. One file per subcommand; add a line to the table.
#include "Commands.h"
#include "TerminalText.h"
#include "library/EscapedLog.h"
#include "media/FFmpegLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& arguments);
};

const Command commands[] = {
    {"scan", "scan FOLDER [--json] [--minutes]", camdeck::cli::runScanCommand},
    {"export",
     "export FOLDER (--video URL [--range START-END]... | --from TIME --to TIME) --out FILE "
     "[--camera CAMERA] [--preset ID] "
     "[--layout grid|wide|row] [--size WxH] [--fps 30|source] [--speed N] [--overlay] "
     "[--telemetry-file gpx|csv] [--verbose]",
     camdeck::cli::runExportCommand},
    {"transcode", "transcode FOLDER --video URL [--quality MBPS] [--verbose]",
     camdeck::cli::runTranscodeCommand},
    {"telemetry",
     "telemetry (FOLDER --video URL [--camera CAMERA] | --file MOVIE) [--format csv|gpx|json] [--out FILE] "
     "[--time-zone ZONE]",
     camdeck::cli::runTelemetryCommand},
    {"recover", "recover FOLDER", camdeck::cli::runRecoverCommand},
};

void writeUsage(std::FILE* to) {
    std::fputs("usage:\n", to);
    for (const Command& command : commands)
        std::fprintf(to, "  camdeck-cli %s\n", command.usage);
    std::fputs("  camdeck-cli --version | --help\n", to);
}

int printUsage() {
    writeUsage(stderr);
    return camdeck::cli::usageExitStatus;
}

} // namespace

int main(int argc, char** argv) {
    // Log lines (--verbose) carry paths and names from the drive.
    camdeck::installEscapedLog();
    // FFmpeg's complaints about damaged files go to a log category (--verbose shows them).
    camdeck::media::routeFFmpegLog();
    // Text drawn into an export (the burn-in, the damaged-file cards of any damaged footage) uses Qt's
    // fonts, which need a GUI application (no screen). Only export draws, and --overlay is only its.
    const bool drawsText = argc > 1 && std::strcmp(argv[1], "export") == 0;
    if (drawsText && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = drawsText ? std::make_unique<QGuiApplication>(argc, argv)
                                                            : std::make_unique<QCoreApplication>(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return printUsage();
    const QString name = arguments.takeFirst();
    if (name == QLatin1StringView("--version")) {
        std::printf("camdeck-cli %s\n", CAMDECK_VERSION);
        return 0;
    }
    if (name == QLatin1StringView("--help") || name == QLatin1StringView("-h")) {
        writeUsage(stdout);
        return 0;
    }
    // `camdeck-cli COMMAND --help` answers on standard output and succeeds, as command-line tools do;
    // export has a longer text of its own.
    const bool wantsHelp =
        arguments.contains(QLatin1StringView("--help")) || arguments.contains(QLatin1StringView("-h"));
    for (const Command& command : commands) {
        if (name != QLatin1StringView(command.name))
            continue;
        if (wantsHelp && command.run != camdeck::cli::runExportCommand) {
            std::printf("usage: camdeck-cli %s\n", command.usage);
            return 0;
        }
        return command.run(arguments);
    }
    std::fprintf(stderr, "camdeck-cli: unknown command \"%s\"\n", camdeck::cli::printable(name).constData());
    return printUsage();
}
