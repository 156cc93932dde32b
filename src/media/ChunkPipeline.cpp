// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ChunkPipeline.h"

#include "media/BoundedQueue.h"
#include "media/CanvasPool.h"
#include "media/Compositor.h"
#include "media/FrameSource.h"
#include "media/MediaLog.h"

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace camdeck::media {

namespace {

// Short queues: each picture waiting costs memory in every chunk (a 2560 x 1920 canvas is 7 MiB), and
// two are enough to keep the stages busy (with one, a five-chunk export kept 11.5 cores busy of 15
// instead of 14.3).
constexpr std::size_t feedDepth = 2; // decoded pictures waiting per track
constexpr int encoderQueueDepth = 2; // canvases waiting for the encoder

// A timelapse that steps this far through the footage per output frame shows key frames alone: the
// car writes one a second, so every step lands on a picture of its own without decoding the others.
constexpr double keyframeStepSeconds = 1.0;

// The moment to ask a track for so that output frame at `time` shows the source frame due then. A
// file's time scale seldom holds the schedule's moments exactly (2/30 s is stored as 667/10000 s), so
// a frame starting a hair after the moment is the one meant, not the one before it. 1 ms is more than
// any rounding in a time scale of 1000 or finer and far less than half a frame; the track's end is no
// frame's start, so a moment just before it is asked as it is.
MediaTime askedMoment(MediaTime time, MediaTime trackEnd) {
    const MediaTime asked = time + MediaTime(1, 1000);
    return asked < trackEnd ? asked : time;
}

// One drawn track: its decode thread hands over, for every output frame of the chunk in order, the
// picture on screen at the moment it shows (null in a gap), already scaled to its place on the canvas.
class TrackFeed {
public:
    TrackFeed(const CompositionTrack& track, const Compositor& compositor, const ExportChunk& chunk,
              const FrameSchedule& schedule, int decoderThreads, const std::atomic<bool>& stop)
        // A timelapse seeks at every keyframe run it leaves early: frame threads would have decoded
        // pictures past the last one shown by then, and the chunks' tracks keep the cores busy anyway.
        : source_(track, FrameSourceOptions{decoderThreads, schedule.speed() == 1}), queue_(feedDepth) {
        thread_ = std::thread([this, &compositor, chunk, &schedule, &stop] {
            const int trackID = source_.track().trackID();
            const bool keyframes = keyframesOnly(schedule);
            const bool timelapse = schedule.speed() > 1;
            const std::int64_t end = chunk.firstFrame + chunk.frameCount + chunk.postRoll;
            for (std::int64_t n = chunk.firstFrame - chunk.preRoll; n < end && !stop; ++n) {
                const MediaTime time = schedule.sourceTime(n);
                const MediaTime asked = askedMoment(time, source_.duration());
                // A timelapse tells the source where it goes next, so a keyframe run's pictures after the
                // last one shown are skipped.
                const MediaTime nextAsked = timelapse && n + 1 < end
                                                ? askedMoment(schedule.sourceTime(n + 1), source_.duration())
                                                : MediaTime::invalid();
                std::optional<DecodedFrame> frame =
                    keyframes ? source_.keyframeAt(asked) : source_.frameAt(asked, nextAsked);
                SharedFrame picture = frame ? frame->picture : nullptr;
                Compositor::PreparedPicture prepared =
                    compositor.prepare(trackID, time, std::move(picture), scaler_);
                prepared.trackTime = frame && frame->hasPicture() ? frame->time : MediaTime::invalid();
                if (!queue_.push(std::move(prepared))) {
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
    const CompositionTrack& track() const { return source_.track(); }

private:
    static bool keyframesOnly(const FrameSchedule& schedule) {
        const MediaTime step = schedule.sourceTime(1) - schedule.sourceTime(0);
        return schedule.speed() > 1 && step.seconds() >= keyframeStepSeconds;
    }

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

// Waits for the writer to drain and close the file.
void finishAndWait(AssetWriter& writer) {
    std::promise<void> done;
    writer.finishWriting([&done] { done.set_value(); });
    done.get_future().wait();
}

// A step of the chunk's work on the steady clock, for the export's timeline (lcExport).
void logStep(const ExportChunk& chunk, const char* step) {
    qCDebug(lcExport).nospace().noquote()
        << "chunk " << chunk.firstFrame << " " << step << " " << clockReading();
}

std::string secondsText(MediaTime time) {
    return std::to_string(time.seconds()) + " s";
}

// Where each drawn track's picture on the output frame comes from, and where it goes.
std::vector<LayerSource> layerSources(const std::map<int, std::unique_ptr<TrackFeed>>& feeds,
                                      const std::map<int, Compositor::PreparedPicture>& current,
                                      const Compositor& compositor, MediaTime time) {
    std::vector<LayerSource> layers;
    for (const auto& [id, feed] : feeds) {
        LayerSource& layer = layers.emplace_back(LayerSource{id, {}, {}, {}});
        const auto picture = current.find(id);
        const bool shown = picture != current.end() && picture->second.frame;
        // In a gap the track's own size says where its pictures go.
        const VideoSize source = shown ? picture->second.sourceSize : feed->track().naturalSize();
        if (const std::optional<PixelRect> tile = compositor.placementOf(id, time, source)) {
            layer.tile = *tile;
        }
        if (!shown || !picture->second.trackTime.isValid()) {
            continue;
        }
        if (const CompositionSegment* segment = feed->track().segmentAt(picture->second.trackTime);
            segment && !segment->isEmpty()) {
            layer.sourcePath = segment->sourcePath;
            layer.sourceTime = segment->sourceTime(picture->second.trackTime);
        }
    }
    return layers;
}

} // namespace

ExportOutcome encodeChunk(const ExportJob& job, const FrameSchedule& schedule, const ExportChunk& chunk,
                          const ChunkEncoding& encoding, const std::string& path,
                          const std::atomic<bool>& stop,
                          const std::function<void(std::int64_t)>& framesEncoded) {
    using Kind = ExportOutcome::Kind;
    const VideoComposition& video = job.videoComposition;
    const MediaTime chunkStart = schedule.outputTime(chunk.firstFrame);
    qCDebug(lcExport).nospace().noquote()
        << "chunk " << chunk.firstFrame << " of " << chunk.frameCount << " frames, " << chunk.preRoll
        << " before and " << chunk.postRoll << " after";
    logStep(chunk, "start");
    AssetWriter writer(path, encoding.settings, encoderQueueDepth);
    if (!writer.startWriting()) {
        return {Kind::failed, writer.error()};
    }
    writer.startSessionAtSourceTime(chunkStart);
    if (chunk.preRoll > 0 || chunk.postRoll > 0) {
        writer.setWrittenTimeRange(
            {chunkStart, schedule.outputTime(chunk.firstFrame + chunk.frameCount) - chunkStart});
    }

    const VideoSize outputSize{encoding.settings.width, encoding.settings.height};
    Compositor compositor(video, outputSize);
    CanvasPool pool(outputSize);
    std::map<int, std::unique_ptr<TrackFeed>> feeds;
    for (int id : drawnTrackIDs(job)) {
        feeds[id] = std::make_unique<TrackFeed>(*job.composition.trackWithID(id), compositor, chunk, schedule,
                                                encoding.decoderThreads, stop);
    }

    std::map<int, Compositor::PreparedPicture> current;
    std::string error;
    const std::int64_t end = chunk.firstFrame + chunk.frameCount + chunk.postRoll;
    for (std::int64_t n = chunk.firstFrame - chunk.preRoll; n < end && !stop && error.empty(); ++n) {
        for (auto& [id, feed] : feeds) {
            std::optional<Compositor::PreparedPicture> picture = feed->next();
            current[id] = picture ? std::move(*picture) : Compositor::PreparedPicture{};
        }
        FramePtr canvas = pool.acquire();
        const MediaTime time = schedule.sourceTime(n);
        const MediaTime shownAt = schedule.outputTime(n);
        OutputFrameMoment moment{n, shownAt, time, {}};
        if (job.overlay || job.userData) {
            moment.layers = layerSources(feeds, current, compositor, time);
        }
        const auto lookup = [&current](int id) -> Compositor::LayerPicture {
            auto found = current.find(id);
            if (found == current.end() || !found->second.frame) {
                return {};
            }
            return {found->second.frame.get(), found->second.sourceSize};
        };
        if (!canvas || !compositor.render(time, lookup, *canvas)) {
            error = "Could not draw the picture at " + secondsText(time);
        } else if (job.overlay && !job.overlay(moment, *canvas)) {
            error = "Could not draw over the picture at " + secondsText(time);
        } else if (!writer.append(canvas.get(), shownAt,
                                  job.userData ? job.userData(moment) : UserDataMessages{},
                                  schedule.outputDuration(n))) {
            error = writer.error().empty() ? "The encoder stopped" : writer.error();
        } else {
            if (n == chunk.firstFrame - chunk.preRoll) {
                logStep(chunk, "first");
            }
            if (n == chunk.firstFrame) {
                logStep(chunk, "own");
            }
            if (n + 1 == chunk.firstFrame + chunk.frameCount) {
                logStep(chunk, "last");
            }
            // Progress counts the chunk's own frames only.
            framesEncoded(
                std::clamp<std::int64_t>(writer.framesWritten() - chunk.preRoll, 0, chunk.frameCount));
        }
    }
    current.clear();
    feeds.clear(); // stops and joins the decode threads

    if (stop || !error.empty()) {
        writer.cancelWriting();
        return error.empty() ? ExportOutcome{Kind::cancelled, {}} : ExportOutcome{Kind::failed, error};
    }
    logStep(chunk, "drawn");
    finishAndWait(writer);
    logStep(chunk, "encoded");
    if (writer.status() != AssetWriterStatus::completed) {
        return {Kind::failed, writer.error()};
    }
    framesEncoded(chunk.frameCount);
    return {Kind::completed, {}};
}

} // namespace camdeck::media
