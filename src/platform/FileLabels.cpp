// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileLabels.h"

#include "platform/AppleDouble.h"
#include "platform/AtomicFile.h"
#include "platform/FileErrors.h"
#include "platform/UserTags.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace camdeck::platform {
namespace {

// No sidecar macOS writes comes near this; anything larger is not read (nor overwritten).
constexpr qint64 maxSidecarSize = 64 * 1024 * 1024;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

std::optional<struct stat> statNoFollow(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool checkItemExists(const QString& itemPath, QString* error) {
    if (statNoFollow(itemPath))
        return true;
    setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot read %1: %2"), itemPath, errno);
    return false;
}

// macOS records the item's inode number in a new sidecar.
quint32 debugTagFor(const QString& itemPath) {
    const auto st = statNoFollow(itemPath);
    return st ? quint32(st->st_ino) : 0;
}

struct LoadedSidecar {
    bool exists = false;
    bool unusable = false; // something that is no sidecar to read or replace: a folder, a link, a huge file
    std::optional<AppleDouble> parsed;
    QString failure; // why an existing sidecar could not be read
};

// Links are not followed: a link planted on a drive must not make a write land somewhere else.
LoadedSidecar loadSidecar(const QString& path) {
    LoadedSidecar loaded;
    const auto st = statNoFollow(path);
    if (!st)
        return loaded;
    // An empty one (a copy cut short) holds nothing to lose and counts as none.
    loaded.exists = !(S_ISREG(st->st_mode) && st->st_size == 0);
    if (!S_ISREG(st->st_mode) || st->st_size > maxSidecarSize) {
        loaded.unusable = true;
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.failure = fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "Cannot read %1: %2"))
                             .arg(path, file.errorString());
        return loaded;
    }
    loaded.parsed = parseAppleDouble(file.read(maxSidecarSize + 1));
    return loaded;
}

QStringList tagsOf(const AppleDouble& sidecar) {
    const SidecarAttribute* attribute = findAttribute(sidecar, userTagsAttributeName);
    if (!attribute)
        return {};
    return decodeUserTags(attribute->value).value_or(QStringList());
}

// Writes `update` applied to the item's sidecar, or to a fresh one when there is none and the change is
// not the default. A sidecar that cannot be read or that the parser rejects is left untouched: it may
// hold what a Mac keeps there in a form we do not know, and replacing it would lose that.
template <typename Update>
bool updateSidecar(const QString& itemPath, bool isDefault, Update update, QString* error) {
    if (!checkItemExists(itemPath, error))
        return false;
    const QString path = sidecarPath(itemPath);
    const LoadedSidecar loaded = loadSidecar(path);
    if (loaded.unusable) {
        setError(error,
                 fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "Not a metadata file: %1")).arg(path));
        return false;
    }
    if (loaded.exists && !loaded.parsed) {
        setError(error,
                 !loaded.failure.isEmpty()
                     ? loaded.failure
                     : fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform",
                                                       "The metadata file %1 is in a form this program "
                                                       "cannot read; it was left unchanged"))
                           .arg(path));
        return false;
    }
    if (!loaded.parsed && isDefault)
        return true;
    const AppleDouble base =
        loaded.parsed ? *loaded.parsed : *parseAppleDouble(emptyAppleDouble(debugTagFor(itemPath)));
    const std::optional<QByteArray> bytes = update(base);
    if (!bytes) {
        setError(
            error,
            fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "Cannot store metadata in %1")).arg(path));
        return false;
    }
    if (loaded.parsed && *bytes == loaded.parsed->bytes)
        return true;
    return writeFileAtomically(path, *bytes, error);
}

// rename() that never replaces an existing item: footage must not be overwritten by a move.
bool renameNoReplace(const QString& from, const QString& to, QString* error) {
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // The file system cannot do it atomically; check first instead.
        if (statNoFollow(to)) {
            errno = EEXIST;
        } else {
            result = ::rename(f.constData(), t.constData());
        }
    }
    if (result != 0 && error)
        *error = fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "Cannot move %1 to %2: %3"))
                     .arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return result == 0;
}

} // namespace

QString tagName(const QString& entry) {
    const qsizetype newline = entry.indexOf(QLatin1Char('\n'));
    return newline < 0 ? entry : entry.left(newline);
}

QStringList tagNames(const QStringList& entries) {
    QStringList names;
    names.reserve(entries.size());
    for (const QString& entry : entries)
        names.append(tagName(entry));
    return names;
}

QString sidecarPath(const QString& itemPath) {
    const QString clean = QDir::cleanPath(itemPath);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return clean.left(slash + 1) + QStringLiteral("._") + clean.mid(slash + 1);
}

std::optional<FileMetadata> readFileMetadata(const QString& itemPath, QString* error) {
    if (!checkItemExists(itemPath, error))
        return std::nullopt;
    const LoadedSidecar loaded = loadSidecar(sidecarPath(itemPath));
    if (!loaded.parsed)
        return FileMetadata{};
    return FileMetadata{finderLabel(*loaded.parsed), tagsOf(*loaded.parsed)};
}

bool writeLabelNumber(const QString& itemPath, int labelNumber, QString* error) {
    if (labelNumber < 0 || labelNumber > 7) {
        setError(error, fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "Label number %1 is not 0 to 7"))
                            .arg(labelNumber));
        return false;
    }
    return updateSidecar(
        itemPath, labelNumber == 0,
        [&](const AppleDouble& sidecar) -> std::optional<QByteArray> {
            if (finderLabel(sidecar) == labelNumber)
                return sidecar.bytes;
            return withFinderLabel(sidecar, labelNumber);
        },
        error);
}

bool writeTags(const QString& itemPath, const QStringList& entries, QString* error) {
    const quint32 debugTag = debugTagFor(itemPath);
    return updateSidecar(
        itemPath, entries.isEmpty(),
        [&](const AppleDouble& sidecar) -> std::optional<QByteArray> {
            const bool stored = findAttribute(sidecar, userTagsAttributeName) != nullptr;
            if (stored && tagsOf(sidecar) == entries)
                return sidecar.bytes;
            const auto value = entries.isEmpty() ? std::nullopt : std::optional(encodeUserTags(entries));
            return withAttribute(sidecar, userTagsAttributeName, value, debugTag);
        },
        error);
}

bool moveItem(const QString& from, const QString& to, QString* error) {
    if (!checkItemExists(from, error) || !renameNoReplace(from, to, error))
        return false;
    const QString fromSidecar = sidecarPath(from);
    const QString toSidecar = sidecarPath(to);
    if (statNoFollow(fromSidecar)) {
        if (::rename(QFile::encodeName(fromSidecar).constData(), QFile::encodeName(toSidecar).constData()) !=
            0) {
            if (error)
                *error = fileErrorText(QT_TRANSLATE_NOOP("camdeck::platform", "Cannot move %1 to %2: %3"))
                             .arg(fromSidecar, toSidecar, QString::fromLocal8Bit(std::strerror(errno)));
            renameNoReplace(to, from, nullptr); // keep the item and its label together
            return false;
        }
    } else if (statNoFollow(toSidecar)) {
        // A leftover sidecar of an earlier item of that name would lend it its label.
        QFile::remove(toSidecar);
    }
    return true;
}

bool removeItem(const QString& itemPath, QString* error) {
    const auto st = statNoFollow(itemPath);
    if (!st) {
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot remove %1: %2"), itemPath,
                       errno);
        return false;
    }
    // Links are removed themselves, never followed; the system's reason is kept for the user.
    std::error_code failure;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(itemPath).toStdString()), failure);
    if (failure) {
        setSystemError(error, QT_TRANSLATE_NOOP("camdeck::platform", "Cannot remove %1: %2"), itemPath,
                       failure.value());
        return false;
    }
    const QString sidecar = sidecarPath(itemPath);
    if (statNoFollow(sidecar))
        QFile::remove(sidecar);
    return true;
}

} // namespace camdeck::platform
