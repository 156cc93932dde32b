// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFootage.h"
#include "media/FrameScaler.h"
#include "media/FrameSource.h"
#include "media/ImageConversion.h"

#include <cstring>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

// A flat picture of one luma value with neutral chroma.
FramePtr flatFrame(AVPixelFormat format, AVColorRange range, int luma) {
    FramePtr frame = makeFrame();
    frame->width = 64;
    frame->height = 32;
    frame->format = format;
    frame->color_range = range;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    for (int y = 0; y < frame->height; ++y) {
        std::memset(frame->data[0] + y * frame->linesize[0], luma, frame->width);
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < frame->height / 2; ++y) {
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, frame->width / 2);
        }
    }
    return frame;
}

CompositionTrack trackOf(const std::string& path) {
    Composition composition;
    EXPECT_TRUE(testing::appendFile(*composition.addMutableTrack(), path, MediaTime::zero()));
    return composition.tracks().front();
}

TEST(ImageConversion, KeepsBlacksWhitesAndDarkGreysOfFullAndLimitedRange) {
    // A dark grey tells the ranges apart where black and white alone would only clip: read as the
    // wrong range it comes out crushed (full read as limited) or washed out (limited read as full).
    struct Case {
        const char* name;
        AVPixelFormat format;
        AVColorRange range;
        int luma;
        int gray;
    };
    for (const Case& c : {Case{"yuvj420p black", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, 0, 0},
                          Case{"yuvj420p dark", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, 40, 40},
                          Case{"yuvj420p white", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, 255, 255},
                          Case{"full dark", AV_PIX_FMT_YUV420P, AVCOL_RANGE_JPEG, 40, 40},
                          Case{"limited black", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 16, 0},
                          Case{"limited dark", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 40, 28},
                          Case{"limited white", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 235, 255}}) {
        const FramePtr frame = flatFrame(c.format, c.range, c.luma);
        ImageConverter converter;
        for (const QSize size : {QSize(), QSize(32, 16)}) {
            const QImage image = converter.convert(*frame, size);
            ASSERT_FALSE(image.isNull()) << c.name;
            const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
            EXPECT_NEAR(qGray(pixel), c.gray, 2) << c.name;
            EXPECT_EQ(qAlpha(pixel), 255);
        }
    }
}

TEST(ImageConversion, ACarFileKeepsItsGreysThroughDecodeAndConversion) {
    FrameSource source(trackOf(testing::darkGreyFile().path));
    const std::optional<DecodedFrame> frame = source.frameAt(MediaTime(1, 10));
    ASSERT_TRUE(frame && frame->hasPicture());
    ImageConverter converter;
    for (const QSize size : {QSize(), QSize(160, 120)}) {
        const QImage image = converter.convert(*frame->picture, size);
        // The top band of the picture is plain background.
        const QRgb pixel = image.pixel(image.width() / 2, image.height() / 50);
        EXPECT_NEAR(qGray(pixel), 40, 4) << "at " << image.width() << " x " << image.height();
    }
}

// Newer cars' widths are not multiples of 16 (1448, and 1450 as a width no encoder rounds to); swscale
// writes whole vector blocks, so a buffer without FFmpeg's padding overflows (AddressSanitizer catches
// it; without it the heap is corrupted and a later free aborts).
TEST(ImageConversion, ConvertsNewerCarWidthsWithinItsBuffers) {
    for (const QSize source : {QSize(1448, 938), QSize(1450, 938), QSize(2896, 1876)}) {
        FramePtr frame = makePictureFrame(source.width(), source.height(), AV_PIX_FMT_YUVJ420P, true);
        ASSERT_TRUE(frame);
        for (int plane = 0; plane < 3; ++plane) {
            const int lines = plane == 0 ? source.height() : source.height() / 2;
            std::memset(frame->data[plane], plane == 0 ? 200 : 128,
                        static_cast<std::size_t>(frame->linesize[plane]) * lines);
        }
        ImageConverter converter;
        for (const QSize size : {QSize(), source, QSize(723, 469), QSize(1447, 937), QSize(361, 234)}) {
            const QImage image = converter.convert(*frame, size);
            ASSERT_FALSE(image.isNull()) << source.width() << " to " << size.width();
            EXPECT_EQ(image.size(), size.isEmpty() ? source : size);
            const QRgb corner = image.pixel(image.width() - 1, image.height() - 1);
            EXPECT_NEAR(qGray(corner), 200, 2) << source.width() << " to " << size.width();
            QImage copy = image; // images share the FFmpeg buffer; a write detaches
            copy.setPixel(0, 0, qRgb(1, 2, 3));
            EXPECT_NE(image.pixel(0, 0), copy.pixel(0, 0));
        }
    }
}

TEST(ImageConversion, FitsPicturesIntoTheViewKeepingTheirAspect) {
    EXPECT_EQ(fittedSize({1280, 960}, {640, 640}), QSize(640, 480));
    EXPECT_EQ(fittedSize({2896, 1876}, {400, 300}), QSize(400, 259));
    EXPECT_EQ(fittedSize({1448, 938}, {}), QSize(1448, 938));
    EXPECT_EQ(fittedSize({1000, 1}, {10, 10}), QSize(10, 1));
}

} // namespace
} // namespace camdeck::media
