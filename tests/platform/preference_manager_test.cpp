// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BundleVersion.h"
#include "platform/PreferenceManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::platform {
namespace {

// These tests check which preferences are answered from defaults, which are stored, and how stored
// text is read back. The store path is static, so SetUp must set it before a PreferenceManager is
// made, and TearDown clears it before the temporary folder goes. A typical test writes through one
// store, calls restart to switch to a copy of the file, and reads through a new store. Others
// write the file by hand to see how unusable text is treated.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override { PreferenceManager::setStorePath(file_); }
    void TearDown() override { PreferenceManager::setStorePath({}); }

    // Reads the first file even after restart, which leaves file_ alone, so it shows what the
    // first store wrote.
    QByteArray fileContents() const {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failed assertion leaves only this helper, not the calling test. The text reaches the disk
    // when f is destroyed on return.
    void writeFile(const QByteArray& text) {
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A fresh process would read the file anew; a copy under another name is not in Qt's cache.
    void restart() {
        // The counter gives a new name each time, first restart-1.conf. QFile::copy refuses to
        // overwrite, so a reused name would fail.
        const QString copy = dir_.filePath(QStringLiteral("restart-%1.conf").arg(++restarts_));
        ASSERT_TRUE(QFile::copy(file_, copy));
        PreferenceManager::setStorePath(copy);
    }

    QTemporaryDir dir_;
    // Members are initialised in the order they are declared, so dir_ must stay above this one.
    QString file_ = dir_.filePath("camdeck.conf");
    int restarts_ = 0;
};

TEST_F(Preferences, FreshUserGetsTheRegisteredDefaultsAndNothingIsWritten) {
    const PreferenceManager prefs;
    EXPECT_TRUE(prefs.autodetectTeslaCam());
    EXPECT_EQ(prefs.showVideos(), 1);
    EXPECT_EQ(prefs.filterBy(), 7);
    EXPECT_EQ(prefs.defaultRate(), 1.0f);
    EXPECT_FALSE(prefs.playerControlsAlwaysVisible());
    EXPECT_EQ(prefs.eventSortBy(), 3000);
    EXPECT_EQ(prefs.eventSortOrder(), 3011);
    EXPECT_FALSE(prefs.defaultExportLocation());

    EXPECT_EQ(prefs.objectForKey(prefs::Feedback), -1);
    EXPECT_EQ(prefs.objectForKey(prefs::FirstRun), true);
    EXPECT_EQ(prefs.objectForKey(prefs::Events), 0);
    EXPECT_EQ(prefs.objectForKey(prefs::PreferencesVersion), bundleVersion());
    // The version is kept as a number here and as text in the line above. Dereferencing relies on
    // bundleVersion() being a decimal integer, which the last test checks.
    EXPECT_EQ(prefs.objectForKey(prefs::LastRunVersion), *parseBundleVersion(bundleVersion()));
    // This key has no default, so the raw value is invalid and the typed getter above returns an
    // empty optional.
    EXPECT_FALSE(prefs.objectForKey(prefs::DefaultExportLocation).isValid());

    // Defaults are answered without being stored, so a key in the file means that a value was
    // really written.
    EXPECT_TRUE(prefs.userDefaults().allKeys().isEmpty());
    EXPECT_FALSE(fileContents().contains("ShowVideos"));
}

TEST_F(Preferences, ChosenValuesSurviveARestart) {
    {
        // The inner scope ends this store before restart copies its file.
        PreferenceManager prefs;
        prefs.setFloat(prefs::DefaultRate, 2.0f);
        prefs.setBool(prefs::PlayerControlsAlwaysVisible, !prefs.playerControlsAlwaysVisible());
        prefs.setInteger(prefs::EventSortBy, 3003);
        prefs.setString(prefs::DefaultExportLocation, "/home/me/Movies");
        prefs.setInteger(prefs::Feedback, 2);
        // Qt's INI format separates list entries with commas, so the comma inside "Tesla, old"
        // must not split that folder in two.
        prefs.setObject("RecentFolders", QStringList{"/media/usb/TeslaCam", "/home/me/Tesla, old"});
        // A list of one is the odd case: in an INI file it looks like a plain string, and it must
        // still come back as a list.
        prefs.setObject("OneRecentFolder", QStringList{"/media/usb/TeslaCam"});
    }
    restart();
    const PreferenceManager prefs;
    EXPECT_EQ(prefs.defaultRate(), 2.0f);
    EXPECT_TRUE(prefs.playerControlsAlwaysVisible());
    EXPECT_EQ(prefs.eventSortBy(), 3003);
    // Never set above, so it still gives the default beside the stored values.
    EXPECT_EQ(prefs.eventSortOrder(), 3011);
    EXPECT_EQ(prefs.defaultExportLocation(), "/home/me/Movies");
    EXPECT_EQ(prefs.objectForKey(prefs::Feedback).toLongLong(), 2);
    EXPECT_EQ(prefs.objectForKey("RecentFolders").toStringList(),
              (QStringList{"/media/usb/TeslaCam", "/home/me/Tesla, old"}));
    EXPECT_EQ(prefs.objectForKey("OneRecentFolder").toStringList(), QStringList{"/media/usb/TeslaCam"});
    // Only what was written is in the file.
    EXPECT_FALSE(fileContents().contains("EventSortOrder"));
    EXPECT_FALSE(fileContents().contains("FirstRun"));
}

TEST_F(Preferences, RateThatIsNoExactFloatReadsBackAsTheSameFloat) {
    // 1.1 has no exact binary form, so the stored text needs enough digits to lead back to the
    // very same float. The temporary store is gone before the restart.
    PreferenceManager().setFloat(prefs::DefaultRate, 1.1f);
    restart();
    EXPECT_EQ(PreferenceManager().defaultRate(), 1.1f);
}

TEST_F(Preferences, ManyStoresLeaveStoredValuesUntouched) {
    // 2 differs from the default of 1, so a new store that wrote its defaults over the file would
    // be noticed.
    PreferenceManager().setInteger(prefs::ShowVideos, 2);
    const QByteArray before = fileContents();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(PreferenceManager().showVideos(), 2);
    EXPECT_EQ(fileContents(), before);
}

TEST_F(Preferences, HandEditedValuesOfAnotherTypeAnswerTheDefault) {
    // Each key is judged on its own: "abc" gives the default 1 while FilterBy=5 beside it is kept.
    // 1e9999 is too large for a double and falls back to 3011.
    writeFile("[General]\nShowVideos=abc\nFilterBy=5\nDefaultRate=fast\nAutodetectTeslaCam=maybe\n"
              "PlayerControlsAlwaysVisible=true\nEventSortBy=3001\nEventSortOrder=1e9999\n");
    const PreferenceManager prefs;
    EXPECT_EQ(prefs.showVideos(), 1);
    EXPECT_EQ(prefs.filterBy(), 5);
    EXPECT_EQ(prefs.defaultRate(), 1.0f);
    EXPECT_TRUE(prefs.autodetectTeslaCam());
    EXPECT_TRUE(prefs.playerControlsAlwaysVisible());
    EXPECT_EQ(prefs.eventSortBy(), 3001);
    EXPECT_EQ(prefs.eventSortOrder(), 3011);

    // "nan" can be parsed as a floating-point number but is no usable rate, so the default
    // applies. An empty location counts as none.
    writeFile("[General]\nAutodetectTeslaCam=false\nDefaultRate=nan\nDefaultExportLocation=\n");
    // Qt may still hold the earlier text for the old path; the copy makes it read the new text.
    restart();
    const PreferenceManager edited;
    EXPECT_FALSE(edited.autodetectTeslaCam());
    EXPECT_EQ(edited.defaultRate(), 1.0f);
    EXPECT_FALSE(edited.defaultExportLocation());
}

TEST(PreferenceStore, DefaultsToTheCamdeckFileInTheConfigFolder) {
    // An empty path selects the normal location, so this test needs no fixture.
    PreferenceManager::setStorePath({});
    EXPECT_TRUE(PreferenceManager().userDefaults().fileName().endsWith("/camdeck/camdeck.conf"));
}

TEST(BundleVersion, OnlyDecimalIntegersParse) {
    // Both ends of the 64-bit range parse, and one past the maximum gives no value instead of
    // wrapping round. A sign and leading zeros are accepted; a lone sign, spaces and trailing
    // letters are not.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"1", 1},
        {"+42", 42},
        {"-7", -7},
        {"0012", 12},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"1.2", std::nullopt},
        {" 1", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseBundleVersion(QString::fromLatin1(text)), expected) << text;
    EXPECT_TRUE(parseBundleVersion(bundleVersion()));
}

} // namespace
} // namespace camdeck::platform
