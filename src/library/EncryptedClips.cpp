// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EncryptedClips.h"

#include <QCoreApplication>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace camdeck {

namespace {

// Closes the descriptor on every path out.
struct FileDescriptor {
    // Negative when the open failed, and then there is nothing to close.
    int fd;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool isEncryptedClipFile(const QByteArray& nativePath) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    const FileDescriptor file{::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat info {};
    // The type is taken from the open descriptor, so it describes the very file that is read
    // below.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::array<char, 8> head{};
    // A failed or short read counts as not encrypted: a 5-byte file returns 5 instead of 8.
    if (::pread(file.fd, head.data(), head.size(), 0) != static_cast<ssize_t>(head.size()))
        return false;
    // The first four bytes are the box's size, which varies, so they are skipped. A file starting
    // 00 00 00 20 "ftyp" compares equal and gives false.
    return std::memcmp(head.data() + 4, "ftyp", 4) != 0;
}

// The size test must come first, because first() needs that many characters. Being strict, it also
// turns down a name that is nothing but the stamp.
bool hasClipName(QStringView name, const FileNameFormatters& formatters) {
    return name.size() > minuteStampLength &&
           formatters[minuteFormatIndex].parse(name.first(minuteStampLength)).has_value();
}

// Only a count of 1 takes the singular text; 0 would take the plural.
QString encryptedClipsNotice(int count) {
    const QString found =
        count == 1
            ? QCoreApplication::translate("EncryptedClips", "1 encrypted clip was found and is not listed")
            : QCoreApplication::translate("EncryptedClips",
                                          "%1 encrypted clips were found and are not listed")
                  .arg(count);
    return found + QCoreApplication::translate(
                       "EncryptedClips",
                       ": the car encrypted them, and only the car's maker has the keys. To record "
                       "playable clips, turn off Controls > Safety > Encrypt Dashcam Recordings "
                       "in the car.");
}

} // namespace camdeck
