// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the long-running commands (export, transcode) share: finding the video a "url" names, a
// progress display (a bar redrawn in place on a terminal, one line per whole percent otherwise, both on
// standard error) and Ctrl-C turned into a call on the main thread.

#include "library/TableRow.h"

#include <QString>
#include <functional>

namespace camdeck::cli {

inline constexpr int successExitStatus = 0;
inline constexpr int failureExitStatus = 1;

// Scans FOLDER and returns the video whose "url" (as `camdeck-cli scan --json` prints it) is `url`;
// null, with a message on standard error, when the folder or the video cannot be found.
TableRowPtr findVideo(const QString& command, const QString& folder, const QString& url);

class ProgressOutput {
public:
    explicit ProgressOutput(QString label);
    void setLabel(const QString& label);
    void setPercent(double percent);
    // Ends the bar's line (on a terminal) so that later messages start on a line of their own.
    void finish();

private:
    void draw();

    QString label_;
    bool terminal_;
    int shown_ = -1;
    double percent_ = 0;
};

// Keeps the camdeck.* warnings and the encoders' own log off the terminal.
void quietDiagnostics();
// Shows every camdeck.* log line on standard error (--verbose).
void verboseDiagnostics();

// Calls `onInterrupt` on the main thread when the user presses Ctrl-C (or the process gets SIGTERM);
// a second Ctrl-C while the first is handled ends the process at once.
void onInterrupt(std::function<void()> onInterrupt);

} // namespace camdeck::cli
