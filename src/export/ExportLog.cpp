// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportLog.h"

namespace camdeck {

Q_LOGGING_CATEGORY(lcExport, "camdeck.export", QtWarningMsg)

} // namespace camdeck
