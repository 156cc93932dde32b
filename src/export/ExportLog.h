// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// camdeck.export: the log of exporting a video into one movie. Debug and info lines are off unless
// QT_LOGGING_RULES turns them on, e.g. QT_LOGGING_RULES="camdeck.*.debug=true".

#include <QLoggingCategory>

namespace camdeck {

Q_DECLARE_LOGGING_CATEGORY(lcExport)

} // namespace camdeck
