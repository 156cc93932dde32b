// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For readers that take a path: one file per process (fuzzing jobs and replays run side by side) in
// the temporary folder, rewritten with each input and removed when the process ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <unistd.h>

namespace camdeck::fuzz {

class InputFile {
public:
    explicit InputFile(const QString& name)
        : folder_(QDir::tempPath() + QStringLiteral("/camdeck-fuzz-%1").arg(::getpid())) {
        QDir().mkpath(folder_);
        path_ = folder_ + u'/' + name;
    }
    ~InputFile() { QDir(folder_).removeRecursively(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const QString& path() const { return path_; }
    std::string localPath() const { return QFile::encodeName(path_).toStdString(); }

    void write(const std::uint8_t* data, std::size_t size) const {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            __builtin_trap(); // the harness itself failed: no input may be skipped unnoticed
    }

private:
    QString folder_;
    QString path_;
};

} // namespace camdeck::fuzz
