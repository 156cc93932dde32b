// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A directory's entries straight from the file system, without hidden entries (names starting with a
// dot, which also keeps out the "._" sidecars) and without links, and with at most one stat per entry:
// the entry type comes from readdir, and only file systems that do not report types cost a stat.
//
// Links are left out because a drive is input from outside: a link on it may lead anywhere on the
// computer (to "/", to the user's files), and what is listed is played, re-encoded, flagged and
// deleted. What the footage folder itself holds is its footage; a link in it is neither listed nor
// entered, whatever it points at.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace camdeck {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    // clang-tidy 14 takes the literal 0 of the comparison it writes for a defaulted <=> for a null pointer.
    friend auto operator<=>(const FileIdentity&,
                            const FileIdentity&) = default; // NOLINT(modernize-use-nullptr)
};

struct DirectoryEntry {
    QString name;          // decoded; lossy when the name is not valid UTF-8
    QByteArray nativeName; // the bytes the file system holds, kept only when they are not UTF-8
    bool isDirectory;      // a directory (never a link: links are not listed)
    bool hasUtf8Name;
};

class DirectoryListing {
public:
    // Opens the directory; none when it cannot be opened (missing, not a directory, no permission).
    static std::optional<DirectoryListing> open(const QByteArray& nativePath);
    static std::optional<DirectoryListing> open(const QString& path);

    DirectoryListing(DirectoryListing&&) noexcept;
    DirectoryListing& operator=(DirectoryListing&&) noexcept;
    ~DirectoryListing();

    // Device and inode of the directory itself, to notice one reached twice through links.
    FileIdentity identity() const { return identity_; }

    // The visible entries other than links, in the order the file system returns them; none when
    // reading fails.
    std::optional<std::vector<DirectoryEntry>> readEntries();

private:
    struct DirCloser {
        void operator()(void* dir) const;
    };
    DirectoryListing(void* dir, FileIdentity identity);

    std::unique_ptr<void, DirCloser> dir_;
    FileIdentity identity_;
};

// Absolute paths of the visible entries of a directory (links left out), in listing order; none when
// listing fails.
std::optional<std::vector<QString>> listDirectoryPaths(const QString& path);

} // namespace camdeck
