// SPDX-License-Identifier: GPL-3.0-or-later
#include "../calendar/calendar_test_support.h"
#include "WindowFixture.h"
#include "calendar/CalendarView.h"
#include "export/ExportDestination.h"
#include "export/ExportVideoState.h"
#include "library/EventMetadata.h"
#include "library/FileOperations.h"
#include "media/DamagedFileCard.h"
#include "platform/FileLabels.h"
#include "shell/AboutDialog.h"
#include "shell/Translations.h"
#include "transcoding/BatchJournal.h"
#include "ui_MainWindow.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <thread>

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

// What the window shows but the layers below it word: the damaged-file card (drawn on an export's own
// threads too), the reasons a file step failed, the question before a deletion.
TEST(Translations, TextsWordedBelowTheWindowAreGermanToo) {
    TranslatorsRemoved removed;
    ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    QString onAnotherThread;
    std::thread([&] { onAnotherThread = damagedFileCardTitle(true); }).join();
    EXPECT_EQ(onAnotherThread, "fehlende Datei");
    EXPECT_EQ(damagedFileCardTitle(false), "beschädigte Datei");

    QTemporaryDir dir;
    const QString gone = dir.filePath("gone.mp4");
    QString error;
    EXPECT_FALSE(platform::removeItem(gone, &error));
    EXPECT_TRUE(error.startsWith(gone + " kann nicht entfernt werden: ")) << error.toStdString();
    EXPECT_FALSE(platform::writeLabelNumber(gone, 7, &error));
    EXPECT_TRUE(error.startsWith(gone + " kann nicht gelesen werden: ")) << error.toStdString();

    auto row = std::make_shared<TableRow>(false, dir.path(), QString("Heimweg"), QDateTime(), false,
                                          QString(), QString("Saved Clips"), nullptr);
    const std::optional<DeletionTexts> texts = deletionTexts({row}, DeletionSize{3, 2048});
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->messageText, "Das Video „Heimweg“ löschen?");
    EXPECT_TRUE(texts->informativeText.startsWith("Vom Laufwerk entfernt werden: 3 Dateien"))
        << texts->informativeText.toStdString();

    // The event's reason, and what an export or a re-encoding says when it cannot go on; text taken
    // from the drive stays as it is.
    auto saved = std::make_shared<TableRow>(false, dir.path(), QString("Heimweg"), QDateTime(), false,
                                            QString(), QString("Saved Clips"), nullptr);
    const struct {
        QString shown, expected;
    } cases[] = {
        {reasonText("user_interaction_honk"), "Hupe betätigt"},
        {reasonText("sentry_aware_accel_0.42"), "Wächter: Beschleunigung (0.42)"},
        {reasonText("something_new"), "k. A."},
        {unreadableFilesWarning({dir.filePath("2024-05-11_09-14-front.mp4")}),
         "Diese Kameradatei konnte nicht gelesen werden; ihre Kachel zeigt sie für ihre Minute als "
         "beschädigt:\n2024-05-11_09-14-front.mp4"},
        {exportDestinationRefusal(dir.filePath("2024-05-11_09-14-front.mp4"), *saved),
         dir.filePath("2024-05-11_09-14-front.mp4") +
             " gehört zu den Aufnahmen; ein Export ersetzt sie nie. Wählen Sie einen anderen Namen oder "
             "Ordner."},
        {parseBatchJournal("{}").error, "es ist kein Protokoll eines Neukodierens"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

using TranslatedWindowTest = testing::WindowTest;

TEST_F(TranslatedWindowTest, UnderAGermanLocaleTheMenusAndDialogsAreGerman) {
    // As the program starts under LANG=de_DE: the formats and the translation both German. (A
    // translator alone leaves QLocale() English, and with it the calendar's month names.)
    const testing::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    TranslatorsRemoved removed;
    ASSERT_TRUE(installTranslations(*qApp));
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
    ui.showSegmentedControl->clickSegment(0);
    EXPECT_EQ(app.calendarView()->currentTimePeriodLabel()->text(), "Mai 2024");

    ui.actionAbout->trigger();
    AboutDialog* about = app.aboutDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "Über Camdeck");
}

// At the first window's size, with the list pane dragged as narrow as it goes, each of the
// Sentry/Saved/Recent toggles still gets the width its mark and text ask for, in English and in German
// (whose "Gespeichert" is the longest), and the sort button beside them too.
TEST_F(TranslatedWindowTest, TheTypeTogglesFitTheirTextInEnglishAndGerman) {
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german);
        TranslatorsRemoved removed;
        if (german) {
            ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        }
        Application& app = launch();
        app.ui().splitter->setSizes({1, 1279});
        QCoreApplication::processEvents();
        EXPECT_LT(app.ui().listArea->width(), 480) << "narrower than the first window's";
        const auto buttons = app.ui().filterSegmentedControl->findChildren<QToolButton*>();
        ASSERT_EQ(buttons.size(), 3);
        EXPECT_EQ(buttons[1]->text(), german ? "Gespeichert" : "Saved");
        for (QToolButton* button : buttons) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        }
        QToolButton* sort = app.ui().sortByPopUpButton;
        EXPECT_GE(sort->width(), sort->sizeHint().width()) << sort->text().toStdString();
        EXPECT_LE(sort->geometry().right(), app.ui().listArea->width());
    }
}

} // namespace
} // namespace camdeck
