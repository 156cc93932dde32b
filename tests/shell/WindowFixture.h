// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real window on a generated footage folder, with nothing reaching outside the machine: web
// pages and folders opened are recorded, map tiles come from a fake, the mount table is empty, and
// each test has settings of its own.

#include "make-footage/FootageMaker.h"
#include "platform/Settings.h"
#include "shell/Application.h"
#include "shell/ListIcons.h"
#include "shell/MainWindow.h"
#include "shell/VideoListProxy.h"
#include "shell/VideoListView.h"
#include "shell/VideoTableModel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace camdeck::testing {

// Tiles that never arrive, as when offline.
class OfflineTileFetcher : public TileFetcher {
public:
    void fetch(const TileKey&, std::function<void(const QImage&)> done) override {
        ++requests;
        done({});
    }
    int requests = 0;
};

// The generated folder the window tests share: three events and three Recent Clips videos over two
// days, at a tiny picture size.
inline footage::TreeRecipe smallTreeRecipe(const QString& root) {
    footage::TreeRecipe recipe = footage::sampleTreeRecipe(root);
    recipe.width = 64;
    recipe.height = 48;
    recipe.framesPerSecond = 10;
    for (auto& recording : recipe.recent) {
        recording.minutes = std::min(recording.minutes, 2);
        recording.lastMinuteSeconds = 1;
    }
    for (auto& event : recipe.events) {
        event.recording.minutes = 1;
        event.recording.lastMinuteSeconds = 1;
    }
    return recipe;
}

// The confirmation's Delete button: Cancel is the default, so deleting takes this button.
inline QAbstractButton* deleteButton(QMessageBox* sheet) {
    for (QAbstractButton* button : sheet->buttons())
        if (sheet->buttonRole(button) == QMessageBox::DestructiveRole)
            return button;
    return nullptr;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Settings::setStorePath(settingsDir_.filePath("camdeck.conf"));
        fetcher_ = std::make_shared<OfflineTileFetcher>();
    }
    void TearDown() override {
        app_.reset();
        platform::Settings::setStorePath({});
    }

    // Settings that must hold before launch, then the window and its launch sequence.
    Application& launch() {
        AppServices services;
        services.openUrl = [this](const QUrl& url) {
            opened_ << url;
            return opens_(url);
        };
        services.readmePath = settingsDir_.filePath("README.md");
        services.folderOpener = [](auto answer) { answer(QStringLiteral("org.kde.dolphin.desktop")); };
        services.makeTileFetcher = [this] { return fetcher_; };
        services.mountInfoPath = settingsDir_.filePath("no-mountinfo");
        services.sysClassBlock = settingsDir_.filePath("no-sys");
        services.quit = [this] { ++quits_; };
        app_ = std::make_unique<Application>(services);
        app_->window()->resize(1280, 820);
        app_->window()->show();
        app_->start();
        return *app_;
    }

    void setSetting(platform::Setting setting, const QVariant& value) {
        platform::Settings().setValue(setting, value);
    }

    // Builds the shared folder once per test binary.
    static const footage::TreeResult& sharedFolder() {
        static QTemporaryDir dir;
        static const footage::TreeResult result = footage::buildTeslaCamTree(smallTreeRecipe(dir.path()));
        return result;
    }

    Application& application() { return *app_; }
    VideoListController& list() { return app_->tableArrayController(); }
    VideoListView& table() { return *app_->tableView(); }
    // What the list shows, and the selected videos, in the list's order.
    VideoListProxy& shown() { return *app_->shownVideos(); }
    std::vector<TableRowPtr> shownRows() { return shown().shownRows(); }
    std::vector<TableRowPtr> selectedRows() { return table().selectedRows(); }

    // A cell as the list shows it.
    QVariant cell(int row, int column, int role = Qt::DisplayRole) {
        return table().model()->data(table().model()->index(row, column), role);
    }
    // Whether a row's cell shows the named image, in the icon mode the list draws it in.
    bool showsImage(int row, int column, const QString& name, QIcon::Mode mode = QIcon::Normal) {
        const QIcon shown = cell(row, column, Qt::DecorationRole).value<QIcon>();
        return !shown.isNull() &&
               shown.pixmap(QSize(20, 20), mode).toImage() == resourceIcon(name).pixmap(20, 20).toImage();
    }
    void selectRows(std::initializer_list<int> rows) {
        QItemSelection selection;
        for (int row : rows)
            selection.select(table().model()->index(row, 0), table().model()->index(row, 4));
        table().selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        waitForLoad();
    }
    // A selected video's camera files are opened off the interface thread; its pictures come after.
    void waitForLoad() {
        QElapsedTimer timer;
        timer.start();
        while (app_->playbackSession().isLoading() && timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir settingsDir_;
    std::shared_ptr<OfflineTileFetcher> fetcher_;
    std::unique_ptr<Application> app_;
    QList<QUrl> opened_;
    int quits_ = 0; // the program asked to end
    // Which addresses open; a computer without a browser opens none.
    std::function<bool(const QUrl&)> opens_ = [](const QUrl&) { return true; };
};

} // namespace camdeck::testing
