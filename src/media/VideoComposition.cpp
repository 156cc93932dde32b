// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/VideoComposition.h"

namespace camdeck::media {

// Scans in list order, so where time ranges overlap the earlier instruction wins; the result
// points into the vector and holds only until that changes.
const VideoCompositionInstruction* VideoComposition::instructionAt(MediaTime time) const {
    for (const VideoCompositionInstruction& instruction : instructions) {
        if (instruction.timeRange.containsTime(time)) {
            return &instruction;
        }
    }
    return nullptr;
}

} // namespace camdeck::media
