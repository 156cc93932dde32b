#include "FootageTree.h"
#include "library/Camera.h"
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
        {"2021-03-14_02-30-00", std::nullopt}, // lost when the clocks went forward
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
        "2021-05-01_12-34-56", "1999-12-31_23-59-59", "2021-03-14_02-30-00", "2021-03-14_03-30-00",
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
    EXPECT_EQ(cameraFromRawValue(4), Camera::all);
    EXPECT_FALSE(cameraFromRawValue(5));
    EXPECT_FALSE(cameraFromRawValue(-1));
    EXPECT_EQ(cameraSuffix(Camera::front), "-front.mp4");
    EXPECT_EQ(cameraSuffix(Camera::left), "-left_repeater.mp4");
    EXPECT_EQ(cameraSuffix(Camera::right), "-right_repeater.mp4");
    EXPECT_EQ(cameraSuffix(Camera::back), "-back.mp4");
    EXPECT_EQ(cameraSuffix(Camera::all), "");
}
