// SPDX-License-Identifier: GPL-3.0-or-later
// The files an export makes next to its destination before the movie is complete, and the sweep that
// removes those a killed export left: exactly the names exports make, never a file of the user's, and
// never the files of an export still running.

#include "media/ExportTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

struct NameCase {
    const char* fileName;
    const char* owner; // expected; null: not an export's file
};

class ExportTemporaryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportTemporaryNames, MatchOnlyTheExactFormOfAnExportsFiles) {
    const NameCase& c = GetParam();
    const std::optional<std::string> owner = exportTemporaryOwner("trip.mp4", c.fileName);
    if (c.owner) {
        ASSERT_TRUE(owner.has_value()) << c.fileName;
        EXPECT_EQ(*owner, c.owner);
    } else {
        EXPECT_FALSE(owner.has_value()) << c.fileName << " matched as " << owner.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExportTemporaryNames,
    ::testing::Values(NameCase{".trip.mp4.0123456789ab.part", ".trip.mp4.0123456789ab.part"},
                      NameCase{".trip.mp4.0123456789ab.part.chunk0", ".trip.mp4.0123456789ab.part"},
                      NameCase{".trip.mp4.0123456789ab.part.chunk12", ".trip.mp4.0123456789ab.part"},
                      NameCase{"trip.mp4", nullptr}, NameCase{".trip.mp4.0123456789ab.part.chunk", nullptr},
                      NameCase{".trip.mp4.0123456789ab.part.chunk1x", nullptr},
                      NameCase{".trip.mp4.0123456789ab.partial", nullptr},
                      NameCase{".trip.mp4.0123456789ab.part.mp4", nullptr},
                      NameCase{".trip.mp4.0123456789AB.part", nullptr},
                      NameCase{".trip.mp4.01234567.part", nullptr},
                      NameCase{".trip.mp4.0123456789abc.part", nullptr},
                      NameCase{"x.trip.mp4.0123456789ab.part", nullptr},
                      NameCase{".other.mp4.0123456789ab.part", nullptr},
                      NameCase{".trip.mp4.mp4.0123456789ab.part", nullptr}));

class ExportLeftovers : public ::testing::Test {
protected:
    void touch(const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QStringList files() const {
        QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }
    std::string destination() const { return dir.filePath("trip.mp4").toStdString(); }
    QTemporaryDir dir;
};

TEST_F(ExportLeftovers, RemovesWhatAKilledExportLeftAndNothingElse) {
    // A killed export: its temporary movie, unlocked, and chunks; and chunks whose movie is gone.
    touch(".trip.mp4.00000000000a.part");
    touch(".trip.mp4.00000000000a.part.chunk0");
    touch(".trip.mp4.00000000000a.part.chunk1");
    touch(".trip.mp4.00000000000b.part.chunk2");
    // The user's files, some with names close to an export's.
    const QStringList theUsers{"trip.mp4",
                               ".trip.mp4.00000000000c.partial",
                               ".trip.mp4.notes.part",
                               "trip.mp4.00000000000d.part",
                               ".trip.mp4.00000000000e.part.chunk1.mp4",
                               ".other.mp4.00000000000f.part"};
    for (const QString& name : theUsers) {
        touch(name);
    }
    // An export to the same destination that is still running.
    const std::optional<ExportTemporaryFile> running = ExportTemporaryFile::reserve(destination());
    ASSERT_TRUE(running);
    QFile chunk(QString::fromStdString(running->chunkPath(0)));
    ASSERT_TRUE(chunk.open(QIODevice::WriteOnly));
    chunk.close();

    removeExportLeftovers(destination());

    QStringList expected = theUsers;
    expected << QFileInfo(QString::fromStdString(running->path())).fileName()
             << QFileInfo(chunk.fileName()).fileName();
    expected.sort();
    EXPECT_EQ(files(), expected);
}

TEST_F(ExportLeftovers, ReservedNamesAreTheExportsOwnAndDistinct) {
    const std::optional<ExportTemporaryFile> first = ExportTemporaryFile::reserve(destination());
    const std::optional<ExportTemporaryFile> second = ExportTemporaryFile::reserve(destination());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path(), second->path());
    for (const ExportTemporaryFile* file : {&*first, &*second}) {
        const std::string name = QFileInfo(QString::fromStdString(file->path())).fileName().toStdString();
        EXPECT_EQ(exportTemporaryOwner("trip.mp4", name), name);
        const std::string chunk =
            QFileInfo(QString::fromStdString(file->chunkPath(3))).fileName().toStdString();
        EXPECT_EQ(exportTemporaryOwner("trip.mp4", chunk), name);
    }
}

} // namespace
} // namespace camdeck::media
