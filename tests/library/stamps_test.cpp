// SPDX-License-Identifier: GPL-3.0-or-later
#include "FootageTree.h"
#include "library/Camera.h"
#include "library/EventMetadata.h"
#include "library/FileNameFormatters.h"
#include "library/VideoTitle.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

using namespace camdeck;
using camdeck::testing::ScopedTimeZone;

namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

struct StampCase {
    const char* stamp;
    std::optional<QDateTime> expected;
};

} // namespace

TEST(StampDate, FollowsTheNameToDateRule) {
    const ScopedTimeZone zone("America/New_York");
    const StampCase cases[] = {
        {"2021-05-01_12-34", local(2021, 5, 1, 12, 34)},
        {"2021-05-01_12-34-56", local(2021, 5, 1, 12, 34, 56)},
        {"2021-05-01_12-34-5", std::nullopt},   // 18 characters: the seconds pattern, which it fails
        {"2021-05-01_1234-5", std::nullopt},    // 16 characters that are no minute stamp
        {"2021-05-01_12-34-56x", std::nullopt}, // whole-string match only
        {"2021-05-01_12-34-56-back.mp4", std::nullopt},
        {"2021-02-29_12-00-00", std::nullopt}, // not lenient: no such day
        {"2020-02-29_23-59-59", local(2020, 2, 29, 23, 59, 59)},
        {"2021-05-01_24-00-00", std::nullopt},
        // skipped when the clocks went forward, but the car's clock may not have: the offset from before
        {"2021-03-14_02-30-00", QDateTime(QDate(2021, 3, 14), QTime(2, 30), Qt::OffsetFromUTC, -5 * 3600)},
        {"", std::nullopt},
    };
    const FileNameFormatters formatters;
    for (const auto& [stamp, expected] : cases) {
        SCOPED_TRACE(stamp);
        EXPECT_EQ(formatters.stampDate(QString::fromLatin1(stamp)), expected);
        EXPECT_EQ(stampDate(QString::fromLatin1(stamp)), expected);
    }
}

TEST(StampDate, NamesLocalTimeOfTheZoneInForceNow) {
    std::optional<QDateTime> inUtc, inTokyo;
    {
        const ScopedTimeZone zone("UTC");
        inUtc = stampDate(u"2021-05-01_12-34-56");
    }
    {
        const ScopedTimeZone zone("Asia/Tokyo");
        inTokyo = stampDate(u"2021-05-01_12-34-56");
    }
    ASSERT_TRUE(inUtc && inTokyo);
    EXPECT_EQ(inTokyo->secsTo(*inUtc), 9 * 3600);
}

TEST(StampDate, EventFolderNamesAlwaysTakeTheSecondsPattern) {
    const FileNameFormatters formatters;
    EXPECT_FALSE(formatters.eventFolderMSecs(u"2021-05-01_12-34"));
    EXPECT_TRUE(formatters.eventFolderMSecs(u"2021-05-01_12-34-56"));
}

// Stamps written exactly in the pattern's shape take a shortcut past the ICU parser, and names that
// cannot be stamps are turned away before it; both must give the parser's answer.
TEST(StampFormatter, ShortcutsAgreeWithIcuParser) {
    const ScopedTimeZone zone("America/New_York");
    const char* const stamps[] = {
        "2021-05-01_12-34-56", "1999-12-31_23-59-59", "2021-03-14_01-59-59", "2021-03-14_03-30-00",
        "2021-11-07_01-30-00", "2021-13-01_00-00-00", "2021-00-10_00-00-00", "2021-04-31_00-00-00",
        "0000-01-01_00-00-00", "0001-01-01_00-00-00", "2021-05-01_12-60-00", "2021-05-01_12-34-61",
        // not in the pattern's exact shape
        "2021-5-01_12-34-56", " 2021-05-01_12-34-56", "2021-05-01_12-34- 56", "2021-05-01_12-34-56-back.mp4",
        "2021-05-01_12-34-56.mp4", "event.json", "thumb.png", "RecentClips", "2021-05-01_12-34", "12"};
    const StampFormatter ours(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat icuFormat(icu::UnicodeString("yyyy-MM-dd_HH-mm-ss"), icu::Locale("en_US_POSIX"),
                                    status);
    icuFormat.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    icuFormat.setLenient(false);
    for (const char* stamp : stamps) {
        SCOPED_TRACE(stamp);
        const icu::UnicodeString text(stamp);
        icu::ParsePosition position(0);
        const UDate parsed = icuFormat.parse(text, position);
        const bool whole = position.getErrorIndex() < 0 && position.getIndex() == text.length();
        const auto expected = whole ? std::optional<qint64>(static_cast<qint64>(parsed)) : std::nullopt;
        EXPECT_EQ(ours.parseMSecs(QString::fromLatin1(stamp)), expected);
    }
}

// The car's clock need not follow the viewer's zone: a stamp the zone skips is still footage, read with
// the offset from before the change, and it is written back as it was found.
TEST(StampDate, AStampInAClockChangeGapIsReadWithTheOffsetBeforeIt) {
    struct GapCase {
        const char* zone;
        const char* stamp;
        const char* utc;
        int offsetMinutes;
    };
    const GapCase cases[] = {
        {"America/New_York", "2021-03-14_02-30-00", "2021-03-14T07:30:00Z", -300},
        {"America/New_York", "2021-03-14_02-00", "2021-03-14T07:00:00Z", -300},
        {"America/New_York", "2021-03-14_02-59-59", "2021-03-14T07:59:59Z", -300},
        {"Europe/London", "2021-03-28_01-30-00", "2021-03-28T01:30:00Z", 0},         // from an offset of 0
        {"Australia/Lord_Howe", "2021-10-03_02-15-00", "2021-10-02T15:45:00Z", 630}, // a half-hour change
    };
    for (const auto& [zoneName, stamp, utc, offsetMinutes] : cases) {
        SCOPED_TRACE(stamp);
        const ScopedTimeZone zone(zoneName);
        const QString text = QString::fromLatin1(stamp);
        const auto date = stampDate(text);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->toUTC(), QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate));
        EXPECT_EQ(date->offsetFromUtc(), offsetMinutes * 60);
        EXPECT_EQ(formatStamp(*date, formatIndexOfStamp(text)), text);
    }
    const ScopedTimeZone zone("America/New_York");
    EXPECT_FALSE(stampDate(u"2021-03-14_02-60-00")); // no such time in any zone
    EXPECT_FALSE(stampDate(u"2021-02-30_02-30-00"));
}

// ICU reads digits of any script; only ASCII digits name the files the car writes.
TEST(StampDate, OnlyAsciiDigitsMakeAStamp) {
    const ScopedTimeZone zone("UTC");
    const char16_t* const stamps[] = {
        u"２０２１-05-01_14-00-00", // full width
        u"2021-05-01_14-00-0٠",     // Arabic-Indic zero
        u"2021-05-01_14-00-0𝟎",     // mathematical zero, outside the basic plane
        u"2021-05-01_14-00-0०",     // Devanagari zero
        u"２０２１-05-01_14-00",
    };
    const FileNameFormatters formatters;
    for (const char16_t* stamp : stamps) {
        SCOPED_TRACE(QString::fromUtf16(stamp).toStdString());
        EXPECT_FALSE(formatters.stampDate(QString::fromUtf16(stamp)));
        EXPECT_FALSE(formatters.eventFolderMSecs(QString::fromUtf16(stamp)));
    }
    EXPECT_TRUE(formatters.stampDate(u"2021-05-01_14-00-00"));
    EXPECT_FALSE(eventTimestampFormatter().parse(u"２０２１-05-01T14:00:00"));
}

TEST(FormatStamp, RebuildsTheStampOfEitherPattern) {
    const ScopedTimeZone zone("Europe/Berlin");
    for (const char* stamp : {"2021-05-01_12-34", "2021-05-01_12-34-56"}) {
        const QString text = QString::fromLatin1(stamp);
        const auto date = stampDate(text);
        ASSERT_TRUE(date) << stamp;
        EXPECT_EQ(formatStamp(*date, formatIndexOfStamp(text)), text);
    }
}

TEST(VideoTitle, UsesTheCurrentLocaleMediumDateAndShortTime) {
    const ScopedTimeZone zone("UTC");
    const QLocale previous;
    const QDateTime date = local(2021, 5, 1, 12, 34, 56);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = videoTitle(date);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString american = videoTitle(date);
    QLocale::setDefault(previous);
    EXPECT_EQ(german, "01.05.2021, 12:34");
    EXPECT_TRUE(american.startsWith("May 1, 2021, 12:34")) << american.toStdString();
    EXPECT_TRUE(american.endsWith("PM"));
}

TEST(Camera, RawValuesAndSuffixes) {
    EXPECT_EQ(cameraFromRawValue(3), Camera::back);
    EXPECT_EQ(cameraFromRawValue(0), Camera::front);
    EXPECT_EQ(cameraFromRawValue(1), Camera::left);
    EXPECT_EQ(cameraFromRawValue(4), Camera::all);
    // The pillar cameras take new values; the stored ones keep their meaning.
    EXPECT_EQ(cameraFromRawValue(5), Camera::leftPillar);
    EXPECT_EQ(cameraFromRawValue(6), Camera::rightPillar);
    EXPECT_FALSE(cameraFromRawValue(7));
    EXPECT_FALSE(cameraFromRawValue(-1));
    EXPECT_EQ(cameraSuffix(Camera::front), "-front.mp4");
    EXPECT_EQ(cameraSuffix(Camera::left), "-left_repeater.mp4");
    EXPECT_EQ(cameraSuffix(Camera::right), "-right_repeater.mp4");
    EXPECT_EQ(cameraSuffix(Camera::back), "-back.mp4");
    EXPECT_EQ(cameraSuffix(Camera::leftPillar), "-left_pillar.mp4");
    EXPECT_EQ(cameraSuffix(Camera::rightPillar), "-right_pillar.mp4");
    EXPECT_EQ(cameraSuffix(Camera::all), "");
    EXPECT_EQ(realCameras.size(), 6u);
    for (const Camera camera : realCameras)
        EXPECT_EQ(cameraOfFileName(cameraFileName(camera)), camera);
    EXPECT_FALSE(cameraOfFileName(u"left"));
    EXPECT_FALSE(cameraOfFileName(u""));
}
