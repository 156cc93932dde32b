// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes one composition track in timeline order, from any time: segment after segment, with empty
// stretches handed out as frames without a picture. Seeks are accurate: after seek(t) the next frame
// is the one on screen at t, not the keyframe before it. Not thread-safe; one user thread at a time.

#include "media/Composition.h"
#include "media/DecodedFrame.h"
#include "media/FileReadAhead.h"
#include "media/MediaTime.h"
#include "media/PacketQueue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace camdeck::media {

class SegmentDecoder;

struct FrameSourceOptions {
    int decoderThreads = 0; // 0 lets FFmpeg pick by core count
    // Frame threads decode several pictures at once (throughput for playing and exporting) but hold
    // each back until they are all busy; a user of single pictures wants slice threads only.
    bool frameThreads = true;
    // Packets read ahead on a thread of their own (playing: a slow read costs no more than any
    // other frame); a user of single pictures reads what it needs.
    bool packetQueue = false;
};

class FrameSource {
public:
    explicit FrameSource(CompositionTrack track, FrameSourceOptions options = {});
    ~FrameSource();
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    const CompositionTrack& track() const { return track_; }
    MediaTime duration() const { return track_.timeRange().end(); }

    // The next frame is the one on screen at `time` (clamped to zero).
    void seek(MediaTime time);
    // The next frame is the keyframe at or before `time` (cheap: no frames decoded in between).
    void seekToKeyframe(MediaTime time);
    // The keyframe at or before `time` (within its segment), decoded on its own: the fast way to a
    // picture near a time (thumbnails). A frame without a picture in an empty or unreadable stretch;
    // none at or after the end. Seek before calling next() again.
    std::optional<DecodedFrame> keyframeAt(MediaTime time);
    // The first keyframe at or after `time`, in its segment or a later one (skipping at high rates:
    // a picture that is due a little later rather than one already late). Empty stretches on the way
    // come back as a frame without a picture. Seek before calling next() again.
    std::optional<DecodedFrame> keyframeAtOrAfter(MediaTime time);
    // The latest keyframe at or before `time` known without reading or decoding (seekToKeyframe goes
    // there): by the index of the file being read; in another file or an empty stretch, the start of
    // its segment, as a file starts with a keyframe. Invalid when the index names none, and at or
    // after the end.
    MediaTime keyframeTimeAtOrBefore(MediaTime time) const;
    // Frames in timeline order after the last one; none at the end of the track.
    std::optional<DecodedFrame> next();
    // The frame on screen at `time`, none at or after the end. Asking for later times decodes on
    // (the frames in between are dropped); going back, or far ahead, seeks.
    std::optional<DecodedFrame> frameAt(MediaTime time);
    // The same frame, for a caller that will ask for `nextTime` next (a timelapse stepping through the
    // footage): where a keyframe comes after `time` and by `nextTime`, the pictures in between are not
    // decoded, neither now nor on the way there. Footage of P-frames alone cannot skip a picture within
    // a keyframe run, but it can skip a run's tail after the last picture shown.
    std::optional<DecodedFrame> frameAt(MediaTime time, MediaTime nextTime);
    // The start times of up to `count` frames shown before the one on screen at `time`, earliest first.
    // Leaves the source positioned anywhere; seek afterwards.
    std::vector<MediaTime> frameTimesBefore(MediaTime time, int count);

    // Decode keyframes only (fast skipping at high rates); frames in between are not handed out.
    void setKeyframesOnly(bool keyframesOnly);
    bool keyframesOnly() const { return keyframesOnly_; }
    // Leave out the pictures no other picture refers to (catching up when behind the clock).
    void setSkipNonReference(bool skip);
    // Leave out the deblocking filter: about a quarter less decoding, at the cost of blocking edges
    // (and their drift up to the next keyframe) that a picture scaled well down does not show.
    void setSkipLoopFilter(bool skip);
    // With a packet queue: the media time kept read ahead (a second at the playing rate).
    void setPacketCoverage(double seconds);

    // How many decoders were built so far: neighbouring segments of the same kind of stream share one.
    int decodersOpened() const { return decodersOpened_; }
    // How many pictures the decoders handed over so far (those frame threads were still decoding at a
    // seek are not counted).
    std::int64_t picturesDecoded() const { return picturesDecoded_; }
    // How many files were found already opened (and probed) when the source got to them.
    int filesOpenedAhead() const { return readAhead_.filesTaken(); }

    // The last frame handed out, if any.
    const std::optional<DecodedFrame>& lastFrame() const { return last_; }

private:
    void enterSegment(int index, MediaTime timelineTime);
    void openDecoderFor(const CompositionSegment& segment);
    void prepareFileAfter(int index);
    void advanceSegment();
    FramePtr receivePicture();
    std::optional<DecodedFrame> nextInSegment(const CompositionSegment& segment);
    std::optional<DecodedFrame> remainderOf(const CompositionSegment& segment);
    std::optional<DecodedFrame> handOut(DecodedFrame frame);
    std::optional<DecodedFrame> keyframeIn(int index, MediaTime time, bool atOrAfter);
    bool keyframeBetween(MediaTime time, MediaTime later) const;

    CompositionTrack track_;
    FrameSourceOptions options_;
    FileReadAhead readAhead_; // declared before the decoder: its openings end after the decoder is gone
    std::unique_ptr<SegmentDecoder> decoder_; // kept across segments of the same kind of stream
    int segmentIndex_ = 0;
    MediaTime position_ = MediaTime::zero(); // where the next frame starts on the timeline
    MediaTime seekTarget_;                   // frames ending before it are dropped
    bool keyframesOnly_ = false;
    bool skipNonReference_ = false;
    bool skipLoopFilter_ = false;
    double packetCoverage_ = PacketQueue::defaultCoverageSeconds;
    int decodersOpened_ = 0;
    std::int64_t picturesDecoded_ = 0;
    std::optional<DecodedFrame> last_;
    FramePtr pending_;          // decoded one ahead, to know how long the frame before it lasts
    bool segmentFresh_ = false; // nothing handed out since entering the segment at its start
    bool segmentDone_ = false;  // the segment's media is used up
    // The picture on screen at this time is the last one wanted before a seek: the one after it is not
    // decoded to learn where it ends.
    MediaTime lastWanted_ = MediaTime::invalid();
};

} // namespace camdeck::media
