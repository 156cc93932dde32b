#include "library/Diagnostics.h"

#include <cstdio>
#include <utility>

namespace camdeck {

namespace {

DiagnosticWriter& currentWriter() {
    static DiagnosticWriter writer;
    return writer;
}

} // namespace

void printDiagnostic(const QString& line) {
    if (const auto& writer = currentWriter()) {
        writer(line);
        return;
    }
    const QByteArray text = line.toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

DiagnosticWriter setDiagnosticWriter(DiagnosticWriter writer) {
    return std::exchange(currentWriter(), std::move(writer));
}

} // namespace camdeck
