// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DecoderThreads.h"

#include <algorithm>
#include <numeric>
#include <sched.h>
#include <thread>

namespace camdeck::media {

namespace {

// Four 1448 x 938 cameras and a 2896 x 1876 front at rate 4 keep about this many cores busy; more
// threads only add memory and start-up time.
constexpr int largestTotal = 12;

} // namespace

unsigned usableCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&mask));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

int decoderThreadTotal(unsigned cores) {
    return std::clamp(static_cast<int>(cores), 2, largestTotal);
}

std::vector<int> divideDecoderThreads(int total, const std::vector<std::int64_t>& weights) {
    std::vector<int> shares(weights.size(), 1);
    const std::int64_t sum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    if (total <= 0 || sum <= 0) {
        return shares;
    }
    // Each camera's share rounded to the nearest whole thread, at least one: a camera with several
    // times the pixels of the others keeps its frame threads even when there are more cameras than
    // cores (a front camera on one thread could not decode and convert at twice real time).
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const std::int64_t scaled = static_cast<std::int64_t>(total) * weights[i];
        shares[i] = std::max(1, static_cast<int>((2 * scaled + sum) / (2 * sum)));
    }
    return shares;
}

} // namespace camdeck::media
