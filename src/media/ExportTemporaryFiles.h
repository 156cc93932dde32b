// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files an export writes next to its destination before the movie is complete: the temporary movie
// ".trip.mp4.<12 hex digits>.part" and, for a chunked export, each chunk's movie beside it, named
// after it with ".chunk<N>". A running export holds a lock on its temporary movie, so that files a
// crashed export left behind can be told from those of an export still running.

#include <optional>
#include <string>

namespace camdeck::media {

class ExportTemporaryFile {
public:
    // Creates a temporary movie of this export's own next to `outputPath` (never one another export
    // has) and locks it; none when no file can be made there.
    static std::optional<ExportTemporaryFile> reserve(const std::string& outputPath);
    ~ExportTemporaryFile(); // lets go of the lock; the file itself is the export's to rename or remove
    ExportTemporaryFile(ExportTemporaryFile&& other) noexcept;
    ExportTemporaryFile& operator=(ExportTemporaryFile&&) = delete;
    ExportTemporaryFile(const ExportTemporaryFile&) = delete;

    const std::string& path() const { return path_; }
    // Chunk `index`'s movie.
    std::string chunkPath(std::size_t index) const;

private:
    ExportTemporaryFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::string path_;
    int fd_ = -1;
};

// When `fileName` is the name of a temporary movie or chunk movie an export to a destination called
// `destinationName` makes, the name of that export's temporary movie; otherwise none. Only names of
// exactly that form match, never a name that merely contains one.
std::optional<std::string> exportTemporaryOwner(const std::string& destinationName,
                                                const std::string& fileName);

// Removes the temporary and chunk movies next to `outputPath` that exports to it left behind when they
// were killed: those whose temporary movie is gone or no longer locked by a running export.
void removeExportLeftovers(const std::string& outputPath);

} // namespace camdeck::media
