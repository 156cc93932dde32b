// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AboutLibraries.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtGlobal>
#include <link.h>
#include <optional>
#include <unicode/uversion.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
}

namespace camdeck {

namespace {

// The loaded file whose name starts with `prefix` ("libx264.so"), by its file name.
std::optional<QString> loadedFile(const QStringList& loadedFiles, const QString& prefix) {
    for (const QString& path : loadedFiles) {
        const QString name = QFileInfo(path).fileName();
        // The prefix leaves the version suffix open: "/usr/lib/libx264.so.164" matches
        // "libx264.so" and returns "libx264.so.164". The first match in load order wins.
        if (name.startsWith(prefix))
            return name;
    }
    return std::nullopt;
}

QString icuVersion() {
    UVersionInfo info;
    // Asks the ICU library in use at run time, not the headers compiled against. The buffer
    // constant includes room for the terminating zero that u_versionToString writes.
    u_getVersion(info);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(info, text);
    return QString::fromLatin1(text);
}

QString capitalised(const char* text) {
    QString result = QString::fromUtf8(text);
    // Indexing an empty string would be out of bounds, so it is returned unchanged.
    if (!result.isEmpty())
        result[0] = result[0].toUpper();
    return result;
}

} // namespace

// Lists the notices in the order the table shows them. Qt, FFmpeg, ICU, libplist and tz-lookup are
// always included; x264, x265 and Protocol Buffers appear only when a matching file is among
// `loadedFiles`. For libraries found that way, the file name with its suffix serves as the
// version.
std::vector<LibraryNotice> aboutLibraries(const QStringList& loadedFiles) {
    std::vector<LibraryNotice> notices{
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("GNU LGPL version 3"),
         QCoreApplication::translate("camdeck::AboutDialog", "windows, drawing, settings")},
        // FFmpeg says itself under which licence it was built (LGPL, or GPL with the GPL encoders).
        {QStringLiteral("FFmpeg"), QString::fromUtf8(av_version_info()), capitalised(avcodec_license()),
         QCoreApplication::translate("camdeck::AboutDialog", "reading, decoding and writing video")},
    };
    // QT_TRANSLATE_NOOP only marks the roles for the translation tools and leaves them as plain C
    // strings. The loop below does the translating; since it passes a variable, the tools could
    // not find these texts there.
    const struct {
        const char* name;
        const char* file;
        const char* licence;
        const char* role;
    } encoders[] = {
        {"x264", "libx264.so", "GNU GPL version 2 or later",
         QT_TRANSLATE_NOOP("camdeck::AboutDialog", "H.264 encoding, through FFmpeg")},
        {"x265", "libx265.so", "GNU GPL version 2 or later",
         QT_TRANSLATE_NOOP("camdeck::AboutDialog", "HEVC encoding, through FFmpeg")},
    };
    for (const auto& encoder : encoders)
        if (const auto file = loadedFile(loadedFiles, QLatin1String(encoder.file)))
            notices.push_back({QString::fromLatin1(encoder.name), *file, QString::fromLatin1(encoder.licence),
                               QCoreApplication::translate("camdeck::AboutDialog", encoder.role)});
    notices.push_back({QStringLiteral("ICU"), icuVersion(), QStringLiteral("Unicode License"),
                       QCoreApplication::translate("camdeck::AboutDialog", "dates, times and calendars")});
    // Unlike the encoders, libplist is listed even when no loaded file matches; a general version
    // text then takes the place of the file name.
    notices.push_back(
        {QStringLiteral("libplist"),
         loadedFile(loadedFiles, QStringLiteral("libplist")).value_or(QStringLiteral("2.x")),
         QStringLiteral("GNU LGPL version 2.1 or later"),
         QCoreApplication::translate("camdeck::AboutDialog",
                                     "reading and writing the flags stored with the files on the drive")});
    if (const auto file = loadedFile(loadedFiles, QStringLiteral("libprotobuf")))
        notices.push_back({QStringLiteral("Protocol Buffers"), *file, QStringLiteral("BSD 3-Clause License"),
                           QCoreApplication::translate("camdeck::AboutDialog", "the car's telemetry")});
    // Data compiled in rather than a library, but under a licence of its own.
    notices.push_back(
        {QStringLiteral("tz-lookup"), QStringLiteral("6.1.25"), QStringLiteral("CC0 1.0"),
         QCoreApplication::translate("camdeck::AboutDialog", "the time zone at the car's position")});
    return notices;
}

QStringList loadedSharedObjects() {
    QStringList files;
    // The callback must convert to a C function pointer, so it cannot capture anything; the list
    // reaches it through the `data` pointer. That pointer is used only during this call, so a
    // local list is enough.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // On Linux the main program is reported with an empty name, which is no library and is
            // skipped.
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            // Zero continues with the next object; any other value would end the walk early.
            return 0;
        },
        &files);
    return files;
}

} // namespace camdeck
