// SPDX-License-Identifier: GPL-3.0-or-later
// The frame code must survive what happens to a picture between the generator and a test: encoding,
// decoding, scaling down and range conversion; and it must not be seen where there is none.

#include "OutsideReader.h"
#include "make-footage/CameraFile.h"
#include "make-footage/FrameCode.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace camdeck::footage {
namespace {

// Draws numbered frame codes into pictures, changes the pictures, and checks that the same number
// reads back, or -1 where a code is absent, too small or altered. codedPicture fills a coloured
// background first and draws the code over it, so the drawing order matters. All but the last test
// work in memory, on a QImage or on a bare luma plane with its own stride. The last one writes a
// real video and reads its frames back as luma or RGB bytes.
QImage codedPicture(int width, int height, std::int64_t index) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 40, 160));
    drawFrameCode(image, index);
    return image;
}

// Full-range grey levels squeezed into 16..235, as a limited-range conversion does.
QImage limitedRange(const QImage& image) {
    // The conversion guarantees four bytes a pixel, which the QRgb cast below depends on.
    // scanLine() detaches the copy, so the caller's picture keeps its full range.
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Integer arithmetic rounds down: 0 becomes 16, 255 becomes 235, and 128 becomes 16 +
            // 109 = 125.
            auto squeeze = [](int v) { return 16 + v * 219 / 255; };
            line[x] = qRgb(squeeze(qRed(line[x])), squeeze(qGreen(line[x])), squeeze(qBlue(line[x])));
        }
    }
    return out;
}

TEST(FrameCode, ReadsBackEveryIndexAtFullAndReducedSizes) {
    for (const std::int64_t index :
         {std::int64_t(0), std::int64_t(1), std::int64_t(2159), std::int64_t(123456), kMaxFrameIndex}) {
        const QImage picture = codedPicture(320, 240, index);
        EXPECT_EQ(decodeFrameIndex(picture), index);
        EXPECT_EQ(decodeFrameIndex(picture.scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  index);
        const QImage large = codedPicture(640, 480, index);
        EXPECT_EQ(decodeFrameIndex(large.scaled(80, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  index);
        // Nearest-neighbour scaling with a step of 640 / 120, about 5.33 source pixels, so the
        // sampled pixels do not fall evenly inside the cells and no averaging helps.
        EXPECT_EQ(decodeFrameIndex(large.scaled(120, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation)),
                  index);
        EXPECT_EQ(decodeFrameIndex(limitedRange(picture)), index);
        EXPECT_EQ(decodeFrameIndex(picture.convertToFormat(QImage::Format_RGB888)), index);
    }
}

TEST(FrameCode, LumaPlaneAndImageCarryTheSameCode) {
    // The stride is four bytes longer than the width. Code that stepped by 96 instead of 100 would
    // drift four pixels further on every row.
    const int width = 96, height = 64, stride = 100;
    std::vector<std::uint8_t> luma(std::size_t(stride) * height, 77);
    drawFrameCode(luma.data(), width, height, stride, 4242);
    EXPECT_EQ(decodeFrameIndex(luma.data(), width, height, stride), 4242);
    // This QImage wraps the vector's bytes without copying them, so luma has to outlive it.
    const QImage grey(luma.data(), width, height, stride, QImage::Format_Grayscale8);
    EXPECT_EQ(decodeFrameIndex(grey), 4242);
}

TEST(FrameCode, IndicesBeyondTheCodeWrapAround) {
    // The codes run from 0 to kMaxFrameIndex, so one past the end is 0 again and six past the end
    // is 5.
    EXPECT_EQ(decodeFrameIndex(codedPicture(160, 120, kMaxFrameIndex + 6)), 5);
}

TEST(FrameCode, PicturesWithoutACodeGiveMinusOne) {
    QImage flat(320, 240, QImage::Format_RGB32);
    flat.fill(Qt::gray);
    EXPECT_EQ(decodeFrameIndex(flat), -1);

    QImage noise(320, 240, QImage::Format_RGB32);
    // The fixed seed gives the same noise on every run, so the result cannot change from one run
    // to the next.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.bounded(2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    EXPECT_EQ(decodeFrameIndex(noise), -1);

    EXPECT_EQ(decodeFrameIndex(QImage()), -1);
    // Six pixels across are fewer than the eight columns of the code, so there is nothing left to
    // sample.
    EXPECT_EQ(decodeFrameIndex(codedPicture(320, 240, 99).scaled(6, 4)), -1);
    EXPECT_EQ(decodeFrameIndex(nullptr, 10, 10, 10), -1);
}

TEST(FrameCode, OneFlippedCellIsCaughtByTheCheck) {
    QImage picture = codedPicture(320, 240, 1000);
    const QRect code = frameCodeRect(320, 240);
    // Second cell of the second row: a data cell.
    const QRect cell(code.x() + code.width() / 8, code.y() + code.height() / 4, code.width() / 8,
                     code.height() / 4);
    // The cell's present colour is read at its centre and then inverted, so the test works
    // whichever value index 1000 puts there.
    const bool white = qGray(picture.pixel(cell.center())) > 128;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            picture.setPixel(x, y, white ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    EXPECT_EQ(decodeFrameIndex(picture), -1);
}

// Through a real H.264 encode and ffmpeg's decoder, at full size, a quarter and in limited range, and
// through both decoders (luma plane and RGB picture).
TEST(FrameCode, SurvivesEncodeDecodeScaleAndRange) {
    QTemporaryDir dir;
    const QString path = dir.filePath("front.mp4");
    CameraFileRecipe recipe;
    recipe.width = 320;
    recipe.height = 240;
    recipe.frameCount = 40;
    recipe.firstFrameIndex = 5000;
    recipe.startTime = QDateTime(QDate(2021, 5, 1), QTime(12, 34));
    ASSERT_TRUE(writeCameraFile(path, recipe).ok);

    struct Case {
        testing::DecodeOptions options;
        const char* name;
    };
    const Case cases[] = {{{320, 240, false, false}, "full size"},
                          {{80, 60, false, false}, "quarter"},
                          {{80, 60, true, false}, "quarter, limited range"},
                          {{160, 120, true, true}, "half, limited range, RGB"}};
    for (const Case& c : cases) {
        const auto frames = testing::decodeFrames(path, c.options);
        // An assertion rather than an expectation, because the loop below indexes 40 frames
        // without checking.
        ASSERT_EQ(frames.size(), 40u) << c.name;
        for (int i = 0; i < 40; ++i) {
            const auto* data = reinterpret_cast<const std::uint8_t*>(frames[i].constData());
            // Rows are packed without padding: 3 * 160 = 480 bytes for RGB, and one byte a pixel
            // for luma. The QImage only borrows the frame's bytes, which stay alive in frames.
            const std::int64_t index =
                c.options.rgb ? decodeFrameIndex(QImage(data, c.options.width, c.options.height,
                                                        3 * c.options.width, QImage::Format_RGB888))
                              : decodeFrameIndex(data, c.options.width, c.options.height, c.options.width);
            EXPECT_EQ(index, 5000 + i) << c.name << ", frame " << i;
        }
    }
}

} // namespace
} // namespace camdeck::footage
