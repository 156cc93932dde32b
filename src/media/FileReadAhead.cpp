// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FileReadAhead.h"

#include "media/SegmentDecoder.h"

#include <algorithm>
#include <chrono>

namespace camdeck::media {

namespace {

// The next file and one the source skipped back or forth from; more are not worth keeping open.
constexpr std::size_t keptOpenings = 2;

} // namespace

FileReadAhead::~FileReadAhead() = default; // a std::async future waits for its thread

void FileReadAhead::prepare(const std::string& path, const std::string& parameterSetSource) {
    if (path.empty() ||
        std::any_of(openings_.begin(), openings_.end(), [&](const Opening& o) { return o.path == path; })) {
        return;
    }
    dropFinishedBeyond(keptOpenings - 1);
    openings_.push_back({path, std::async(std::launch::async, [path, parameterSetSource] {
                             return openInput(path, parameterSetSource, decoderProbe);
                         })});
}

InputFormatContextPtr FileReadAhead::take(const std::string& path) {
    const auto found =
        std::find_if(openings_.begin(), openings_.end(), [&](const Opening& o) { return o.path == path; });
    if (found == openings_.end()) {
        return nullptr;
    }
    InputFormatContextPtr context = found->context.get();
    openings_.erase(found);
    filesTaken_ += context ? 1 : 0;
    return context;
}

// Drops the oldest openings that have finished until at most `kept` are left; one still under way is
// kept rather than waited for (dropping a std::async future would block until the file is open).
void FileReadAhead::dropFinishedBeyond(std::size_t kept) {
    for (auto it = openings_.begin(); openings_.size() > kept && it != openings_.end();) {
        if (it->context.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            it = openings_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace camdeck::media
