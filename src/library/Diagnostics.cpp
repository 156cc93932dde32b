// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Diagnostics.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace camdeck {

namespace {

// Held while a line is written and while the writer is replaced. Recursive, so that a writer which
// prints a line of its own does not wait for itself.
std::recursive_mutex& writerMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

DiagnosticWriter& currentWriter() {
    static DiagnosticWriter writer;
    return writer;
}

} // namespace

void printDiagnostic(const QString& line) {
    std::lock_guard lock(writerMutex());
    if (const auto& writer = currentWriter()) {
        writer(line);
        return;
    }
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

DiagnosticWriter setDiagnosticWriter(DiagnosticWriter writer) {
    std::lock_guard lock(writerMutex());
    return std::exchange(currentWriter(), std::move(writer));
}

} // namespace camdeck
