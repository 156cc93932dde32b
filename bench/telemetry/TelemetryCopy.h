// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Footage for the benchmarks that need the car's telemetry in existing camera files: a stream copy of
// a file with the scripted drive's SEI unit (4-byte length prefix) put before each picture.

#include <QString>

namespace camdeck::bench {

bool copyWithTelemetry(const QString& source, const QString& target);

} // namespace camdeck::bench
