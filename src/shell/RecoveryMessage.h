// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message after opening a folder in which interrupted re-encodings were finished or undone.

#include <vector>

class QWidget;

namespace camdeck {

struct RecoveredBatch;

// Says what was recovered, one line of detail per batch; nothing when nothing was.
void showRecoveredBatches(QWidget* window, const std::vector<RecoveredBatch>& recovered);

} // namespace camdeck
