// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ExportTemporaryFiles.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace camdeck::media {

namespace {

// Gives an export a hidden, uniquely named file beside its destination and later clears away those
// that dead exports left. The open descriptor holds an flock for as long as the owning object
// lives, and the cleanup takes a file as abandoned when that lock can be had. Names are built in
// one place and parsed in another, so the tag length and suffixes must change in both together.
constexpr std::size_t tagLength = 12; // hex digits between the destination's name and ".part"
const std::string partSuffix = ".part";
const std::string chunkInfix = ".chunk";

bool isLowerHex(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
}

bool allDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// True when the temporary movie at `path` is locked by a running export; a file that cannot be opened
// counts as locked, so nothing is removed on a guess.
bool lockedByARunningExport(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A movie that no longer exists has no running export, so chunk files left without it can
        // still be removed.
        return errno != ENOENT;
    }
    // Does not wait: a refused lock is the answer. flock belongs to the open file, so this also
    // detects an export running in this same process.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd); // closing lets go of a lock taken here
    return locked;
}

} // namespace

std::optional<ExportTemporaryFile> ExportTemporaryFile::reserve(const std::string& outputPath) {
    const std::filesystem::path path(outputPath);
    static std::atomic<unsigned> counter = 0;
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[32];
        const unsigned serial = (counter++ + static_cast<unsigned>(::getpid())) & 0xffffu;
        // Eight random hex digits and four from the serial make the twelve of tagLength; zero
        // padding keeps that length for small values.
        std::snprintf(tag, sizeof tag, "%08x%04x", device(), serial);
        const std::string candidate =
            (path.parent_path() / ("." + path.filename().string() + "." + tag + partSuffix)).string();
        // O_EXCL makes creation fail if the name exists, so two exports never share a file.
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding
        // the lock on.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX); // a new file nobody else holds: at once
            return ExportTemporaryFile(candidate, fd);
        }
        // Only a taken name is worth another tag; a missing folder or denied permission would fail
        // the same way again.
        if (errno != EEXIST) {
            break;
        }
    }
    return std::nullopt;
}

ExportTemporaryFile::ExportTemporaryFile(ExportTemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    // Leaves the moved-from object nothing to close, otherwise its destructor would release the
    // lock early.
    other.fd_ = -1;
}

ExportTemporaryFile::~ExportTemporaryFile() {
    // Releases the lock but leaves the file itself in place.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string ExportTemporaryFile::chunkPath(std::size_t index) const {
    return path_ + chunkInfix + std::to_string(index);
}

std::optional<std::string> exportTemporaryOwner(const std::string& destinationName,
                                                const std::string& fileName) {
    const std::string prefix = "." + destinationName + ".";
    if (destinationName.empty() || fileName.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const std::size_t tagEnd = prefix.size() + tagLength;
    // The length is tested first, which keeps the iterators below within the name.
    if (fileName.size() < tagEnd + partSuffix.size() ||
        !std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                     fileName.begin() + static_cast<std::ptrdiff_t>(tagEnd), isLowerHex) ||
        fileName.compare(tagEnd, partSuffix.size(), partSuffix) != 0) {
        return std::nullopt;
    }
    // For destination "a.mp4", ".a.mp4.0123456789ab.part.chunk2" yields the owner
    // ".a.mp4.0123456789ab.part"; the rest must be empty or a chunk number.
    const std::string owner = fileName.substr(0, tagEnd + partSuffix.size());
    const std::string rest = fileName.substr(owner.size());
    if (rest.empty() ||
        (rest.compare(0, chunkInfix.size(), chunkInfix) == 0 && allDigits(rest.substr(chunkInfix.size())))) {
        return owner;
    }
    return std::nullopt;
}

void removeExportLeftovers(const std::string& outputPath) {
    const std::filesystem::path destination(outputPath);
    const std::filesystem::path folder = destination.parent_path().empty() ? "." : destination.parent_path();
    std::error_code error;
    std::vector<std::filesystem::path> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const std::optional<std::string> owner = exportTemporaryOwner(destination.filename().string(), name);
        // A chunk file is judged by the lock on its owner, not on itself. Paths are gathered first
        // so that the folder does not change while it is being read.
        if (owner && entry.is_regular_file(error) && !lockedByARunningExport((folder / *owner).string())) {
            leftovers.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& path : leftovers) {
        // A failed removal is ignored and the remaining files are still tried.
        std::filesystem::remove(path, error);
    }
}

} // namespace camdeck::media
