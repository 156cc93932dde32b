// camdeck-cli: the library's jobs without a window. One file per subcommand; add a line to the table.
#include "Commands.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& arguments);
};

const Command commands[] = {
    {"scan", "scan FOLDER [--json] [--minutes]", camdeck::cli::runScanCommand},
    {"export", "export FOLDER --video URL --out FILE [--camera CAMERA] [--range START-END]... [--preset ID]",
     camdeck::cli::runExportCommand},
    {"transcode", "transcode FOLDER --video URL [--quality MBPS]", camdeck::cli::runTranscodeCommand},
    {"telemetry", "telemetry FOLDER --video URL [--camera NAME] [--format csv|gpx|json] [--out FILE]",
     camdeck::cli::runTelemetryCommand},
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
    QCoreApplication app(argc, argv);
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
    for (const Command& command : commands)
        if (name == QLatin1StringView(command.name))
            return command.run(arguments);
    std::fprintf(stderr, "camdeck-cli: unknown command \"%s\"\n", qPrintable(name));
    return printUsage();
}
