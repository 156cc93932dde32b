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
    const int spare = total - static_cast<int>(weights.size());
    const std::int64_t sum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
    if (spare <= 0 || sum <= 0) {
        return shares;
    }
    // Largest remainders, in whole numbers so equal cameras get equal shares: the whole shares first,
    // then one more each for the largest leftovers (the first camera first among equals).
    std::vector<std::pair<std::int64_t, std::size_t>> leftovers;
    int given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const std::int64_t scaled = static_cast<std::int64_t>(spare) * weights[i];
        shares[i] += static_cast<int>(scaled / sum);
        given += static_cast<int>(scaled / sum);
        leftovers.emplace_back(scaled % sum, i);
    }
    std::stable_sort(leftovers.begin(), leftovers.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; given < spare && k < leftovers.size(); ++k, ++given) {
        ++shares[leftovers[k].second];
    }
    return shares;
}

} // namespace camdeck::media
