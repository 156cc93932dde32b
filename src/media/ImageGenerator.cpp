// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ImageGenerator.h"

#include "media/FrameSource.h"
#include "media/ImageConversion.h"
#include "media/QueuedCall.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

namespace camdeck::media {

namespace {

// Answers picture requests through one queue: callers append or cancel, while a worker thread
// takes the front request, decodes and scales its picture, and posts the result back to the
// generator. The mutex guards the queue, the batch numbers and the stop flag, but is released
// during decoding so callers never wait for a picture. Batch numbers let a cancellation reach a
// request that has already left the queue. A composition without tracks still gets its requests
// answered, without images.
std::optional<CompositionTrack> firstTrackOf(const Composition& composition) {
    if (composition.tracks().empty()) {
        return std::nullopt;
    }
    return composition.tracks().front();
}

// Scaled down to fit, never up.
QSize imageSize(QSize source, QSize maximum) {
    // One side over the limit is enough to scale: 200 x 400 within 320 x 320 takes the factor
    // min(1.6, 0.8) and becomes 160 x 320.
    if (maximum.isEmpty() || (source.width() <= maximum.width() && source.height() <= maximum.height())) {
        return source;
    }
    return fittedSize(source, maximum);
}

} // namespace

// The source and converter live on the generator's thread only.
struct GeneratorState {
    std::unique_ptr<FrameSource> source;
    ImageConverter converter;
};

ImageGenerator::ImageGenerator(const Composition& composition, QObject* parent)
    : QObject(parent), track_(firstTrackOf(composition)) {
    thread_ = std::thread([this] { run(); });
}

ImageGenerator::~ImageGenerator() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        requests_.clear();
    }
    // Notified and joined outside the lock, because the worker needs the mutex to see the flag.
    // The join waits for a picture in progress.
    wakeup_.notify_all();
    thread_.join();
}

void ImageGenerator::generateImagesAsynchronously(const std::vector<MediaTime>& times, Handler handler) {
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t batch = nextBatch_++;
        for (const MediaTime& time : times) {
            // Size and exactness are copied into each request, so later setter calls affect later
            // batches only and the worker never reads the members.
            requests_.push_back({time, maximumSize_, exactTimes_, handler, batch});
        }
    }
    wakeup_.notify_all();
}

void ImageGenerator::cancelAllImageGeneration() {
    std::deque<Request> cancelled;
    {
        std::lock_guard lock(mutex_);
        cancelled.swap(requests_);
        // With batches 1 and 2 issued this becomes 3: both count as cancelled, and the next batch,
        // numbered 3, does not.
        cancelledBefore_ = nextBatch_;
    }
    for (const Request& request : cancelled) {
        deliver(request, GeneratedImage{request.time, MediaTime::invalid(), {}, true});
    }
}

void ImageGenerator::run() {
    GeneratorState state;
    std::unique_lock lock(mutex_);
    while (true) {
        wakeup_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
        if (stopping_) {
            return;
        }
        // Copied, since popping destroys the queued one and the request is used long after the
        // lock is gone.
        const Request request = requests_.front();
        requests_.pop_front();
        lock.unlock();
        GeneratedImage result{request.time, MediaTime::invalid(), {}, false};
        if (track_) {
            // Built on first use and then kept, so later requests can go on with the decoder
            // already open.
            if (!state.source) {
                // Slice threads only: frame threads would hold back a lone picture until they fill up.
                state.source = std::make_unique<FrameSource>(
                    *track_, FrameSourceOptions{.decoderThreads = 0, .frameThreads = false});
            }
            const std::optional<DecodedFrame> frame =
                request.exact ? state.source->frameAt(request.time) : state.source->keyframeAt(request.time);
            if (frame && frame->hasPicture()) {
                const QSize size = imageSize(displaySize(*frame->picture), request.maximumSize);
                result.image = state.converter.convert(*frame->picture, size);
                // A failed conversion leaves the time invalid too, so a valid time always comes
                // with an image.
                result.actualTime = result.image.isNull() ? MediaTime::invalid() : frame->time;
            }
        }
        lock.lock();
        // Checked again under the lock, as a cancellation during decoding found this request no
        // longer queued.
        if (request.batch < cancelledBefore_) {
            result = GeneratedImage{request.time, MediaTime::invalid(), {}, true};
        }
        lock.unlock();
        deliver(request, std::move(result));
        lock.lock();
    }
}

void ImageGenerator::deliver(const Request& request, GeneratedImage result) {
    // Queued to this generator: a call still queued when it is destroyed never runs (and no QPointer
    // is made here, on the generator's thread).
    postQueued(this, [handler = request.handler, result = std::move(result)] {
        // Calling an empty std::function would throw.
        if (handler) {
            handler(result);
        }
    });
}

} // namespace camdeck::media
