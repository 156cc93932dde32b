// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of a composition at a list of times (thumbnails), made on a thread of the generator's own.
// Each request gets exactly one result, delivered on the GUI thread in request order.

#include "media/Composition.h"
#include "media/MediaTime.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace camdeck::media {

struct GeneratedImage {
    MediaTime requestedTime;
    MediaTime actualTime; // of the frame the image shows; invalid without an image
    QImage image;         // null when no picture is there (an empty stretch, past the end, a damaged
                          // file) or the request was cancelled
    bool cancelled = false;
};

class ImageGenerator : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const GeneratedImage&)>;

    // Pictures come from the composition's first video track.
    explicit ImageGenerator(const Composition& composition, QObject* parent = nullptr);
    ~ImageGenerator() override; // cancels what is pending; no handler runs afterwards

    // Images are scaled down to fit this size, keeping their aspect; never scaled up. Empty: no limit.
    void setMaximumSize(QSize size) { maximumSize_ = size; }
    // False (the default): the keyframe at or before each time, which is fast and close. True: exactly
    // the frame on screen at each time.
    void setExactTimes(bool exact) { exactTimes_ = exact; }

    void generateImagesAsynchronously(const std::vector<MediaTime>& times, Handler handler);
    // Pending requests are answered as cancelled (no image); a picture being made is dropped.
    void cancelAllImageGeneration();

private:
    struct Request {
        MediaTime time;
        QSize maximumSize;
        bool exact;
        Handler handler;
        std::uint64_t batch;
    };

    void run();
    void deliver(const Request& request, GeneratedImage result);

    const std::optional<CompositionTrack> track_;
    QSize maximumSize_;
    bool exactTimes_ = false;

    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<Request> requests_;
    std::uint64_t cancelledBefore_ = 0; // batches below this number are cancelled
    std::uint64_t nextBatch_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace camdeck::media
