#include "media/ExportPipeline.h"

#include "media/AssetWriter.h"
#include "media/BoundedQueue.h"
#include "media/CanvasPool.h"
#include "media/Compositor.h"
#include "media/FrameSource.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace camdeck::media {

namespace {

constexpr std::size_t feedDepth = 4; // decoded pictures waiting per camera
constexpr int encoderQueueDepth = 4; // canvases waiting for the encoder

MediaTime outputTime(std::int64_t index, MediaTime frameDuration) {
    return {index * frameDuration.value, frameDuration.timeScale};
}

// One drawn track: its decode thread hands over, for every output time in order, the picture on
// screen then (null in a gap), already scaled to its place on the canvas.
class TrackFeed {
public:
    TrackFeed(const CompositionTrack& track, const Compositor& compositor, std::int64_t frames,
              MediaTime frameDuration, const std::atomic<bool>& cancelled)
        : source_(track), queue_(feedDepth) {
        thread_ = std::thread([this, &compositor, frames, frameDuration, &cancelled] {
            const int trackID = source_.track().trackID();
            for (std::int64_t n = 0; n < frames && !cancelled; ++n) {
                const MediaTime time = outputTime(n, frameDuration);
                std::optional<DecodedFrame> frame = source_.frameAt(time);
                SharedFrame picture = frame ? frame->picture : nullptr;
                if (!queue_.push(compositor.prepare(trackID, time, std::move(picture), scaler_))) {
                    break;
                }
            }
            queue_.close();
        });
    }
    ~TrackFeed() {
        queue_.close();
        thread_.join();
    }
    TrackFeed(const TrackFeed&) = delete;
    TrackFeed& operator=(const TrackFeed&) = delete;

    std::optional<Compositor::PreparedPicture> next() { return queue_.pop(); }

private:
    FrameSource source_;
    FrameScaler scaler_;
    BoundedQueue<Compositor::PreparedPicture> queue_;
    std::thread thread_;
};

std::set<int> drawnTrackIDs(const ExportJob& job) {
    std::set<int> ids;
    for (const VideoCompositionInstruction& instruction : job.videoComposition.instructions) {
        for (const VideoCompositionLayerInstruction& layer : instruction.layerInstructions) {
            const CompositionTrack* track = job.composition.trackWithID(layer.trackID);
            if (track && !track->isEmpty()) {
                ids.insert(layer.trackID);
            }
        }
    }
    return ids;
}

VideoOutputSettings settingsFor(const ExportPreset& preset, MediaTime frameDuration) {
    VideoOutputSettings settings;
    settings.codec = preset.codec;
    settings.width = preset.width;
    settings.height = preset.height;
    settings.crf = preset.crf;
    settings.encoderPreset = preset.encoderPreset;
    settings.codecTag = preset.codecTag;
    settings.fullRange = true; // the canvas is full range, like the car's footage
    settings.timeScale = frameDuration.timeScale;
    settings.expectedFrameRate = 1.0 / frameDuration.seconds();
    settings.fastStart = true;
    return settings;
}

std::string temporaryPathFor(const std::string& outputPath) {
    const std::filesystem::path path(outputPath);
    return (path.parent_path() / ("." + path.filename().string() + ".part")).string();
}

// Waits for the writer to drain and close the file.
void finishAndWait(AssetWriter& writer) {
    std::promise<void> done;
    writer.finishWriting([&done] { done.set_value(); });
    done.get_future().wait();
}

} // namespace

std::int64_t outputFrameCount(MediaTime duration, MediaTime frameDuration) {
    if (!duration.isValid() || !frameDuration.isValid() || duration.value <= 0 || frameDuration.value <= 0) {
        return 0;
    }
    return av_rescale_rnd(duration.value, frameDuration.timeScale,
                          static_cast<std::int64_t>(duration.timeScale) * frameDuration.value, AV_ROUND_UP);
}

ExportOutcome runExport(const ExportJob& job, const std::atomic<bool>& cancelled,
                        const std::function<void(double)>& progress) {
    using Kind = ExportOutcome::Kind;
    const VideoComposition& video = job.videoComposition;
    const std::int64_t frames = outputFrameCount(job.composition.duration(), video.frameDuration);
    if (frames <= 0 || video.renderSize.width <= 0 || video.renderSize.height <= 0) {
        return {Kind::failed, "Nothing to export: the composition has no footage"};
    }
    const std::string temporaryPath = temporaryPathFor(job.outputPath);
    AssetWriter writer(temporaryPath, settingsFor(job.preset, video.frameDuration), encoderQueueDepth);
    if (!writer.startWriting()) {
        return {Kind::failed, writer.error()};
    }

    const VideoSize outputSize{job.preset.width, job.preset.height};
    Compositor compositor(video, outputSize);
    CanvasPool pool(outputSize);
    std::map<int, std::unique_ptr<TrackFeed>> feeds;
    for (int id : drawnTrackIDs(job)) {
        feeds[id] = std::make_unique<TrackFeed>(*job.composition.trackWithID(id), compositor, frames,
                                                video.frameDuration, cancelled);
    }

    std::map<int, Compositor::PreparedPicture> current;
    std::string error;
    for (std::int64_t n = 0; n < frames && !cancelled && error.empty(); ++n) {
        for (auto& [id, feed] : feeds) {
            std::optional<Compositor::PreparedPicture> picture = feed->next();
            current[id] = picture ? std::move(*picture) : Compositor::PreparedPicture{};
        }
        FramePtr canvas = pool.acquire();
        const MediaTime time = outputTime(n, video.frameDuration);
        const auto lookup = [&current](int id) -> Compositor::LayerPicture {
            auto found = current.find(id);
            if (found == current.end() || !found->second.frame) {
                return {};
            }
            return {found->second.frame.get(), found->second.sourceSize};
        };
        if (!canvas || !compositor.render(time, lookup, *canvas)) {
            error = "Could not draw the picture at " + std::to_string(time.seconds()) + " s";
        } else if (!writer.append(canvas.get(), time)) {
            error = writer.error().empty() ? "The encoder stopped" : writer.error();
        } else {
            progress(static_cast<double>(writer.framesWritten()) / static_cast<double>(frames));
        }
    }
    current.clear();
    feeds.clear(); // stops and joins the decode threads

    if (cancelled || !error.empty()) {
        writer.cancelWriting();
        return cancelled ? ExportOutcome{Kind::cancelled, {}} : ExportOutcome{Kind::failed, error};
    }
    finishAndWait(writer);
    if (writer.status() != AssetWriterStatus::completed) {
        return {Kind::failed, writer.error()};
    }
    std::error_code renameError;
    std::filesystem::rename(temporaryPath, job.outputPath, renameError);
    if (renameError) {
        std::filesystem::remove(temporaryPath, renameError);
        return {Kind::failed, "Could not move the movie to " + job.outputPath};
    }
    progress(1.0);
    return {Kind::completed, {}};
}

} // namespace camdeck::media
