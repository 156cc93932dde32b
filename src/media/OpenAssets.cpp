// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/OpenAssets.h"

#include "media/DecoderThreads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace camdeck::media {

// Spreads the opening of files over several threads, the calling one included, which claim paths
// from a shared atomic counter. Each index goes to one thread, and the result vector has its full
// size from the start, so the threads write to separate elements without a lock. With 3 paths and
// 8 threads allowed, two workers start beside the caller.
std::vector<Asset> openAssetsForTiming(const std::vector<std::string>& paths, unsigned threads) {
    std::vector<Asset> assets(paths.size());
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            assets[i] = Asset::openForTiming(paths[i]);
        }
    };
    const std::size_t count =
        std::min<std::size_t>(paths.size(), threads > 0 ? threads : std::max(1u, usableCores()));
    if (count <= 1) {
        work();
        return assets;
    }
    {
        std::vector<std::jthread> workers; // joined at the end of this block, before `assets` is returned
        workers.reserve(count - 1);
        for (std::size_t i = 1; i < count; ++i) {
            workers.emplace_back(work);
        }
        work();
    }
    return assets;
}

} // namespace camdeck::media
