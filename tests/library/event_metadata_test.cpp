// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageTree.h"
#include "library/EventMetadata.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace camdeck;
using camdeck::testing::FootageTree;
using camdeck::testing::ScopedTimeZone;

namespace {

// Writes the JSON as event.json in one fixed event folder and returns what readEvent makes of that
// folder. Repeated calls in a test reuse the same path, so each call counts on the new content
// replacing the old.
SentryEventPtr readEventJson(const FootageTree& tree, const QByteArray& json) {
    tree.file("2021-05-01_12-34-56/event.json", json);
    return readEvent(tree.path("2021-05-01_12-34-56"));
}

// The fallback timestamp is the moment of reading, which a test can't know exactly. qAbs accepts a
// difference in either direction, as long as it is under 60 seconds.
bool isAboutNow(const QDateTime& date) {
    return qAbs(date.secsTo(QDateTime::currentDateTime())) < 60;
}

} // namespace

// The JSON also carries a sixth key, street, so an additional key must not stop the event from
// being read.
TEST(ReadEvent, ReadsTheFiveStringValues) {
    // The timestamp in the JSON names no zone and the expected QDateTime is built in local time,
    // so the local zone is fixed for the comparison.
    const ScopedTimeZone zone("America/Los_Angeles");
    const FootageTree tree;
    const auto event = readEventJson(tree, R"({"timestamp":"2021-05-01T12:34:50","city":"Springfield",
        "est_lat":"37.5","est_lon":"-122.25","reason":"sentry_aware_object_detection","street":"Main St"})");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->timestamp, QDateTime(QDate(2021, 5, 1), QTime(12, 34, 50)));
    EXPECT_EQ(event->city, "Springfield");
    // 37.5 and -122.25 have exact binary representations, so comparing the doubles with EXPECT_EQ
    // needs no tolerance.
    EXPECT_EQ(event->est_lat, 37.5);
    EXPECT_EQ(event->est_lon, -122.25);
    EXPECT_EQ(event->reason, "sentry_aware_object_detection");
}

// A bad value costs only its own field: the event is still returned, with empty strings, zero
// coordinates and the current time where nothing usable was given.
TEST(ReadEvent, MissingOrWrongValuesKeepTheirDefaults) {
    const FootageTree tree;
    const auto honk = readEventJson(tree, R"({"reason":"user_interaction_honk"})");
    ASSERT_TRUE(honk);
    EXPECT_EQ(honk->city, "");
    EXPECT_EQ(honk->est_lat, 0);
    EXPECT_EQ(honk->est_lon, 0);
    EXPECT_TRUE(isAboutNow(honk->timestamp));

    // Each value fails in its own way: a timestamp with a zone suffix, a number where a string is
    // expected (city and est_lat), a trailing space inside est_lon, and a null reason. The 2021
    // timestamp is dropped, not converted, which is why the result is about now.
    const auto wrong = readEventJson(
        tree,
        R"({"timestamp":"2021-05-01T12:34:56Z","city":7,"est_lat":37.5,"est_lon":"12 ","reason":null})");
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(isAboutNow(wrong->timestamp));
    EXPECT_EQ(wrong->city, "");
    EXPECT_EQ(wrong->est_lat, 0);
    EXPECT_EQ(wrong->est_lon, 0);
    EXPECT_EQ(wrong->reason, "");
}

TEST(ReadEvent, NoEventWithoutAJsonObject) {
    const FootageTree tree;
    // In turn: an empty file, plain text, an array, an object cut off inside a string, and a bare
    // string. The last is quoted text and not an object, so it gives no event either.
    for (const QByteArray& content : {QByteArray(), QByteArray("not json"), QByteArray("[1, 2]"),
                                      QByteArray("{\"city\": \"cut off"), QByteArray("\"text\"")}) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_FALSE(readEventJson(tree, content));
    }
    EXPECT_FALSE(readEvent(tree.dir("2021-05-02_00-00-00"))); // no file at all
    tree.dir("2021-05-03_00-00-00/event.json");               // a folder of that name
    EXPECT_FALSE(readEvent(tree.path("2021-05-03_00-00-00")));
    tree.dir("2021-05-04_00-00-00"); // a named pipe would block a plain open and read
    ASSERT_EQ(mkfifo(QFile::encodeName(tree.path("2021-05-04_00-00-00/event.json")).constData(), 0644), 0);
    EXPECT_FALSE(readEvent(tree.path("2021-05-04_00-00-00")));
}

// Valid JSON padded with trailing spaces to the size given.
static QByteArray paddedJson(qint64 size) {
    // The object itself takes 22 bytes, so size must be at least that for the result to have the
    // size asked for. JSON permits trailing whitespace, which leaves the length as the sole reason
    // to refuse the file.
    QByteArray json(R"({"city":"Springfield"})");
    return json + QByteArray(size - json.size(), ' ');
}

// The limit is inclusive: exactly maxEventFileSize bytes are read and parsed, and one more byte
// gives no event.
TEST(ReadEvent, AFileOverOneMebibyteIsAbsent) {
    const FootageTree tree;
    const auto atLimit = readEventJson(tree, paddedJson(maxEventFileSize));
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->city, "Springfield");

    EXPECT_FALSE(readEventJson(tree, paddedJson(maxEventFileSize + 1)));

    // A sparse 200 MB file is turned away by its size, not read.
    const QString huge = tree.file("2021-05-02_12-34-56/event.json", R"({"city":"Springfield"})");
    // Growing the file by resize keeps the valid JSON at its start, so the content alone would not
    // explain a refusal of the first bytes.
    ASSERT_TRUE(QFile::resize(huge, 200LL * 1024 * 1024));
    EXPECT_FALSE(readEvent(tree.path("2021-05-02_12-34-56")));
}

// The whole text has to be a finite number with a point as decimal separator. Surrounding spaces,
// a comma, a doubled sign, hex, nan and inf are refused, and so is 1e999, which overflows a
// double.
TEST(ParseDecimal, AcceptsOnlyWholeCLocaleNumbers) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"37.5", 37.5},
        {"-122.25", -122.25},
        {"+1.5", 1.5},
        {"1e2", 100.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-2.5E-1", -0.25},
        {"37,5", std::nullopt},
        {" 37.5", std::nullopt},
        {"37.5 ", std::nullopt},
        {"", std::nullopt},
        {"+-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"--1", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseDecimal(QString::fromLatin1(text)), expected);
    }
}

// The acceleration code is matched as a prefix including its last underscore, and whatever follows
// is copied into the parentheses: "0.42" gives "(0.42)" and nothing gives "()". Matching is
// case-sensitive and starts at the first character; anything else becomes "N/A".
TEST(ReasonText, MapsTheCarsCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"user_interaction_dashcam_icon_tapped", "Dashcam icon tapped"},
        {"user_interaction_dashcam_panel_save", "Dashcam panel save"},
        {"user_interaction_honk", "User honked horn"},
        {"sentry_aware_object_detection", "Sentry detected object"},
        {"sentry_aware_accel_0.42", "Sentry acceleration (0.42)"},
        {"sentry_aware_accel_1.2", "Sentry acceleration (1.2)"},
        {"sentry_aware_accel_", "Sentry acceleration ()"},
        {"sentry_aware_accelX", "N/A"},
        {"sentry_aware_accel", "N/A"},
        {"x_sentry_aware_accel_1", "N/A"},
        {"USER_INTERACTION_HONK", "N/A"},
        {"", "N/A"},
    };
    for (const auto& [reason, text] : cases)
        EXPECT_EQ(reasonText(QString::fromLatin1(reason)), QString::fromLatin1(text)) << reason;
}
