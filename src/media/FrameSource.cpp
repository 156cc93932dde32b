// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/FrameSource.h"

#include "media/SegmentDecoder.h"

namespace camdeck::media {

namespace {

// Going forward by more than this decodes more than a seek would.
const MediaTime seekInsteadOfDecodingBeyond{1, 1};
// A last frame this close to its segment's end stays up to the end rather than leaving a sliver of
// nothing; a file that stops earlier (cut off) shows nothing for the rest.
const MediaTime lastFrameSlack{1, 10};
// Stands in when the decoder gives no valid duration for a picture whose end cannot be taken from
// a following one.
const MediaTime fallbackFrameDuration{1, 30};

} // namespace

FrameSource::FrameSource(CompositionTrack track, FrameSourceOptions options)
    : track_(std::move(track)), options_(options) {
    // Enters the segment at zero right away, opening its file, so next() works without a seek
    // before it.
    seek(MediaTime::zero());
}

FrameSource::~FrameSource() = default;

void FrameSource::setKeyframesOnly(bool keyframesOnly) {
    // Not passed to the decoder as the other settings are: receivePicture() hands it over with
    // each call, so it takes effect from the next picture received.
    keyframesOnly_ = keyframesOnly;
}

void FrameSource::setSkipNonReference(bool skip) {
    if (skip == skipNonReference_) {
        return;
    }
    // Kept here as well as passed on, because openDecoderFor() gives the stored value to each
    // decoder it opens later.
    skipNonReference_ = skip;
    if (decoder_) {
        decoder_->setSkipNonReference(skip);
    }
}

void FrameSource::setSkipLoopFilter(bool skip) {
    if (skip == skipLoopFilter_) {
        return;
    }
    skipLoopFilter_ = skip;
    if (decoder_) {
        decoder_->setSkipLoopFilter(skip);
    }
}

void FrameSource::setPacketCoverage(double seconds) {
    if (seconds == packetCoverage_) {
        return;
    }
    packetCoverage_ = seconds;
    if (decoder_) {
        decoder_->setPacketCoverage(seconds);
    }
}

// Puts the source at the segment holding `time`; times below zero count as zero. The decoder may
// start at an earlier picture, so seekTarget_ is kept for handOut() to drop frames that end by
// then. When no segment holds the time, the index is set past the last one and next() returns
// nothing.
void FrameSource::seek(MediaTime time) {
    time = max(time, MediaTime::zero());
    const int index = track_.segmentIndexAt(time);
    seekTarget_ = time;
    last_.reset();
    if (index < 0) {
        segmentIndex_ = static_cast<int>(track_.segments().size());
        return;
    }
    enterSegment(index, time);
}

void FrameSource::seekToKeyframe(MediaTime time) {
    // seek() sets seekTarget_, so it has to run before the target is cleared.
    seek(time);
    seekTarget_ = MediaTime::invalid(); // hand out the keyframe itself, not the frame on screen at `time`
}

// Resets what belongs to one segment: the picture read ahead, the mark that its remainder was
// given, and position_, which is how far its frames have reached on the timeline. Setting
// segmentIndex_ alone would carry a picture of the old segment into the new one.
void FrameSource::enterSegment(int index, MediaTime timelineTime) {
    segmentIndex_ = index;
    pending_.reset();
    segmentDone_ = false;
    const CompositionSegment& segment = track_.segments()[static_cast<std::size_t>(index)];
    // True when entered at the start or before it; nextInSegment() then stretches the first
    // picture back to the segment's start.
    segmentFresh_ = timelineTime <= segment.targetRange.start;
    position_ = max(timelineTime, segment.targetRange.start);
    if (segment.isEmpty()) {
        position_ = segment.targetRange.start; // an empty stretch is one frame, whatever the entry time
        return;
    }
    openDecoderFor(segment);
    if (!decoder_) {
        return; // unreadable: the segment shows nothing
    }
    // Needed even when the decoder was already reading this file, as it may stand at another place
    // in it.
    decoder_->seek(segment.sourceTime(position_));
    prepareFileAfter(index);
}

// Tries the cheapest way first: keep the decoder, then switch it to the new file, then open
// another. If that fails too, decoder_ is null and next() gives the segment as a frame without a
// picture.
void FrameSource::openDecoderFor(const CompositionSegment& segment) {
    if (decoder_ && decoder_->isReading(segment)) {
        return;
    }
    InputFormatContextPtr opened = readAhead_.take(segment.sourcePath);
    if (decoder_ && decoder_->switchTo(segment, std::move(opened))) {
        return;
    }
    decoder_ = SegmentDecoder::open(segment, options_, std::move(opened));
    decodersOpened_ += decoder_ ? 1 : 0;
    if (decoder_) {
        decoder_->setSkipNonReference(skipNonReference_);
        decoder_->setSkipLoopFilter(skipLoopFilter_);
        decoder_->setPacketCoverage(packetCoverage_);
    }
}

// The next file of the track is opened while this one plays.
void FrameSource::prepareFileAfter(int index) {
    const std::vector<CompositionSegment>& segments = track_.segments();
    const std::string& current = segments[static_cast<std::size_t>(index)].sourcePath;
    // Looks past empty stretches and segments of the same file: with files A, A, none, B, the
    // first segment prepares B. One file is prepared per call, and prepare() ignores a path it
    // still holds.
    for (std::size_t next = static_cast<std::size_t>(index) + 1; next < segments.size(); ++next) {
        if (!segments[next].isEmpty() && segments[next].sourcePath != current) {
            readAhead_.prepare(segments[next].sourcePath, segments[next].parameterSetSource);
            return;
        }
    }
}

void FrameSource::advanceSegment() {
    const int nextIndex = segmentIndex_ + 1;
    if (nextIndex >= static_cast<int>(track_.segments().size())) {
        segmentIndex_ = nextIndex;
        pending_.reset();
        return;
    }
    // Entering at the exact start marks the segment as fresh.
    enterSegment(nextIndex, track_.segments()[static_cast<std::size_t>(nextIndex)].targetRange.start);
}

// Each turn takes a picture from the current segment, or the rest of the segment as one frame
// without a picture, or moves on to the next segment when both are used up. A frame that handOut()
// drops just leads to another turn.
std::optional<DecodedFrame> FrameSource::next() {
    while (segmentIndex_ < static_cast<int>(track_.segments().size())) {
        const CompositionSegment segment = track_.segments()[static_cast<std::size_t>(segmentIndex_)];
        std::optional<DecodedFrame> frame;
        if (segment.isEmpty() || !decoder_ || !decoder_->isReading(segment)) {
            frame = remainderOf(segment);
        } else {
            frame = nextInSegment(segment);
            if (!frame) {
                frame = remainderOf(segment);
            }
        }
        if (!frame) {
            advanceSegment();
            continue;
        }
        if (std::optional<DecodedFrame> kept = handOut(*frame)) {
            return kept;
        }
    }
    return std::nullopt;
}

std::optional<DecodedFrame> FrameSource::handOut(DecodedFrame frame) {
    // Moves on for dropped frames too, so that remainderOf() starts after them. With a target of
    // 2.50 s, a frame from 2.40 to 2.45 is dropped and one from 2.48 to 2.52 is handed out.
    position_ = frame.end();
    segmentFresh_ = false;
    if (seekTarget_.isValid() && frame.end() <= seekTarget_) {
        return std::nullopt; // shown before the time asked for
    }
    last_ = frame;
    return frame;
}

// The stretch of the segment not covered by pictures, as one frame without a picture.
std::optional<DecodedFrame> FrameSource::remainderOf(const CompositionSegment& segment) {
    const MediaTime end = segment.targetRange.end();
    if (segmentDone_ || position_ >= end) {
        return std::nullopt;
    }
    // Makes this happen once per segment entry and stops nextInSegment(). A 60 s segment whose
    // pictures end at 40 s gives one frame from 40 to 60 s here.
    segmentDone_ = true;
    DecodedFrame frame;
    frame.time = position_;
    frame.duration = end - position_;
    return frame;
}

FramePtr FrameSource::receivePicture() {
    FramePtr picture = decoder_->receive(keyframesOnly_);
    picturesDecoded_ += picture ? 1 : 0;
    return picture;
}

// Reads one picture ahead, because a picture lasts until the next one starts: pictures at 0, 33
// and 80 ms give frames 0 to 33 and 33 to 80. The one read ahead waits in pending_ for the next
// call. No result means the segment has no more pictures in its range, and next() then asks
// remainderOf().
std::optional<DecodedFrame> FrameSource::nextInSegment(const CompositionSegment& segment) {
    const MediaTime segmentStart = segment.targetRange.start;
    const MediaTime segmentEnd = segment.targetRange.end();
    while (!segmentDone_) {
        FramePtr current = pending_ ? std::move(pending_) : receivePicture();
        if (!current) {
            return std::nullopt;
        }
        MediaTime start = segment.targetTime(decoder_->timeOf(*current));
        if (start >= segmentEnd) {
            return std::nullopt;
        }
        const MediaTime own = decoder_->durationOf(*current);
        // frameAt() sets lastWanted_ when the request after this one is better served by a seek.
        // The picture on screen at that time then ends by its own duration, which saves decoding a
        // following picture that would be thrown away.
        const bool lastWanted =
            lastWanted_.isValid() && own.isValid() && start <= lastWanted_ && lastWanted_ < start + own;
        pending_ = lastWanted ? nullptr : receivePicture();
        MediaTime end;
        if (pending_) {
            end = min(segment.targetTime(decoder_->timeOf(*pending_)), segmentEnd);
        } else if (lastWanted) {
            end = min(start + own, segmentEnd); // not stretched to the segment's end: more may follow
        } else {
            end = start + (own.isValid() ? own : fallbackFrameDuration);
            // In a segment ending at 60 s, a last picture at 59.90 lasting 1/30 s ends at 59.93
            // and is stretched to 60. One at 59.80 ends at 59.83, and the rest is left to
            // remainderOf().
            if (end + lastFrameSlack >= segmentEnd) {
                end = segmentEnd;
            }
            end = min(end, segmentEnd);
        }
        // The first picture of a segment entered at its start covers it from the start, even when its
        // own time is a little later.
        start = segmentFresh_ ? segmentStart : max(start, segmentStart);
        if (end <= start) {
            continue; // before the segment's range, or a picture with no time of its own
        }
        DecodedFrame frame;
        // Read before `current` is moved into the shared frame.
        frame.isKeyframe = current->key_frame != 0;
        frame.picture = shareFrame(std::move(current));
        frame.time = start;
        frame.duration = end - start;
        return frame;
    }
    return std::nullopt;
}

std::optional<DecodedFrame> FrameSource::frameAt(MediaTime time) {
    return frameAt(time, MediaTime::invalid());
}

// Gives the frame on screen at `time`: the last one handed out if it still covers it, otherwise
// the first one from next() that ends after it. A valid `nextTime` tells which moment will be
// asked for afterwards, so that pictures a seek can jump over are not decoded. Nothing is returned
// from the track's end on.
std::optional<DecodedFrame> FrameSource::frameAt(MediaTime time, MediaTime nextTime) {
    time = max(time, MediaTime::zero());
    if (time >= duration()) {
        return std::nullopt;
    }
    if (last_ && last_->covers(time)) {
        return last_;
    }
    const bool forward = last_ && time >= last_->end();
    // Decoding on is chosen within the same segment and up to 1 s ahead: with the last frame
    // ending at 4.0 s, 4.5 is decoded to and 5.5 is sought. With a `nextTime`, a keyframe on the
    // way also leads to a seek.
    const bool near = forward && time - last_->end() <= seekInsteadOfDecodingBeyond &&
                      track_.segmentIndexAt(time) == segmentIndex_ &&
                      !(nextTime.isValid() && keyframeBetween(position_, time));
    if (!near) {
        seek(time);
    }
    // Comes after the seek, since keyframeBetween() says no unless the decoder is reading the
    // segment at `time`.
    lastWanted_ = nextTime.isValid() && keyframeBetween(time, nextTime) ? time : MediaTime::invalid();
    std::optional<DecodedFrame> shown;
    while (std::optional<DecodedFrame> frame = next()) {
        // When decoding on without a seek, frames before `time` still come out of next() and are
        // passed over here.
        if (frame->end() > time) {
            shown = std::move(frame);
            break;
        }
    }
    // Left set, it would cut the read-ahead short in later calls of next().
    lastWanted_ = MediaTime::invalid();
    return shown;
}

// Whether a seek gets from the picture on screen at `time` to the one at `later` without decoding the
// pictures in between: a keyframe of its segment comes after `time` and by `later`, or `later` lies in
// another segment. Only where the file's index says so reliably (pictures in presentation order).
bool FrameSource::keyframeBetween(MediaTime time, MediaTime later) const {
    const int index = track_.segmentIndexAt(time);
    if (later <= time || index < 0) {
        return false;
    }
    const CompositionSegment& segment = track_.segments()[static_cast<std::size_t>(index)];
    if (segment.isEmpty() || !decoder_ || !decoder_->isReading(segment)) {
        return false;
    }
    // Another segment needs a seek anyway; the lookup just tests whether the decoder can name a
    // keyframe here at all.
    if (track_.segmentIndexAt(later) != index) {
        return decoder_->keyframeTimeAtOrBefore(segment.sourceTime(time)).isValid();
    }
    const MediaTime keyframe = decoder_->keyframeTimeAtOrBefore(segment.sourceTime(later));
    // From 2.0 to 3.5 s, a keyframe at 3.0 is worth a seek; if the latest one is at 1.0, a seek
    // would decode the same pictures again.
    return keyframe.isValid() && segment.targetTime(keyframe) > time;
}

std::optional<DecodedFrame> FrameSource::keyframeAt(MediaTime time) {
    time = max(time, MediaTime::zero());
    const int index = track_.segmentIndexAt(time);
    if (index < 0) {
        return std::nullopt;
    }
    return keyframeIn(index, time, false);
}

MediaTime FrameSource::keyframeTimeAtOrBefore(MediaTime time) const {
    const int index = track_.segmentIndexAt(max(time, MediaTime::zero()));
    if (index < 0) {
        return MediaTime::invalid();
    }
    const CompositionSegment& segment = track_.segments()[static_cast<std::size_t>(index)];
    // The method is const and opens no file, so for a segment the decoder is not reading it
    // answers with the segment's start.
    if (segment.isEmpty() || !decoder_ || !decoder_->isReading(segment)) {
        return segment.targetRange.start;
    }
    const MediaTime keyframe = decoder_->keyframeTimeAtOrBefore(segment.sourceTime(time));
    // A keyframe may lie in the file before the part the segment uses; it then counts as the
    // segment's start.
    return keyframe.isValid() ? max(segment.targetTime(keyframe), segment.targetRange.start)
                              : MediaTime::invalid();
}

std::optional<DecodedFrame> FrameSource::keyframeAtOrAfter(MediaTime time) {
    time = max(time, MediaTime::zero());
    for (int index = track_.segmentIndexAt(time);
         index >= 0 && index < static_cast<int>(track_.segments().size()); ++index) {
        // `time` itself in the first segment, the segment's start in each later one. The walk ends
        // at an empty or unreadable segment too, since keyframeIn() gives a frame without a
        // picture for it.
        const MediaTime from =
            max(time, track_.segments()[static_cast<std::size_t>(index)].targetRange.start);
        if (std::optional<DecodedFrame> frame = keyframeIn(index, from, true)) {
            return frame;
        }
    }
    return std::nullopt;
}

// The segment's keyframe next to `time`, decoded alone. An empty or unreadable segment gives a frame
// without a picture; a readable one without such a keyframe gives none when looking forward.
std::optional<DecodedFrame> FrameSource::keyframeIn(int index, MediaTime time, bool atOrAfter) {
    enterSegment(index, time);
    // With no last frame, the next frameAt() seeks instead of decoding on from where this keyframe
    // left the decoder.
    last_.reset();
    const CompositionSegment& segment = track_.segments()[static_cast<std::size_t>(index)];
    DecodedFrame frame;
    // Until a picture is found the frame spans the whole segment, which is what an empty segment,
    // or a failed search backwards, returns.
    frame.time = segment.targetRange.start;
    frame.duration = segment.targetRange.duration;
    if (segment.isEmpty() || !decoder_) {
        return frame;
    }
    FramePtr picture = decoder_->decodeKeyframeAt(
        segment.sourceTime(time), atOrAfter ? KeyframeSide::atOrAfter : KeyframeSide::atOrBefore);
    picturesDecoded_ += picture ? 1 : 0;
    const MediaTime start =
        picture ? max(segment.targetTime(decoder_->timeOf(*picture)), segment.targetRange.start)
                : MediaTime();
    // A keyframe at or past the segment's end belongs to a part of the file that the segment does
    // not show.
    if (!picture || start >= segment.targetRange.end()) {
        return atOrAfter ? std::nullopt : std::optional(frame);
    }
    frame.time = start;
    const MediaTime own = decoder_->durationOf(*picture);
    frame.duration = min(own.isValid() ? own : fallbackFrameDuration, segment.targetRange.end() - frame.time);
    frame.isKeyframe = true;
    frame.picture = shareFrame(std::move(picture));
    return frame;
}

// Collects the start times of the last `count` frames that end by `time`, in rising order, by
// running the source forward from an earlier point. This moves the source, so a caller that goes
// on with next() has to seek again. Fewer come back when the track has fewer before `time`.
std::vector<MediaTime> FrameSource::frameTimesBefore(MediaTime time, int count) {
    std::vector<MediaTime> times;
    if (count <= 0) {
        return times;
    }
    MediaTime windowStart = time;
    for (int attempt = 1;; ++attempt) {
        // The window grows by 2 s a turn: for 5 s it starts at 3, then 1, then 0, where the search
        // ends whatever was found.
        windowStart = max(time - MediaTime{2 * attempt, 1}, MediaTime::zero());
        seekToKeyframe(windowStart);
        // Each wider window reads the earlier ones' frames again, so their times would be listed
        // twice.
        times.clear();
        while (std::optional<DecodedFrame> frame = next()) {
            if (frame->end() > time) {
                break;
            }
            times.push_back(frame->time);
        }
        if (static_cast<int>(times.size()) >= count || windowStart == MediaTime::zero()) {
            break;
        }
    }
    if (static_cast<int>(times.size()) > count) {
        // Drops from the front, keeping the times nearest to `time`.
        times.erase(times.begin(), times.end() - count);
    }
    return times;
}

} // namespace camdeck::media
