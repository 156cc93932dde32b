// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixtures for the library tests: a throw-away footage tree (and ScopedTimeZone, a time zone set for
// one test).

#include "ScopedTimeZone.h"
#include "library/Camera.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <initializer_list>
#include <optional>

namespace camdeck::testing {

class FootageTree {
public:
    FootageTree() = default;
    FootageTree(const FootageTree&) = delete;
    // QDir cannot remove names that are not UTF-8; the standard library removes bytes.
    ~FootageTree() {
        std::error_code error;
        std::filesystem::remove_all(QFile::encodeName(root_).toStdString(), error);
    }

    const QString& root() const { return root_; }
    QString path(const QString& relative) const { return root_ + u'/' + relative; }

    QString dir(const QString& relative) const {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    QString file(const QString& relative, const QByteArray& content = {}) const {
        const QString target = path(relative);
        QDir().mkpath(QFileInfo(target).path());
        QFile out(target);
        if (out.open(QIODevice::WriteOnly))
            out.write(content);
        return target;
    }

    // Empty camera files stamp + suffix in `folder`, one per camera given.
    void minute(const QString& folder, const QString& stamp,
                std::initializer_list<Camera> cameras = {Camera::front, Camera::left, Camera::right,
                                                         Camera::back}) const {
        for (const Camera camera : cameras)
            file(folder + u'/' + stamp + cameraSuffix(camera));
    }

private:
    QTemporaryDir dir_;
    QString root_ = QDir(dir_.path()).canonicalPath();
};

} // namespace camdeck::testing
