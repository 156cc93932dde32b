// SPDX-License-Identifier: GPL-3.0-or-later
#include "make-footage/CameraFile.h"

#include "make-footage/BusyPicture.h"
#include "make-footage/DriveTelemetry.h"
#include "make-footage/FrameCode.h"
#include "media/FFmpegHandles.h"
#include "media/UserDataSei.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace camdeck::footage {
namespace {

using namespace camdeck::media;

// All frame times in this file count in ticks of 1/10000 second. The literal 10000 in the time
// calculations and the muxer's timescale option have to agree with it.
constexpr AVRational kTimeBase{1, 10000};

// A colour per camera, so a test (or a person) can tell where each camera landed.
QColor cameraColour(const QString& camera) {
    // Only the start of the name is compared, so `left_repeater` and any other name beginning with
    // `left` share a colour. Names that match nothing get grey.
    if (camera.startsWith(u"front"))
        return QColor(24, 48, 112);
    if (camera.startsWith(u"left"))
        return QColor(24, 96, 48);
    if (camera.startsWith(u"right"))
        return QColor(112, 32, 32);
    if (camera.startsWith(u"back"))
        return QColor(80, 32, 104);
    return QColor(64, 64, 64);
}

QString errorMessage(const char* step, int code) {
    // Both arguments go in with one call, so a percent sign in the error text is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromStdString(errorText(code)));
}

// Draws the picture of one second: background, camera name, time; the code area stays neutral grey
// so that only luma changes from frame to frame.
class Painter {
public:
    // Paints everything that stays the same for the whole file once, so that each second only adds
    // its time. The recipe is kept by reference and must outlive the painter. A valid background
    // colour in the recipe wins over the camera's colour.
    explicit Painter(const CameraFileRecipe& recipe) : recipe_(recipe) {
        base_ = QImage(recipe.width, recipe.height, QImage::Format_RGB32);
        base_.fill(recipe.background.isValid() ? recipe.background : cameraColour(recipe.cameraName));
        QPainter painter(&base_);
        painter.fillRect(frameCodeRect(recipe.width, recipe.height), QColor(128, 128, 128));
        if (canDrawText())
            drawText(painter, recipe.cameraName.toUpper().replace(u'_', u' '), 0.06, 0.30);
    }

    QImage secondPicture(const QDateTime& time) const {
        // A deep copy, so that the time of one second never ends up in the base picture under the
        // next one. An invalid time yields the picture without a time line.
        QImage picture = base_.copy();
        if (time.isValid() && canDrawText()) {
            QPainter painter(&picture);
            drawText(painter, time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), 0.34, 0.58);
        }
        return picture;
    }

private:
    // Fonts need a GUI application; a plain QCoreApplication is not enough.
    static bool canDrawText() {
        // The cast also gives null when there is no application object at all; the pictures then
        // carry colours and the frame code but no text.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    }

    // Text as large as fits the band between the two fractions of the height.
    void drawText(QPainter& painter, const QString& text, double top, double bottom) const {
        // For a height of 960 and the fractions 0.06 and 0.30 the band starts at row 57 and is 230
        // rows high, which makes the first font size 184 pixels.
        const QRect band(0, int(recipe_.height * top), recipe_.width, int(recipe_.height * (bottom - top)));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(std::max(6, int(band.height() * 0.8)));
        const QFontMetrics metrics(font);
        // The width is measured at the size chosen from the height, then the font shrinks in
        // proportion. A text measuring 1600 pixels in a 1280 pixel band goes from 184 to 138
        // pixels. Six pixels is the floor in both steps, as a font size must stay above zero.
        const int textWidth = metrics.horizontalAdvance(text);
        if (textWidth > band.width() * 0.94)
            font.setPixelSize(std::max(6, int(font.pixelSize() * band.width() * 0.94 / textWidth)));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(band, Qt::AlignCenter, text);
    }

    const CameraFileRecipe& recipe_;
    QImage base_;
};

// Busy footage is coded like the car's: at its bit rate, with CABAC and without B-frames.
void setCarRateControl(AVCodecContext& context, const CameraFileRecipe& recipe, AVDictionary** options) {
    // At 1280 x 960 and 36 fps this gives 4.5 Mbit/s, with peaks up to 6.75 Mbit/s and a buffer of
    // 9 Mbit. The buffer field is an int, hence the cap on very large pictures.
    const std::int64_t bitRate = carBitRate(recipe.width, recipe.height, recipe.framesPerSecond);
    context.bit_rate = bitRate;
    context.rc_max_rate = bitRate * 3 / 2;
    context.rc_buffer_size = static_cast<int>(std::min<std::int64_t>(bitRate * 2, INT32_MAX));
    if (recipe.codec == VideoCodec::hevc) {
        av_dict_set(options, "x265-params", "log-level=error:bframes=0", 0);
    } else {
        // Setting a key again replaces its value, so this takes the place of the `ultrafast`
        // preset the caller has already put in; for HEVC that preset stays. For the same reason
        // all x264 or x265 parameters have to be joined in one string.
        av_dict_set(options, "preset", "superfast", 0);
        av_dict_set(options, "profile", "high", 0);
        av_dict_set(options, "x264-params", "bframes=0", 0);
    }
}

// `stream` belongs to `format` and is valid only as long as that is; `recipe` is borrowed and must
// be set before the first call of `encode`, which reads it. Assigning an empty Encoder releases
// everything it owns.
struct Encoder {
    OutputFormatContextPtr format;
    CodecContextPtr codec;
    AVStream* stream = nullptr;
    PacketPtr packet = makePacket();
    const CameraFileRecipe* recipe = nullptr;
};

// Returns an empty string on success and otherwise the step that failed. The encoder may then be
// half set up; the caller releases it.
QString openEncoder(Encoder& encoder, const QString& path, const CameraFileRecipe& recipe) {
    AVFormatContext* rawFormat = nullptr;
    const QByteArray fileName = QFile::encodeName(path);
    int result = avformat_alloc_output_context2(&rawFormat, nullptr, "mp4", fileName.constData());
    if (result < 0)
        return errorMessage("output", result);
    // Ownership is taken at once, so every early return below still frees the context.
    encoder.format.reset(rawFormat);

    const bool hevc = recipe.codec == VideoCodec::hevc;
    const AVCodec* codec = avcodec_find_encoder_by_name(hevc ? "libx265" : "libx264");
    if (codec == nullptr)
        return QStringLiteral("no %1 encoder").arg(hevc ? "libx265" : "libx264");
    encoder.codec.reset(avcodec_alloc_context3(codec));
    AVCodecContext* context = encoder.codec.get();
    context->width = recipe.width;
    context->height = recipe.height;
    context->pix_fmt = AV_PIX_FMT_YUVJ420P;
    context->color_range = AVCOL_RANGE_JPEG;
    context->time_base = kTimeBase;
    // Turns the rate into a fraction, for example 29.97 into 2997/100.
    context->framerate = av_d2q(recipe.framesPerSecond, 100000);
    context->gop_size = std::max(1, recipe.keyframeInterval);
    context->thread_count = recipe.encoderThreads;
    // MP4 keeps the codec's parameter sets in its header instead of in the packets. The encoder
    // has to know this before it is opened.
    if (encoder.format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Tags the track `hvc1` in place of the muxer's default `hev1`, which Apple's players do not
    // accept.
    if (hevc)
        context->codec_tag = MKTAG('h', 'v', 'c', '1');

    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "preset", "ultrafast", 0);
    if (recipe.busy)
        setCarRateControl(*context, recipe, &rawOptions);
    else if (hevc) {
        av_dict_set(&rawOptions, "x265-params", "log-level=error", 0);
    } else {
        // ultrafast alone would make Constrained Baseline; the 8x8 transform makes it High.
        av_dict_set(&rawOptions, "profile", "high", 0);
        av_dict_set(&rawOptions, "x264-params", "8x8dct=1", 0);
    }
    // The call frees the dictionary passed in and leaves one with the options it did not use. The
    // owning pointer is therefore made only afterwards; made earlier, it would hold a freed
    // dictionary.
    result = avcodec_open2(context, codec, &rawOptions);
    DictionaryPtr unusedOptions(rawOptions);
    if (result < 0)
        return errorMessage("encoder", result);

    encoder.stream = avformat_new_stream(encoder.format.get(), nullptr);
    if (encoder.stream == nullptr)
        return QStringLiteral("no stream");
    encoder.stream->time_base = kTimeBase;
    encoder.stream->avg_frame_rate = context->framerate;
    // Must follow the opening of the encoder, which is what fills in the parameter sets that the
    // file header needs.
    avcodec_parameters_from_context(encoder.stream->codecpar, context);

    result = avio_open(&encoder.format->pb, fileName.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return errorMessage("open", result);
    AVDictionary* rawMuxOptions = nullptr;
    // The track counts in the same ticks as the frame times, so times reach the file without
    // rounding. As above, the dictionary gets its owner only after the call that may replace it.
    av_dict_set(&rawMuxOptions, "video_track_timescale", "10000", 0);
    result = avformat_write_header(encoder.format.get(), &rawMuxOptions);
    DictionaryPtr muxOptions(rawMuxOptions);
    if (result < 0)
        return errorMessage("header", result);
    return {};
}

class FrameDurations {
public:
    // Holds one time more than there are frames: the start of the frame after the last, which
    // gives the last frame its duration and the file its length. At 36 fps the times begin 0, 278,
    // 556, 833, so the durations are 278, 278 and 277.
    explicit FrameDurations(const CameraFileRecipe& recipe) {
        const int count = frameCountOf(recipe);
        pts_.reserve(count + 1);
        for (int i = 0; i <= count; ++i)
            pts_.push_back(framePts(recipe, i));
    }
    // The binary search relies on the times being in increasing order. A time at or past the end
    // has no successor and gets 0.
    std::int64_t durationAt(std::int64_t pts) const {
        const auto at = std::lower_bound(pts_.begin(), pts_.end(), pts);
        return (at == pts_.end() || at + 1 == pts_.end()) ? 0 : *(at + 1) - *at;
    }
    // With no frames the list still holds the single time 0, so this is valid and gives 0.
    std::int64_t total() const { return pts_.back(); }

private:
    std::vector<std::int64_t> pts_;
};

// Sends a frame (or the end, for null) and writes every packet that comes out.
QString encode(Encoder& encoder, const AVFrame* frame, const FrameDurations& durations) {
    // A null frame tells the encoder that no more will come, and it then hands out what it still
    // holds.
    int result = avcodec_send_frame(encoder.codec.get(), frame);
    if (result < 0)
        return errorMessage("encode", result);
    AVPacket* packet = encoder.packet.get();
    // The encoder may work with a delay, so a packet can belong to an earlier frame than the one
    // just sent. Duration and telemetry are therefore looked up by the packet's own time.
    while ((result = avcodec_receive_packet(encoder.codec.get(), packet)) >= 0) {
        // The encoder leaves durations unset; without them the last frame would have none.
        packet->duration = durations.durationAt(packet->pts);
        if (encoder.recipe->frameSei) {
            // This needs the time in ticks of 1/10000 second, so it has to happen before the
            // packet is rescaled to the stream's time base, which the muxer may have changed when
            // it wrote the header.
            const int shown = frameShownAt(*encoder.recipe, packet->pts);
            if (!media::insertNalUnitBeforeFirstSlice(*packet, media::VideoCodec::h264,
                                                      encoder.recipe->frameSei(shown, packet->pts / 10000.0)))
                return QStringLiteral("could not add telemetry");
        }
        av_packet_rescale_ts(packet, kTimeBase, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one
        // serves for the next round.
        result = av_interleaved_write_frame(encoder.format.get(), packet);
        if (result < 0)
            return errorMessage("write", result);
    }
    // EAGAIN means the encoder wants another frame, and EOF that it has been emptied after the
    // null frame. Both end the loop normally; anything else is an error.
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return errorMessage("encode", result);
    return {};
}

// Converts one RGB picture into the frame's planes (full range).
class PictureConverter {
public:
    explicit PictureConverter(const CameraFileRecipe& recipe)
        : scaler_(sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGB32, recipe.width, recipe.height,
                                 AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr)) {
        // Same planes as yuvj420p; the range is said here rather than by the deprecated format.
        if (scaler_) {
            const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
            // Full range on both sides, with BT.601 coefficients, no change of brightness, and
            // contrast and saturation at 1.0 (1 << 16 in fixed point). Without it the scaler would
            // squeeze the luma into limited range while the stream is marked as full range.
            sws_setColorspaceDetails(scaler_.get(), coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
        }
    }
    bool convert(const QImage& picture, AVFrame* frame) const {
        if (!scaler_)
            return false;
        const std::uint8_t* source[] = {picture.constBits()};
        const int sourceStride[] = {int(picture.bytesPerLine())};
        // The scaler returns the number of rows it wrote; fewer than the picture's height counts
        // as a failure.
        return sws_scale(scaler_.get(), source, sourceStride, 0, picture.height(), frame->data,
                         frame->linesize) == picture.height();
    }

private:
    SwsContextPtr scaler_;
};

// Format and size must be set before the buffer is requested, because they determine how large it
// is. Rows may be padded for alignment, so code that writes into the planes has to step by
// `linesize`, not by the width.
FramePtr makePictureFrame(const CameraFileRecipe& recipe) {
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = recipe.width;
    frame->height = recipe.height;
    frame->color_range = AVCOL_RANGE_JPEG;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    return frame;
}

// An invalid start time stays invalid, which makes the painter leave out the time line.
QDateTime secondTime(const CameraFileRecipe& recipe, std::int64_t second) {
    return recipe.startTime.isValid() ? recipe.startTime.addSecs(second) : QDateTime();
}

// Two frames are used: `second` keeps the converted picture of the current second, so the costly
// painting and conversion run once a second, and `frame` is a fresh copy of it for every frame,
// which then gets its own code and noise.
QString writeFrames(Encoder& encoder, const CameraFileRecipe& recipe, const FrameDurations& durations) {
    const Painter painter(recipe);
    const PictureConverter converter(recipe);
    std::optional<BusyPicture> busy;
    if (recipe.busy)
        busy.emplace(recipe.width, recipe.height, static_cast<std::uint32_t>(qHash(recipe.cameraName)));
    FramePtr second = makePictureFrame(recipe);
    FramePtr frame = makePictureFrame(recipe);
    if (!second || !frame)
        return QStringLiteral("no frame memory");
    // No real second is -1, so the first frame, at time 0, always has its picture made.
    std::int64_t shownSecond = -1;
    const int count = frameCountOf(recipe);
    for (int i = 0; i < count; ++i) {
        const std::int64_t pts = framePts(recipe, i);
        // At 36 fps frame 35 lies at 9722 and still shows second 0, while frame 36 lies at 10000
        // and starts second 1. With uneven durations a frame can fall just short of the boundary:
        // frame 25 at 25 fps lies at 9999 and keeps the old time.
        if (pts / 10000 != shownSecond) {
            shownSecond = pts / 10000;
            const QDateTime time =
                recipe.startTime.isValid() ? recipe.startTime.addSecs(shownSecond) : QDateTime();
            if (av_frame_make_writable(second.get()) < 0 ||
                !converter.convert(painter.secondPicture(time), second.get()))
                return QStringLiteral("could not convert a picture");
        }
        // The encoder may still hold the previous frame's buffers.
        if (av_frame_make_writable(frame.get()) < 0 || av_frame_copy(frame.get(), second.get()) < 0)
            return QStringLiteral("could not copy a picture");
        // Numbering starts at the recipe's first index, so the codes of one file can carry on from
        // those of another.
        drawFrameCode(frame->data[0], recipe.width, recipe.height, frame->linesize[0],
                      recipe.firstFrameIndex + i);
        // Has to come after the code is drawn, since the pattern is added to the pixels already
        // there, and it takes the same index as the code.
        if (busy)
            busy->apply(frame->data, frame->linesize, recipe.firstFrameIndex + i);
        frame->pts = pts;
        if (QString error = encode(encoder, frame.get(), durations); !error.isEmpty())
            return error;
    }
    // Writes the packets the encoder still holds; without this the last frames could be missing
    // from the file.
    return encode(encoder, nullptr, durations);
}

} // namespace

// A count of zero or more wins over the duration, so 0 asks for a file without frames and a
// negative value means it is to be worked out: 1.5 seconds at 36 fps give 54 frames.
int frameCountOf(const CameraFileRecipe& recipe) {
    if (recipe.frameCount >= 0)
        return recipe.frameCount;
    return std::max(0, int(std::lround(recipe.durationSeconds * recipe.framesPerSecond)));
}

// Each time is computed from the index and not by adding up durations, so rounding errors do not
// accumulate. At 36 fps the even times are 0, 278, 556, 833; with uneven durations they are 0,
// 277, 556, 833, which makes the durations 277, 279 and 277.
std::int64_t framePts(const CameraFileRecipe& recipe, int frameIndex) {
    const auto even = std::int64_t(std::llround(frameIndex * 10000.0 / recipe.framesPerSecond));
    if (!recipe.unevenDurations || frameIndex == 0)
        return even;
    // A tick earlier on every third frame: durations wander by one or two ticks, as the car's do,
    // while the average rate stays the nominal one.
    return frameIndex % 3 == 1 ? even - 1 : even;
}

int frameShownAt(const CameraFileRecipe& recipe, std::int64_t ticks) {
    // Frame times are increasing, so the first frame later than `ticks` is found by bisection.
    int low = 0, high = frameCountOf(recipe);
    // Every frame below `low` starts at or before `ticks`, and every frame from `high` on starts
    // later. When they meet, `low` is the number of frames already begun. For 600 ticks at 36 fps
    // that is 3 (0, 278, 556), so frame 2 is shown.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (framePts(recipe, middle) <= ticks)
            low = middle + 1;
        else
            high = middle;
    }
    // A time before the first frame gives 0, as does a recipe without frames; a time past the end
    // gives the last frame.
    return std::max(0, low - 1);
}

// Opens the encoder, writes the frames and then the trailer, each step only if the ones before it
// succeeded. On failure no partial file stays behind and the result carries the error text.
CameraFileResult writeCameraFile(const QString& path, const CameraFileRecipe& recipe) {
    CameraFileResult outcome;
    // Both sides must be even because the chroma planes have half the width and height of the
    // picture. Rejected recipes return before anything is written at `path`.
    if (recipe.width < 16 || recipe.height < 16 || recipe.width % 2 || recipe.height % 2 ||
        recipe.framesPerSecond <= 0) {
        outcome.error = QStringLiteral("unsupported picture size or frame rate");
        return outcome;
    }
    const FrameDurations durations(recipe);
    Encoder encoder;
    encoder.recipe = &recipe;
    QString error = openEncoder(encoder, path, recipe);
    if (error.isEmpty())
        error = writeFrames(encoder, recipe, durations);
    if (error.isEmpty()) {
        // Writes the MP4 index, without which players cannot find the frames in the file.
        const int result = av_write_trailer(encoder.format.get());
        if (result < 0)
            error = errorMessage("trailer", result);
    }
    if (!error.isEmpty()) {
        // Releases the encoder and muxer before their file is removed.
        encoder = Encoder{};
        QFile::remove(path);
        outcome.error = error;
        return outcome;
    }
    outcome.ok = true;
    outcome.frameCount = frameCountOf(recipe);
    outcome.durationTicks = durations.total();
    return outcome;
}

// Gives the picture of one frame without encoding it, from the same painter and frame code as the
// file. The busy pattern is not laid over it, even when the recipe asks for it.
QImage renderFrame(const CameraFileRecipe& recipe, int frameIndex) {
    QImage picture = Painter(recipe).secondPicture(secondTime(recipe, framePts(recipe, frameIndex) / 10000));
    drawFrameCode(picture, recipe.firstFrameIndex + frameIndex);
    return picture;
}

bool truncateFile(const QString& path, qint64 bytes) {
    QFile file(path);
    // The smaller of the two sizes is used because `resize` would otherwise lengthen the file:
    // asking for 1000 bytes of a 600 byte file leaves it at 600. A missing file gives false and is
    // not created.
    return file.exists() && file.resize(std::min(bytes, file.size()));
}

bool cutOffFile(const QString& path, double keptFraction) {
    QFile file(path);
    if (!file.exists())
        return false;
    // The fraction is limited to 0 to 1, so the file can be emptied or left whole but never grows.
    // Half of 1001 bytes keeps 500, as the result is rounded down.
    const qint64 kept = qint64(double(file.size()) * std::clamp(keptFraction, 0.0, 1.0));
    return file.resize(kept);
}

} // namespace camdeck::footage
