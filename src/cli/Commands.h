// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The subcommands of camdeck-cli; each takes the arguments after its name and returns the exit status.

#include <QStringList>

namespace camdeck::cli {

inline constexpr int usageExitStatus = 2;

int runScanCommand(const QStringList& arguments);
int runExportCommand(const QStringList& arguments);
int runTranscodeCommand(const QStringList& arguments);
int runTelemetryCommand(const QStringList& arguments);
int runRecoverCommand(const QStringList& arguments);

} // namespace camdeck::cli
