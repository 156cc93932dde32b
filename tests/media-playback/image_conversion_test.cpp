/*
 * Checks that converting YUV frames to QImage keeps black and white at the ends of the scale for
 * full and limited range, at two requested sizes, and that fitting a picture into a view keeps its
 * aspect. The frames are synthetic, so the expected greys follow from the luma written into them.
 */
#include "media/ImageConversion.h"

#include <cstring>
#include <gtest/gtest.h>

namespace camdeck::media {
namespace {

// A grey-free picture: the left half at `black` luma, the right half at `white`, neutral chroma.
FramePtr twoPatchFrame(AVPixelFormat format, AVColorRange range, int black, int white) {
    FramePtr frame = makeFrame();
    frame->width = 64;
    frame->height = 32;
    frame->format = format;
    frame->color_range = range;
    EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    // Rows can be padded for alignment, so each one is found through linesize, not width.
    for (int y = 0; y < frame->height; ++y) {
        std::memset(frame->data[0] + y * frame->linesize[0], black, 32);
        std::memset(frame->data[0] + y * frame->linesize[0] + 32, white, 32);
    }
    // In 4:2:0 each chroma plane has half the width and height; 128 means no colour.
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < frame->height / 2; ++y) {
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, frame->width / 2);
        }
    }
    return frame;
}

TEST(ImageConversion, KeepsBlacksAndWhitesOfFullAndLimitedRange) {
    struct Case {
        const char* name;
        AVPixelFormat format;
        AVColorRange range;
        int black, white;
    };
    // The J format implies full range even when the range is unspecified; plain yuv420p relies on
    // color_range, and limited range puts black at 16 and white at 235.
    for (const Case& c : {Case{"yuvj420p", AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, 0, 255},
                          Case{"yuv420p full", AV_PIX_FMT_YUV420P, AVCOL_RANGE_JPEG, 0, 255},
                          Case{"yuv420p limited", AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, 16, 235}}) {
        const FramePtr frame = twoPatchFrame(c.format, c.range, c.black, c.white);
        ImageConverter converter;
        for (const QSize size : {QSize(), QSize(32, 16)}) {
            const QImage image = converter.convert(*frame, size);
            ASSERT_FALSE(image.isNull()) << c.name;
            // Both samples keep clear of the middle edge, where scaling may blend the halves.
            const QRgb dark = image.pixel(2, 2);
            const QRgb light = image.pixel(image.width() - 3, 2);
            EXPECT_LE(qGray(dark), 2) << c.name << " black came out " << qGray(dark);
            EXPECT_GE(qGray(light), 253) << c.name << " white came out " << qGray(light);
            EXPECT_EQ(qAlpha(dark), 255);
        }
    }
}

TEST(ImageConversion, FitsPicturesIntoTheViewKeepingTheirAspect) {
    EXPECT_EQ(fittedSize({1280, 960}, {640, 640}), QSize(640, 480));
    // The width is the limit: 400 * 1876 / 2896 = 259.1, giving 259.
    EXPECT_EQ(fittedSize({2896, 1876}, {400, 300}), QSize(400, 259));
    EXPECT_EQ(fittedSize({1448, 938}, {}), QSize(1448, 938));
    // The height would be 0.01, but a side never drops below 1 here.
    EXPECT_EQ(fittedSize({1000, 1}, {10, 10}), QSize(10, 1));
}

} // namespace
} // namespace camdeck::media
