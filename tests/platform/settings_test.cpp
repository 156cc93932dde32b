// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::platform {
namespace {

// These tests check the settings store, where values are addressed by the Setting enum and sort
// choices are kept as words. The path is static: SetUp points it at a temporary file before a
// Settings object is made, and TearDown clears it. Tests write through one object or by hand, call
// restart to move to a copy of the file, and read through a new object. Besides defaults and
// persistence they cover the conversion of older numeric sort values and the uniqueness of the
// keys.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::setStorePath(file_); }
    void TearDown() override { Settings::setStorePath({}); }

    // After a restart this reads the copy in use, because restart moves file_ along with the store
    // path.
    QByteArray fileContents() const {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& text) {
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A fresh process would read the file anew; a copy under another name is not in Qt's cache.
    void restart() {
        // QFile::copy does not overwrite, so the counter has to give a name not used before.
        const QString copy = dir_.filePath(QStringLiteral("restart-%1.conf").arg(++restarts_));
        ASSERT_TRUE(QFile::copy(file_, copy));
        // Later writes by hand and checks of the text must act on the file the store now uses. The
        // conversion test depends on this in each round of its loop.
        file_ = copy;
        Settings::setStorePath(copy);
    }

    QTemporaryDir dir_;
    // Uses dir_, which therefore has to be declared first.
    QString file_ = dir_.filePath("camdeck.conf");
    int restarts_ = 0;
};

TEST_F(SettingsTest, FreshUserGetsTheDefaultsAndNothingIsWritten) {
    const Settings settings;
    EXPECT_TRUE(settings.autodetectTeslaCam());
    EXPECT_EQ(settings.showVideos(), 1);
    EXPECT_EQ(settings.filterBy(), 7);
    EXPECT_EQ(settings.defaultRate(), 1.0f);
    EXPECT_FALSE(settings.playerControlsAlwaysVisible());
    EXPECT_EQ(settings.sortBy(), "date");
    EXPECT_EQ(settings.sortOrder(), "descending");
    EXPECT_FALSE(settings.defaultExportLocation());
    EXPECT_TRUE(settings.value(Setting::showTelemetry).toBool());
    EXPECT_TRUE(settings.recentFolders().isEmpty());
    EXPECT_EQ(settings.mapTileUrlTemplate(), "https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    // The getter answers 1 either way; isSet is what tells a chosen value from a default.
    EXPECT_FALSE(settings.isSet(Setting::showVideos));
    EXPECT_FALSE(fileContents().contains("ShowVideos"));
}

TEST_F(SettingsTest, ChosenValuesSurviveARestart) {
    {
        // This object is destroyed at the end of the block, before restart copies its file.
        Settings settings;
        settings.setValue(Setting::defaultRate, 2.0);
        // The default is false, so the stored value is true and cannot be confused with a fallback
        // after the restart.
        settings.setValue(Setting::playerControlsAlwaysVisible, !settings.playerControlsAlwaysVisible());
        settings.setValue(Setting::sortBy, "type");
        settings.setValue(Setting::defaultExportLocation, "/home/me/Movies");
        // The second folder contains a comma, which is also the list separator in Qt's INI format.
        // It must come back as part of the name.
        settings.setValue(Setting::recentFolders, QStringList{"/media/usb/TeslaCam", "/home/me/Tesla, old"});
        // A rectangle has no typed getter in this test, so it goes in and out as a QVariant.
        settings.setValue(Setting::windowFrame, QRect(10, 20, 300, 200));
    }
    restart();
    const Settings settings;
    EXPECT_EQ(settings.defaultRate(), 2.0f);
    EXPECT_TRUE(settings.playerControlsAlwaysVisible());
    EXPECT_EQ(settings.sortBy(), "type");
    EXPECT_EQ(settings.sortOrder(), "descending");
    EXPECT_EQ(settings.defaultExportLocation(), "/home/me/Movies");
    EXPECT_EQ(settings.recentFolders(), (QStringList{"/media/usb/TeslaCam", "/home/me/Tesla, old"}));
    EXPECT_EQ(settings.value(Setting::windowFrame).toRect(), QRect(10, 20, 300, 200));
    // Only what was written is in the file, in words.
    EXPECT_TRUE(fileContents().contains("SortBy=type"));
    // The sort order was only answered from its default, so its key must not appear.
    EXPECT_FALSE(fileContents().contains("SortOrder"));
}

TEST_F(SettingsTest, AListOfOneFolderReadsBackAsAList) {
    // With one entry there is no separator in the file to show that it is a list, so the reader
    // has to restore that.
    Settings().setValue(Setting::recentFolders, QStringList{"/media/usb/TeslaCam"});
    restart();
    EXPECT_EQ(Settings().recentFolders(), QStringList{"/media/usb/TeslaCam"});
}

TEST_F(SettingsTest, RateThatIsNoExactFloatReadsBackAsTheSameFloat) {
    // Widening the float to double keeps its exact value, so narrowing it after the restart gives
    // 1.1f again, provided the text holds enough digits.
    Settings().setValue(Setting::defaultRate, double(1.1f));
    restart();
    EXPECT_EQ(Settings().defaultRate(), 1.1f);
}

TEST_F(SettingsTest, ManyStoresLeaveStoredValuesUntouched) {
    Settings().setValue(Setting::showVideos, 2);
    // Taken after a value other than the default is stored, so that any write by the fifty objects
    // below would change the text.
    const QByteArray before = fileContents();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Settings().showVideos(), 2);
    EXPECT_EQ(fileContents(), before);
}

TEST_F(SettingsTest, HandEditedValuesOfAnotherTypeAnswerTheDefault) {
    // Sort words are matched without regard to case, so "Location" reads as "location". 1e9999 is
    // no sort word and gives "descending". One bad value does not affect the others: FilterBy=5 is
    // kept.
    writeFile("[General]\nShowVideos=abc\nFilterBy=5\nDefaultRate=fast\nAutodetectTeslaCam=maybe\n"
              "PlayerControlsAlwaysVisible=true\nSortBy=Location\nSortOrder=1e9999\n");
    const Settings settings;
    EXPECT_EQ(settings.showVideos(), 1);
    EXPECT_EQ(settings.filterBy(), 5);
    EXPECT_EQ(settings.defaultRate(), 1.0f);
    EXPECT_TRUE(settings.autodetectTeslaCam());
    EXPECT_TRUE(settings.playerControlsAlwaysVisible());
    EXPECT_EQ(settings.sortBy(), "location");
    EXPECT_EQ(settings.sortOrder(), "descending");

    writeFile("[General]\nAutodetectTeslaCam=false\nDefaultRate=nan\nDefaultExportLocation=\n");
    // The text was changed behind Qt's back, so the new object must open it under a name that Qt
    // has not cached.
    restart();
    const Settings edited;
    EXPECT_FALSE(edited.autodetectTeslaCam());
    EXPECT_EQ(edited.defaultRate(), 1.0f);
    EXPECT_FALSE(edited.defaultExportLocation());
}

// Earlier versions wrote the sort menu's numbers; they are read once, written again as words, and the
// older keys go.
TEST_F(SettingsTest, TheOlderNumericSortIsConvertedToWordsOnce) {
    // The file text goes below the [General] heading; the two words are what the getters must
    // answer for it.
    struct Case {
        const char* file;
        const char* sortBy;
        const char* sortOrder;
    };
    // The two numbers are converted separately. With only 3003 the result is "type" and the
    // default order, while 3002 and 7 match no choice and each falls back. In the last case the
    // word "location" wins over the number 3003.
    const Case cases[] = {
        {"EventSortBy=3000\nEventSortOrder=3010\n", "date", "ascending"},
        {"EventSortBy=3001\nEventSortOrder=3011\n", "location", "descending"},
        {"EventSortBy=3003\n", "type", "descending"},
        {"EventSortBy=3002\nEventSortOrder=7\n", "date", "descending"},    // no such choice: the default
        {"EventSortBy=3003\nSortBy=location\n", "location", "descending"}, // words written since win
    };
    for (const Case& c : cases) {
        writeFile(QByteArray("[General]\n") + c.file);
        restart();
        {
            // The block ends this object before the file is searched for the older keys.
            const Settings settings;
            EXPECT_EQ(settings.sortBy(), c.sortBy) << c.file;
            EXPECT_EQ(settings.sortOrder(), c.sortOrder) << c.file;
        }
        // "EventSort" begins both older key names, so one search covers them.
        EXPECT_FALSE(fileContents().contains("EventSort")) << c.file;
        // The older keys are gone by now, so a choice other than the default can only come from
        // the words that the conversion stored.
        restart();
        EXPECT_EQ(Settings().sortBy(), c.sortBy) << c.file;
    }
}

TEST(SettingsStore, DefaultsToTheCamdeckFileInTheConfigFolder) {
    // Clears the path so that the default location applies, whatever ran before.
    Settings::setStorePath({});
    EXPECT_TRUE(Settings().fileName().endsWith("/camdeck/camdeck.conf"));
}

TEST(SettingsTable, EverySettingHasAKeyOfItsOwn) {
    QStringList keys;
    // Walks the enum by number, which needs consecutive values from 0 with listColumnWidths last.
    // A setting added after it would not be checked.
    for (int i = 0; i <= int(Setting::listColumnWidths); ++i) {
        const QString key = Settings::key(Setting(i));
        EXPECT_FALSE(key.isEmpty()) << i;
        // Two settings with the same key would overwrite each other in the file.
        EXPECT_FALSE(keys.contains(key)) << key.toStdString();
        keys << key;
    }
}

} // namespace
} // namespace camdeck::platform
