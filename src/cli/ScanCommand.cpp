// SPDX-License-Identifier: GPL-3.0-or-later
// camdeck-cli scan FOLDER [--json] [--minutes]: the app's own scan of a footage folder, printed in
// the order of the list's content.
#include "Commands.h"
#include "TerminalText.h"
#include "library/EncryptedClips.h"
#include "library/EventMetadata.h"
#include "library/LibraryScan.h"
#include "library/MinuteList.h"
#include "library/StampFormatter.h"
#include "library/VideoCameras.h"
#include "library/VideoListController.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace camdeck::cli {

namespace {

// Prints what one library scan of a folder finds, as tab-separated lines or as one JSON array. The
// arguments become a ScanOptions, the folder is checked, and the scan then fills the list
// controller it was given; each row of that list's content passes through rowJson or plainLine.
// Minute lists are worked out row by row, and only with --minutes. Rows go to standard output,
// while the note on encrypted clips goes to standard error in both modes.
struct ScanOptions {
    QString folder;
    bool json = false;
    bool minutes = false;
};

const char* const scanUsage = "usage: camdeck-cli scan FOLDER [--json] [--minutes]\n";

// Options and FOLDER may come in any order, and a lone "-" passes the length test as a folder
// name. An empty result makes the caller print the usage text; a missing FOLDER prints no reason
// of its own, the other failures do.
std::optional<ScanOptions> parseOptions(const QStringList& arguments) {
    ScanOptions options;
    bool haveFolder = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1StringView("--json"))
            options.json = true;
        else if (argument == QLatin1StringView("--minutes"))
            options.minutes = true;
        else if (argument.startsWith(u'-') && argument.size() > 1) {
            std::fprintf(stderr, "camdeck-cli scan: unknown option %s\n", printable(argument).constData());
            return std::nullopt;
        } else if (haveFolder) {
            std::fputs("camdeck-cli scan: only one FOLDER may be given\n", stderr);
            return std::nullopt;
        } else {
            options.folder = argument;
            haveFolder = true;
        }
    }
    if (!haveFolder)
        return std::nullopt;
    return options;
}

void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// ISO 8601 local time with its UTC offset, as 2021-05-01T12:34:56+02:00.
const StampFormatter& isoFormatter() {
    // Built on the first call and then shared by every date of the run.
    static const StampFormatter formatter(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssxxx"));
    return formatter;
}

QString isoDate(const QDateTime& date) {
    return isoFormatter().format(date);
}

// A row without an event gives JSON null, so the "event" key is present in every row. The raw
// reason goes out beside its readable text.
QJsonValue eventJson(const SentryEventPtr& event) {
    if (!event)
        return QJsonValue::Null;
    return QJsonObject{{"timestamp", isoDate(event->timestamp)},
                       {"city", event->city},
                       {"est_lat", event->est_lat},
                       {"est_lon", event->est_lon},
                       {"reason", event->reason},
                       {"reasonText", reasonText(event->reason)}};
}

QJsonObject rowJson(const TableRow& row, bool withMinutes) {
    QJsonObject object{{"url", row.url},
                       {"type", row.type},
                       {"date", isoDate(row.date)},
                       {"title", row.title},
                       {"subtitle", row.subtitle},
                       {"flagged", row.flagged},
                       {"recent", row.recent},
                       {"event", eventJson(row.event)},
                       {"cameras", QJsonArray::fromStringList(sortedCameraNames(
                                       videoCameras(row).value_or(std::vector<Camera>{})))}};
    // Without --minutes both keys are absent; with it they are null for a row that has no minute
    // list, which differs from an empty array.
    if (withMinutes) {
        const auto list = minuteList(row);
        QJsonArray minutes;
        if (list)
            for (const QDateTime& minute : list->minutes)
                minutes.append(isoDate(minute));
        object.insert("minutes", list ? QJsonValue(minutes) : QJsonValue::Null);
        object.insert("formatIndex", list ? QJsonValue(list->formatIndex) : QJsonValue::Null);
    }
    return object;
}

// The "-" for an unflagged row keeps the column count fixed: five fields, or six with --minutes.
QString plainLine(const TableRow& row, bool withMinutes) {
    QStringList fields{isoDate(row.date), row.type,
                       row.flagged ? QStringLiteral("flagged") : QStringLiteral("-"), row.title,
                       row.subtitle};
    if (withMinutes) {
        const auto list = minuteList(row);
        fields << (list ? QString::number(list->minutes.size()) + QStringLiteral(" minutes, format ") +
                              QString::number(list->formatIndex)
                        : QStringLiteral("no minutes"));
    }
    // Each field is drive text (a city, a folder's name): escaped on its own, the tabs between stay.
    for (QString& field : fields)
        field = printableText(field);
    return fields.join(u'\t');
}

} // namespace

int runScanCommand(const QStringList& arguments) {
    const auto options = parseOptions(arguments);
    if (!options) {
        std::fputs(scanUsage, stderr);
        return usageExitStatus;
    }
    const QFileInfo folder(options->folder);
    // Checked before the scan starts; exists() only picks the wording, as a plain file and a
    // missing path both end here.
    if (!folder.isDir()) {
        std::fprintf(stderr, "camdeck-cli scan: %s: %s\n", printable(options->folder).constData(),
                     folder.exists() ? "not a directory" : "no such folder");
        return usageExitStatus;
    }
    // Declared before the scan that refers to it, so it is also destroyed after it. The folder has
    // to be set before scanFolder() runs, and content() is read only afterwards.
    VideoListController list;
    LibraryScan scan(list);
    scan.currentTeslaCamFolder = folder.absoluteFilePath();
    scan.scanFolder();
    // Scripts read these lines: plain output keeps them with the rows, JSON output on standard error.
    for (qsizetype i = 0; i < scan.unreadableFolders.size(); ++i)
        std::fputs("Could not load url\n", options->json ? stderr : stdout);
    if (scan.encryptedClipCount > 0)
        std::fprintf(stderr, "camdeck-cli scan: %s\n",
                     printable(encryptedClipsNotice(scan.encryptedClipCount)).constData());

    if (options->json) {
        QJsonArray rows;
        for (const TableRowPtr& row : list.content())
            rows.append(rowJson(*row, options->minutes));
        // Here the escaping works on the bytes of the finished document, unlike plainLine, which
        // escapes each field before joining.
        writeOut(withJsonControlsEscaped(QJsonDocument(rows).toJson(QJsonDocument::Indented)));
    } else {
        // The newline is added after the fields were escaped, so a line break inside a title
        // cannot split a row.
        for (const TableRowPtr& row : list.content())
            writeOut(plainLine(*row, options->minutes).toUtf8() + '\n');
    }
    std::fflush(stdout);
    // An empty list or unreadable folders still give 0; only bad arguments or a bad folder change
    // the status.
    return 0;
}

} // namespace camdeck::cli
