// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens the files a frame source will read next on a thread of their own, so the decode thread does
// not stop at a minute boundary for the demuxer's probing (tens of milliseconds even from a warm
// cache, longer from a USB drive). A file is opened ahead once; the decode thread takes it when it
// gets there, and waits only if the opening is still under way.

#include "media/FFmpegHandles.h"

#include <future>
#include <string>
#include <vector>

namespace camdeck::media {

class FileReadAhead {
public:
    FileReadAhead() = default;
    ~FileReadAhead(); // waits for the openings under way
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    // Starts opening `path` unless it is opened or being opened already (`parameterSetSource` as for
    // openInput).
    void prepare(const std::string& path, const std::string& parameterSetSource = {});
    // The file opened ahead for `path` (waiting for it when still being opened); null when it was
    // never prepared or could not be opened.
    InputFormatContextPtr take(const std::string& path);

    // How many files were handed out opened ahead (for tests and benchmarks).
    int filesTaken() const { return filesTaken_; }

private:
    struct Opening {
        std::string path;
        std::future<InputFormatContextPtr> context;
    };
    void dropFinishedBeyond(std::size_t kept);

    std::vector<Opening> openings_;
    int filesTaken_ = 0;
};

} // namespace camdeck::media
