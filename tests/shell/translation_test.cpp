// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowFixture.h"
#include "shell/AboutDialog.h"
#include "shell/Translations.h"
#include "ui_MainWindow.h"

#include <QMenu>
#include <QTranslator>
#include <gtest/gtest.h>

namespace camdeck {
namespace {

// Removes every translator installTranslations gave the application, so later tests see English.
struct TranslatorsRemoved {
    ~TranslatorsRemoved() {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

TEST(Translations, GermanIsCompiledInAndOtherLanguagesFallBackToEnglish) {
    TranslatorsRemoved removed;
    EXPECT_TRUE(installTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(installTranslations(*qApp, QLocale(QLocale::German, QLocale::Austria)));
    EXPECT_FALSE(installTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
}

using TranslatedWindowTest = testing::WindowTest;

TEST_F(TranslatedWindowTest, UnderAGermanLocaleTheMenusAndDialogsAreGerman) {
    TranslatorsRemoved removed;
    ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    setSetting(platform::Setting::showVideos, 2);
    Application& app = launch();
    const auto& ui = app.ui();
    EXPECT_EQ(ui.menuFile->title(), "&Datei");
    EXPECT_EQ(ui.menuHelp->title(), "&Hilfe");
    EXPECT_EQ(ui.actionQuit->text(), "&Beenden");
    EXPECT_EQ(ui.actionOpen->text(), "Ö&ffnen …");
    // Shortcuts stay the keys they are, whatever the language.
    EXPECT_TRUE(ui.actionQuit->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    // The sort button's title is set by the code when the sort changes.
    ui.actionSortType->trigger();
    EXPECT_EQ(ui.sortByPopUpButton->text(), "Nach Art sortieren");
    EXPECT_EQ(ui.menuSort->title(), "Nach Art sortieren");
    // The list's column titles and types come from its model, not from the interface file.
    app.loadFolder(sharedFolder().teslaCam);
    EXPECT_EQ(table().model()->headerData(VideoTableModel::typeColumn, Qt::Horizontal).toString(), "Art");
    QStringList types;
    for (int row = 0; row < table().model()->rowCount(); ++row)
        types << cell(row, VideoTableModel::typeColumn).toString();
    EXPECT_TRUE(types.contains("Gespeicherte Clips")) << types.join(", ").toStdString();
    EXPECT_TRUE(types.contains("Wächter-Clips")) << types.join(", ").toStdString();

    ui.actionAbout->trigger();
    AboutDialog* about = app.aboutDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "Über Camdeck");
}

} // namespace
} // namespace camdeck
