// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Diagnostic lines: plain text, one per line, on standard output unless a tool sends them elsewhere
// (camdeck-cli --json keeps standard output for its JSON).
//
// Any thread may print. Lines are handed to the writer one at a time (never two calls at once), and once
// setDiagnosticWriter has returned, the writer it replaced is never called again: a writer may write to
// things that its owner destroys right after restoring the previous one.

#include <QString>
#include <functional>

namespace camdeck {

using DiagnosticWriter = std::function<void(const QString& line)>;

void printDiagnostic(const QString& line);

// Replaces where lines go and returns the previous writer; an empty writer restores standard output.
// Waits for a line being written at that moment to be done. A writer may print lines itself but must
// not call setDiagnosticWriter.
DiagnosticWriter setDiagnosticWriter(DiagnosticWriter writer);

} // namespace camdeck
