// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which camera files an export shows at a moment of its output, and where in each: its
// composition's tracks in order (the front camera or the one camera exported first), each segment
// that covers the moment giving its file and the time in it.

#include "media/Composition.h"

#include <QString>
#include <vector>

namespace camdeck::telemetry {

struct CompositionSource {
    QString path;
    media::MediaTime fileTime;
};

class CompositionSources {
public:
    explicit CompositionSources(const media::Composition& composition);

    // In track order; none in a gap.
    std::vector<CompositionSource> at(media::MediaTime outputTime) const;

private:
    std::vector<std::vector<media::CompositionSegment>> tracks_;
};

} // namespace camdeck::telemetry
