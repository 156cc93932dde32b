// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/DirectoryListing.h"

#include <QFile>
#include <QUtf8StringView>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace camdeck {

// Opens a directory, records its device and inode, and turns its stream into a list of decoded
// names. The stream is kept as a plain void pointer and cast back where it is used or closed. Both
// steps of opening that can fail come before the object is built, so a listing starts with an open
// stream and a known identity. readEntries uses the stream up without rewinding it, so one listing
// is meant to be read once.
void DirectoryListing::DirCloser::operator()(void* dir) const {
    closedir(static_cast<DIR*>(dir));
}

DirectoryListing::DirectoryListing(void* dir, FileIdentity identity) : dir_(dir), identity_(identity) {}
DirectoryListing::DirectoryListing(DirectoryListing&&) noexcept = default;
DirectoryListing& DirectoryListing::operator=(DirectoryListing&&) noexcept = default;
DirectoryListing::~DirectoryListing() = default;

std::optional<DirectoryListing> DirectoryListing::open(const QByteArray& nativePath) {
    DIR* dir = opendir(nativePath.constData());
    if (!dir)
        return std::nullopt;
    struct stat info {};
    // Asks the open stream, not the path, so the identity belongs to the directory that is read
    // even if the path is replaced meanwhile.
    if (fstat(dirfd(dir), &info) != 0) {
        // No object owns the stream yet, so it is closed by hand.
        closedir(dir);
        return std::nullopt;
    }
    return DirectoryListing(dir, FileIdentity{info.st_dev, info.st_ino});
}

std::optional<DirectoryListing> DirectoryListing::open(const QString& path) {
    return open(QFile::encodeName(path));
}

std::optional<std::vector<DirectoryEntry>> DirectoryListing::readEntries() {
    DIR* dir = static_cast<DIR*>(dir_.get());
    std::vector<DirectoryEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure, and changes errno only on failure.
        // A value left by an earlier call would make a normal end look like an error.
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            if (errno != 0)
                return std::nullopt;
            break;
        }
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_LNK)
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            // The entry itself, not what it points at; one gone since the listing is a plain entry.
            struct stat info {};
            const bool known = fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
            if (known && S_ISLNK(info.st_mode))
                continue;
            isDirectory = known && S_ISDIR(info.st_mode);
        }
        const QByteArrayView nativeName(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)));
        const bool utf8 = QUtf8StringView(nativeName.data(), nativeName.size()).isValidUtf8();
        if (utf8)
            entries.push_back({QString::fromUtf8(nativeName), {}, isDirectory, true});
        else
            entries.push_back(
                {QFile::decodeName(nativeName.toByteArray()), nativeName.toByteArray(), isDirectory, false});
    }
    return entries;
}

// A failure part-way through gives none, not a shortened list; an empty directory gives an empty
// vector.
std::optional<std::vector<QString>> listDirectoryPaths(const QString& path) {
    auto listing = DirectoryListing::open(path);
    if (!listing)
        return std::nullopt;
    auto entries = listing->readEntries();
    if (!entries)
        return std::nullopt;
    std::vector<QString> paths;
    paths.reserve(entries->size());
    for (const DirectoryEntry& entry : *entries)
        paths.push_back(path + u'/' + entry.name);
    return paths;
}

} // namespace camdeck
