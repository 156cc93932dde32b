// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collects the diagnostic lines printed while it exists, from any thread, and puts the previous writer
// back when it goes. In a fixture, declare it before anything that starts workers, so that it goes
// after them; even so, no line is added once its destructor has returned.

#include "library/Diagnostics.h"

#include <QStringList>
#include <mutex>

namespace camdeck::testing {

class DiagnosticCapture {
public:
    DiagnosticCapture()
        : previous_(setDiagnosticWriter([this](const QString& line) {
              std::lock_guard lock(mutex_);
              lines_.append(line);
          })) {}
    ~DiagnosticCapture() { setDiagnosticWriter(std::move(previous_)); }
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    // A copy, safe to read while workers print.
    QStringList lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const QString& line) const { return lines().contains(line); }
    bool sawLineStartingWith(const QString& start) const {
        for (const QString& line : lines()) {
            if (line.startsWith(start)) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
    DiagnosticWriter previous_; // last: the writer above is installed once the lines exist
};

} // namespace camdeck::testing
