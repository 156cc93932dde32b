#pragma once
// Diagnostic lines: plain text, one per line, on standard output unless a tool sends them elsewhere
// (camdeck-cli --json keeps standard output for its JSON).

#include <QString>
#include <functional>

namespace camdeck {

using DiagnosticWriter = std::function<void(const QString& line)>;

void printDiagnostic(const QString& line);

// Replaces where lines go and returns the previous writer; an empty writer restores standard output.
DiagnosticWriter setDiagnosticWriter(DiagnosticWriter writer);

} // namespace camdeck
