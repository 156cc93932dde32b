// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export and re-encode commands of the window: their menu items, the sheets behind them, and the
// hand-over between the two when an export fails and is tried again on re-encoded footage. Both
// commands work on the video loaded in the player and are disabled while none is loaded; several
// videos (selected rows, a calendar day) are exported as one movie of their minutes in time order.

#include "library/TableRow.h"

#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace camdeck {

class ExportSheets;
class TranscodeSheets;
class WindowPlaybackSession;
struct ExportVideoState;

class ExportCommands : public QObject {
    Q_OBJECT
public:
    // `selectionHandling` is the list's: it loads the selected video again from its start.
    ExportCommands(QWidget* window, WindowPlaybackSession& playback, QAction* exportItem,
                   QAction* transcodeItem, std::function<void()> selectionHandling,
                   QObject* parent = nullptr);
    ~ExportCommands() override;

    // After the menus' own validation: the two items stay off while no video is loaded, and
    // re-encoding also while exports are running or waiting.
    void restrictToLoadedVideo();
    bool videoLoaded() const;
    // Opens the export sheet for one movie of every minute of `rows`, each once, in time order.
    void exportAsOneMovie(const std::vector<TableRowPtr>& rows);

    ExportSheets& exportSheets() const { return *exportSheets_; }
    TranscodeSheets& transcodeSheets() const { return *transcodeSheets_; }

signals:
    // Whether a video is loaded changed; the menus should be validated again.
    void commandsChanged();

private:
    void readCurrentVideo(ExportVideoState& state) const;

    WindowPlaybackSession& playback_;
    QAction* exportItem_;
    QAction* transcodeItem_;
    ExportSheets* exportSheets_ = nullptr;
    TranscodeSheets* transcodeSheets_ = nullptr;
};

} // namespace camdeck
